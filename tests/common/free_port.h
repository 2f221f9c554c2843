// Loopback ports nobody listens on right now, for a test that must hand a port number to a
// program it starts (which binds it a moment later). They are picked at random from 26000-32699:
// below the range the system hands out for bind(0) and for the source ports of connections
// (32768 and up), where every other test's servers and clients take theirs, and above the runs
// the server tests hold themselves (HoldPortRun, 20000-25999). A pick is probed by binding it,
// and every probe stays bound until all are chosen, so the ports of one call are distinct; only
// another test picking the same port in the same instant could still take it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <vector>

namespace z7test {

inline constexpr int kFirstPickedPort = 26000;
inline constexpr int kLastPickedPort = 32699;

// `count` distinct free ports; an empty list when none could be found.
inline std::vector<int> FreePorts(int count) {
  std::minstd_rand pick(
      static_cast<unsigned>(getpid()) ^
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::uniform_int_distribution<int> port_of(kFirstPickedPort, kLastPickedPort);
  std::vector<int> probes;
  std::vector<int> ports;
  for (int tries = 0; tries < 1000 && static_cast<int>(ports.size()) < count; ++tries) {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0) break;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int port = port_of(pick);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(probe);  // taken: pick again
      continue;
    }
    probes.push_back(probe);
    ports.push_back(port);
  }
  for (int probe : probes) close(probe);
  if (static_cast<int>(ports.size()) != count) ports.clear();
  return ports;
}

// One free port, 0 when none could be found.
inline int FreePort() {
  std::vector<int> ports = FreePorts(1);
  return ports.empty() ? 0 : ports[0];
}

}  // namespace z7test
