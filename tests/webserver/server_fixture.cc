/*
 * Implements the web server test fixture and its raw client. Each test gets a fresh copy of the
 * seed pages in a temporary folder, an initialised state with pacing off, and, through
 * StartServer, a server on a port the system picks. Exchange connects without a cipher, sends the
 * request, reads until the server closes or the limit runs out, and hands the bytes to ParseReply.
 * HoldPortRun reserves runs of ports for tests that need fixed numbers.
 */
#include "server_fixture.h"

#include <unistd.h>

#include "engine/system_initialise.h"

namespace z7 {

namespace fs = std::filesystem;

// The search for "\r\n" + name + ": " skips the status line and needs the exact case of the name.
// The head keeps the "\r\n" of its last line, so the final header is found too. For example,
// "Content-Type" in "...\r\nContent-Type: text/html\r\n" gives "text/html".
std::string Reply::Header(std::string_view name) const {
  std::string key = "\r\n" + std::string(name) + ": ";
  size_t at = head.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  return head.substr(at, head.find("\r\n", at) - at);
}

Reply ParseReply(const std::string& raw) {
  Reply reply;
  size_t end = raw.find("\r\n\r\n");
  // Fewer than 12 bytes cannot hold "HTTP/1.x NNN", and a missing blank line leaves status 0,
  // which marks a connection closed without an answer.
  if (raw.size() < 12 || end == std::string::npos) return reply;
  // The three status digits sit at offsets 9 to 11, right after "HTTP/1.1 ".
  reply.status = std::atoi(raw.substr(9, 3).c_str());
  reply.head = raw.substr(0, end + 2);
  reply.body = raw.substr(end + 4);
  return reply;
}

Reply Exchange(int port, const std::string& request, std::chrono::milliseconds limit) {
  SocketHandle client;
  std::string error;
  if (!client.Connect("127.0.0.1", port, std::chrono::seconds(5), error)) {
    ADD_FAILURE() << error;
    return {};
  }
  client.set_cipher_mode(CipherMode::kNone);
  client.SendAll(request);
  std::string raw;
  auto deadline = std::chrono::steady_clock::now() + limit;
  // Reading goes on until the server closes or fails. A single receive that times out just loops,
  // so a server that never closes costs the whole limit.
  while (std::chrono::steady_clock::now() < deadline) {
    IoResult got = client.ReceiveSome(raw, 1 << 16, std::chrono::milliseconds(200));
    if (got == IoResult::kClosed || got == IoResult::kFailed) break;
  }
  return ParseReply(raw);
}

void ServerTest::SetUp() {
  root = temporary_.path();
  fs::copy(Z7_WEB_ROOT, root, fs::copy_options::recursive);
  SystemInitialise(state.data());
  state.pacing() = Pacing::NoWait();
  config.document_root = root;
}

void ServerTest::TearDown() {
  if (server) server->Stop();
}

void ServerTest::StartServer() {
  server = std::make_unique<HttpServer>(state, &ui, config);
  ASSERT_TRUE(server->Start(kAnyFreePort)) << "no port from the system";
  port = server->Port();
}

std::vector<SocketHandle> HoldPortRun(int count) {
  // Below the system's range of ports for bind(0) and outgoing connections, and below the ports
  // tests pick for the programs they start (tests/common/free_port.h), so that no other test
  // takes these. A run that is not free is skipped.
  constexpr int kLowest = 20000;
  constexpr int kHighest = 26000;
  // The starting port is spread by process id over 250 slots of 20, so parallel test processes
  // start apart. For example, pid 1003 gives 20000 + 3*20 = 20060. After a failed run the next try
  // starts count ports later, and the loop stops once the run would pass 26000.
  for (int first = kLowest + (getpid() % 250) * 20; first + count <= kHighest; first += count) {
    // The handles of a partly bound run are released when this vector is replaced on the next try.
    std::vector<SocketHandle> held(count);
    bool all = true;
    for (int i = 0; i < count && all; ++i) {
      std::string error;
      all = held[i].Listen("127.0.0.1", first + i, 1, error);
    }
    if (all) return held;
  }
  return {};
}

std::string ServerTest::HostLine() const {
  return "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
}

std::string ServerTest::Get(const std::string& target) const {
  return "GET " + target + " HTTP/1.1\r\n" + HostLine() + "\r\n";
}

std::string ServerTest::Post(const std::string& target, const std::string& body,
                             const std::string& type, const std::string& extra) const {
  // Content-Length is the body's byte count. Any extra header lines must end in "\r\n" themselves,
  // as they go just before the blank line.
  return "POST " + target + " HTTP/1.1\r\n" + HostLine() + "Content-Type: " + type +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
}

}  // namespace z7
