// z7 edit as a user runs it: the address printed, a form posted, SIGTERM, and the --save file
// holding the change; and the command line's refusals.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

#include "cli_folder_test.h"
#include "common/free_port.h"
#include "platform/socket.h"

namespace z7test {
namespace {

class EditCommandTest : public CliFolderTest {
 protected:
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    CliFolderTest::TearDown();
  }
  // Starts `z7 edit ARGS...` in the folder; returns the port it printed (0 when none came).
  int Start(std::vector<std::string> args) {
    std::string out = (folder_ / "edit.out").string();
    std::string err = (folder_ / "edit.err").string();
    std::filesystem::remove(out);  // an address printed by an earlier run must not be read
    child_ = fork();
    if (child_ == 0) {
      if (chdir(folder_.c_str()) != 0 || freopen(out.c_str(), "w", stdout) == nullptr ||
          freopen(err.c_str(), "w", stderr) == nullptr) {
        _exit(127);
      }
      std::vector<char*> argv{const_cast<char*>(Z7_BINARY), const_cast<char*>("edit")};
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      setenv("Z7_NO_WAIT", "1", 1);
      execv(Z7_BINARY, argv.data());
      _exit(127);
    }
    std::regex address(R"(http://127\.0\.0\.1:(\d+)/hoshu/)");
    for (int tries = 0; tries < 300; ++tries) {
      std::smatch match;
      std::string printed = Read("edit.out");
      if (std::regex_search(printed, match, address)) return std::stoi(match[1]);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }
  int Stop(int signal_number) {
    kill(child_, signal_number);
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Send(int port, const std::string& request) {
    z7::SocketHandle client;
    std::string error;
    if (!client.Connect("127.0.0.1", port, std::chrono::seconds(5), error)) return error;
    client.set_cipher_mode(z7::CipherMode::kNone);
    client.SendAll(request);
    std::string answer;
    while (client.ReceiveSome(answer, 1 << 16, std::chrono::seconds(10)) == z7::IoResult::kOk) {
    }
    return answer;
  }

  pid_t child_ = 0;
};

TEST_F(EditCommandTest, FormPostedThenStoppedIsSaved) {
  for (int signal_number : {SIGTERM, SIGINT}) {
    std::filesystem::remove(folder_ / "out.z7d1");
    // A port from the system; z7 edit falls back to the next ones if it is taken meanwhile.
    int free_port = FreePort();
    ASSERT_NE(free_port, 0) << "no free port from the system";
    int port = Start({"--port", std::to_string(free_port), "--no-browser", "--save", "out.z7d1"});
    ASSERT_NE(port, 0) << Read("edit.err");
    std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    std::string script = Send(port, "GET /hoshu/01hosyu_01m.js HTTP/1.0\r\n" + host + "\r\n");
    EXPECT_EQ(script.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << script;
    std::string answer = Send(port, "POST /hoshu/01hosyu_01m.html HTTP/1.0\r\n" + host +
                                        "Content-Type: application/x-www-form-urlencoded\r\n"
                                        "Content-Length: 7\r\n\r\nh0002=0");
    EXPECT_EQ(answer.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << answer;
    EXPECT_EQ(Stop(signal_number), 0) << Read("edit.err");
    Result keys = Run("keys --load out.z7d1 '*0002#'");
    EXPECT_EQ(keys.out, "0002=0c\n") << signal_number << ": " << keys.err;
  }
}

TEST_F(EditCommandTest, RefusalsNameWhatIsWrong) {
  Result no_root = Run("edit --no-browser --root missing-folder");
  EXPECT_EQ(no_root.status, 1);
  EXPECT_NE(no_root.err.find("missing-folder"), std::string::npos) << no_root.err;
  Result bad_port = Run("edit --no-browser --port 0");
  EXPECT_EQ(bad_port.status, 2);
  EXPECT_NE(bad_port.err.find("'0'"), std::string::npos) << bad_port.err;
}

}  // namespace
}  // namespace z7test
