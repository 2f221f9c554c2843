// A fixture with a running HttpServer on 127.0.0.1 (a port the system chooses), serving a
// private copy of the seed pages with the pauses off, and a client that sends raw bytes and
// reads the whole answer.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/tool_state.h"
#include "common/temporary_folder.h"
#include "platform/socket.h"
#include "platform/ui.h"
#include "webserver/http_server.h"

namespace z7 {

// Records what the server shows; answers nothing.
class RecordingUi : public Ui {
 public:
  void ShowMessage(std::string_view text, std::string_view, MessageIcon) override {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.emplace_back(text);
  }
  bool AskYesNo(std::string_view, std::string_view, MessageIcon) override { return false; }
  void Notify(std::string_view text, std::string_view, MessageIcon) override {
    std::lock_guard<std::mutex> lock(mutex_);
    notified_.emplace_back(text);
  }
  std::optional<std::filesystem::path> ChooseFile(FileChoice, std::string_view, std::string_view,
                                                  const std::filesystem::path&) override {
    return std::nullopt;
  }
  ProgressRegistry& progress() override { return progress_; }
  std::vector<std::string> notified() {
    std::lock_guard<std::mutex> lock(mutex_);
    return notified_;
  }
  std::vector<std::string> shown() {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> notified_;
  std::vector<std::string> shown_;
  ProgressRegistry progress_;
};

struct Reply {
  int status = 0;  // 0: closed without an answer
  std::string head;
  std::string body;
  std::string Header(std::string_view name) const;  // the value, or empty
};

// Splits the bytes of an answer.
Reply ParseReply(const std::string& raw);

// Connects, sends `request` whole and reads until the server closes (at most `limit`).
Reply Exchange(int port, const std::string& request,
               std::chrono::milliseconds limit = std::chrono::seconds(30));

// Listens on `count` consecutive ports of 127.0.0.1, kept while the handles live: ports a test
// holds itself, so no test running beside it can take them. Empty when no such run is free.
std::vector<SocketHandle> HoldPortRun(int count);

class ServerTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the server on a port the system chooses.
  void StartServer();
  std::string Get(const std::string& target) const;
  std::string Post(const std::string& target, const std::string& body,
                   const std::string& type = "application/x-www-form-urlencoded",
                   const std::string& extra = "") const;
  std::string HostLine() const;

  ServerConfig config;
  ToolState state;
  RecordingUi ui;
  z7test::TemporaryFolder temporary_{"z7-web-"};
  std::filesystem::path root;
  std::unique_ptr<HttpServer> server;
  int port = 0;
};

}  // namespace z7
