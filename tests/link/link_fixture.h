// What the link tests share: a tool and a main unit (z7-unit-sim's simulator, served on its own
// thread) on the loopback address, each with its own initialised state, on ports the system
// picks so tests run in parallel; pauses are off and time-outs short (Z7_TIMEOUT_SCALE, set by
// the test's main before any test runs).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/tool_state.h"
#include "common/factory_state.h"
#include "common/free_port.h"
#include "common/temporary_folder.h"
#include "datafiles/configuration_records.h"
#include "datafiles/phone_book_entry.h"
#include "engine/system_initialise.h"
#include "link/tcp_file_transfer.h"
#include "platform/socket.h"
#include "platform/status.h"
#include "unit_simulator.h"

namespace z7 {

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    z7test::ResetToFactory(*tool);
    z7test::ResetToFactory(*unit);
    folder = temporary_.path();
    listen_port = z7test::FreePort();
    ASSERT_NE(listen_port, 0) << "no free port from the system";
  }

  void TearDown() override { StopUnit(); }

  void StartUnit(sim::SimulatorOptions options = {}) {
    options.host = "127.0.0.1";
    options.port = 0;
    options.callback_port = listen_port;
    simulator = std::make_unique<sim::UnitSimulator>(*unit, options);
    std::string error;
    ASSERT_TRUE(simulator->Start(error)) << error;
    server = std::thread([this] { simulator->Serve(); });
  }

  void StopUnit() {
    if (!simulator) return;
    simulator->Stop();
    server.join();
    simulator.reset();
  }

  // The unit applies a writing after the tool has finished serving it: waits (at most ten
  // seconds) until it has applied `count` writings.
  bool WaitForWritings(int count) {
    for (int tick = 0; tick < 1000 && simulator->writings() < count; ++tick) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return simulator->writings() >= count;
  }

  // A transfer aimed at the simulator whose messages land in `messages`.
  std::unique_ptr<CTCPFileTransfer> Transfer(const std::string& password = "abcd") {
    auto transfer = std::make_unique<CTCPFileTransfer>(tool->pacing(), tool->progress());
    transfer->SetUnit("127.0.0.1", simulator->port());
    transfer->set_listen_port(listen_port);
    transfer->set_password(password);
    transfer->set_base_folder(folder.string());
    transfer->set_report([this](std::string_view message) { messages.emplace_back(message); });
    return transfer;
  }

  bool Reported(std::string_view text) const {
    for (const std::string& message : messages) {
      if (message.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::string Messages() const {
    std::string all;
    for (const std::string& message : messages) all += message + "\n";
    return all;
  }

  std::unique_ptr<ToolState> tool = std::make_unique<ToolState>();
  std::unique_ptr<ToolState> unit = std::make_unique<ToolState>();
  std::unique_ptr<sim::UnitSimulator> simulator;
  std::thread server;
  z7test::TemporaryFolder temporary_{"z7-link-"};
  std::filesystem::path folder;
  int listen_port = 0;
  std::vector<std::string> messages;
};

// A run's result as a test condition: a failure shows what failed.
inline ::testing::AssertionResult Succeeded(const Status& status) {
  if (status.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the run failed: " << status.message();
}

// The records of every data-set table, for comparing two configurations.
inline std::vector<std::string> Differences(ToolState& a, ToolState& b) {
  return DifferingRecords(CaptureConfiguration(a), CaptureConfiguration(b));
}

}  // namespace z7
