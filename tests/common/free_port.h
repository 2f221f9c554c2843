// Loopback ports nobody listens on right now, chosen by the system (bind 127.0.0.1:0), for a test
// that must hand a port number to a program it starts. The ports are released before returning,
// so the program should still fall back or fail clearly if another process takes one meanwhile;
// the ports of one call are distinct because every probe stays bound until all are read.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace z7test {

// `count` distinct free ports; an empty list when the system gives none.
inline std::vector<int> FreePorts(int count) {
  std::vector<int> probes;
  std::vector<int> ports;
  for (int n = 0; n < count; ++n) {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0) break;
    probes.push_back(probe);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      break;
    }
    ports.push_back(ntohs(address.sin_port));
  }
  for (int probe : probes) close(probe);
  if (static_cast<int>(ports.size()) != count) ports.clear();
  return ports;
}

// One free port, 0 when the system gives none.
inline int FreePort() {
  std::vector<int> ports = FreePorts(1);
  return ports.empty() ? 0 : ports[0];
}

}  // namespace z7test
