// What the tool answers a main unit that asks for files, as a scripted unit sees it on the
// call-back connection: credentials first, file_list.xml before any file, only the servable
// names (without regard to case), GET only.
#include <gtest/gtest.h>

#include <fstream>

#include "link/http_framing.h"
#include "link_fixture.h"

namespace z7 {
namespace {

using std::chrono::milliseconds;
// Every accept, line and body the scripted unit waits for uses this limit.
constexpr milliseconds kWait(3000);

struct Step {
  std::string request;    // the request head without its empty line
  int status;             // the status the tool must answer
  // An empty body is left unchecked by the test.
  std::string body = "";  // the body it must send with a 200, when given
};

// A main unit that answers connection.xml, calls back and sends the steps' requests in order,
// recording the status of each answer (-1 when none came).
std::vector<int> RunScript(SocketHandle& listener, int callback_port,
                           const std::vector<Step>& steps, std::vector<std::string>& bodies) {
  // If the script gives up early, statuses stays shorter than the steps, and the size check in the
  // test reports it.
  std::vector<int> statuses;
  SocketHandle unit;
  // The tool under test connects here first, as it would to a main unit.
  if (listener.Accept(kWait, unit) != IoResult::kOk) return statuses;
  // The request head is read in the clear until its empty line; its CryptoKey header carries the
  // key material as hex.
  unit.set_cipher_mode(CipherMode::kNone);
  std::string line;
  std::string key;
  while (unit.ReceiveLine(line, kWait) == IoResult::kOk && !line.empty()) {
    // 11 is the length of "CryptoKey: ".
    if (line.rfind("CryptoKey: ", 0) == 0) key = line.substr(11);
  }
  KeyMaterial material;
  // With the key missing or unreadable, no step runs.
  if (!KeyMaterialFromHex(key, material)) return statuses;
  // The unit connection and the call-back connection each get their own cipher from the same
  // material, opened for the unit's side.
  unit.AttachCipher(CipherHandle::Open(material, LinkConnection::kUnit, LinkSide::kUnit));
  unit.set_cipher_mode(CipherMode::kBoth);
  // The password matches the one the transfer is given, so the tool goes on to wait for the
  // call-back.
  std::string identity = "<root><dev_type>qX/T</dev_type><password>abcd</password></root>";
  unit.SendAll("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(identity.size()) +
               "\r\n\r\n" + identity);
  SocketHandle call_back;
  std::string error;
  // The tool must already be listening on the call-back port; the connect waits at most kWait.
  if (!call_back.Connect("127.0.0.1", callback_port, kWait, error)) return statuses;
  call_back.AttachCipher(CipherHandle::Open(material, LinkConnection::kCallBack, LinkSide::kUnit));
  for (const Step& step : steps) {
    int status = -1;
    std::string body;
    // A step's status stays -1 when the request cannot be sent or no status line comes.
    if (call_back.SendAll(step.request + "\r\n\r\n") &&
        call_back.ReceiveLine(line, kWait) == IoResult::kOk) {
      ReadStatusLine(line, status);
      long long length = 0;
      while (call_back.ReceiveLine(line, kWait) == IoResult::kOk && !line.empty()) {
        // 16 is the length of "Content-Length: "; without that header the length stays 0 and the
        // body empty.
        if (line.rfind("Content-Length: ", 0) == 0) length = std::stoll(line.substr(16));
      }
      body.resize(static_cast<size_t>(length));
      size_t received = 0;
      // A short body keeps its full size with zero bytes at the end, so its comparison fails.
      call_back.ReceiveExact(body.data(), body.size(), kWait, received);
    }
    statuses.push_back(status);
    bodies.push_back(body);
  }
  return statuses;
}

// Credentials with an empty user and the password abcd; the leading CRLF ends the request line
// they follow.
const std::string kCredentials = "\r\nAuthorization: Basic " + Base64Encode(":abcd");

struct ScriptCase {
  const char* what;
  std::vector<Step> steps;
};

class ServeRequestTest : public LinkTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ServeRequestTest, AnswersAsTheUnitExpects) {
  const ScriptCase& c = GetParam();
  // dset-000.txt is the only data file in the folder.
  std::ofstream(folder / "dset-000.txt", std::ios::binary) << "<root>\r\n</root>\r\n";
  SocketHandle listener;
  std::string error;
  // Port 0 lets the system pick the port, which LocalPort then gives to the transfer.
  ASSERT_TRUE(listener.Listen("127.0.0.1", 0, 1, error)) << error;
  auto transfer = std::make_unique<CTCPFileTransfer>(tool->pacing(), tool->progress());
  transfer->SetUnit("127.0.0.1", listener.LocalPort());
  transfer->set_listen_port(listen_port);
  transfer->set_password("abcd");
  transfer->set_base_folder(folder.string());
  transfer->set_report([this](std::string_view message) { messages.emplace_back(message); });
  std::vector<int> statuses;
  std::vector<std::string> bodies;
  // The script runs on its own thread because WriteMainUnit blocks until the run ends.
  std::thread unit([&] { statuses = RunScript(listener, listen_port, c.steps, bodies); });
  Status result = transfer->WriteMainUnit();
  // Joining before the checks makes the thread's statuses and bodies safe to read.
  unit.join();
  EXPECT_FALSE(result.ok());  // the script never finishes the list
  ASSERT_EQ(statuses.size(), c.steps.size()) << c.what;
  for (size_t i = 0; i < c.steps.size(); ++i) {
    EXPECT_EQ(statuses[i], c.steps[i].status) << c.what << ": " << c.steps[i].request;
    if (!c.steps[i].body.empty()) {
      EXPECT_EQ(bodies[i], c.steps[i].body) << c.what;
    }
  }
}

// 403 for a file asked before file_list.xml, 401 for missing or malformed credentials, 501 for a
// method other than GET, and 404 for an unservable name, a missing file or a path out of the
// folder; names match in any case, percent codes are decoded and a query is dropped.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ServeRequestTest,
    ::testing::Values(
        ScriptCase{"a file before file_list.xml",
                   {{"GET /dset-000.txt HTTP/1.1" + kCredentials, 403}}},
        ScriptCase{"asking without credentials, then with wrong ones",
                   {{"GET /file_list.xml HTTP/1.1", 401},
                    {"GET /file_list.xml HTTP/1.1\r\nAuthorization: Basic " + Base64Encode(":ABCD"),
                     401}}},
        ScriptCase{
            "credentials without the Basic word",
            {{"GET /file_list.xml HTTP/1.1\r\nAuthorization: " + Base64Encode("abcd"), 401},
             {"GET /file_list.xml HTTP/1.1\r\nAuthorization: " + Base64Encode("abcd"), 401}}},
        ScriptCase{"a method other than GET",
                   {{"POST /file_list.xml HTTP/1.1" + kCredentials, 501}}},
        ScriptCase{"names the tool does not serve, in any case",
                   {{"GET /file_list.xml HTTP/1.1" + kCredentials, 200},
                    {"GET /DSET-000.TXT HTTP/1.1" + kCredentials, 200, "<root>\r\n</root>\r\n"},
                    {"GET /dset-200.txt HTTP/1.1" + kCredentials, 404}}},
        ScriptCase{"a servable name whose file is not there",
                   {{"GET /file_list.xml HTTP/1.1" + kCredentials, 200},
                    {"GET /sys-tan0500.txt HTTP/1.1" + kCredentials, 404}}},
        ScriptCase{
            "an encoded name and a query",
            {{"GET /file_list.xml HTTP/1.1" + kCredentials, 200},
             {"GET /dset%2d000.txt?part=1 HTTP/1.1" + kCredentials, 200, "<root>\r\n</root>\r\n"},
             {"GET /dset-000%2Etxt HTTP/1.1" + kCredentials, 200, "<root>\r\n</root>\r\n"}}},
        ScriptCase{"a path out of the folder",
                   {{"GET /file_list.xml HTTP/1.1" + kCredentials, 200},
                    {"GET /../dset-000.txt HTTP/1.1" + kCredentials, 404}}}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) {
      // gtest takes only letters, digits and underscores in test names, so every other character
      // becomes an underscore.
      std::string name = info.param.what;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
}  // namespace z7
