// A full reading and a full writing of the main unit against the simulator on the loopback
// address, without the pauses (the link's own cost: sockets, cipher, files, applying) and, for a
// phone-book reading, with them (Iterations(1): it lasts about half a minute), reporting the
// pauses' floor and the time above it. Anchor: memcpy of the same bytes a full reading moves.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "app/tool_state.h"
#include "app/unit_workflows.h"
#include "datafiles/dataset_writer.h"
#include "datafiles/phone_book_entry.h"
#include "engine/system_initialise.h"
#include "link/link_timing.h"
#include "link/tcp_file_transfer.h"
#include "unit_simulator.h"

namespace z7 {
namespace {

namespace fs = std::filesystem;

void Initialise(ToolState& state) {
  SetModelCode(state.data(), 0);
  SystemInitialise(state.data());
  ClearLayerButtons(state.data());
  RebuildPersonalIndex(state.data(), state.phone_book().personal);
}

// A tool and a simulated unit, each with its own state, on loopback ports the system picks.
struct Link {
  Link() {
    Initialise(*tool);
    Initialise(*unit);
    std::string pattern = (fs::temp_directory_path() / "z7-link-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) folder = pattern;
    SocketHandle probe;
    std::string error;
    probe.Listen("127.0.0.1", 0, 1, error);
    sim::SimulatorOptions options;
    options.port = 0;
    options.callback_port = probe.LocalPort();
    callback_port = options.callback_port;
    probe.Close();
    simulator = std::make_unique<sim::UnitSimulator>(*unit, options);
    simulator->Start(error);
    server = std::thread([this] { simulator->Serve(); });
  }
  ~Link() {
    simulator->Stop();
    server.join();
    std::error_code error;
    fs::remove_all(folder, error);
  }
  std::unique_ptr<CTCPFileTransfer> Transfer() {
    auto transfer = std::make_unique<CTCPFileTransfer>(tool->pacing(), tool->progress());
    transfer->SetUnit("127.0.0.1", simulator->port());
    transfer->set_listen_port(callback_port);
    transfer->set_password("abcd");
    transfer->set_base_folder(folder.string());
    return transfer;
  }
  std::unique_ptr<ToolState> tool = std::make_unique<ToolState>();
  std::unique_ptr<ToolState> unit = std::make_unique<ToolState>();
  std::unique_ptr<sim::UnitSimulator> simulator;
  std::thread server;
  fs::path folder;
  int callback_port = 0;
};

void BM_ReadMainUnitNoWait(benchmark::State& state) {
  Link link;
  link.tool->pacing() = Pacing::NoWait();
  for (auto _ : state) {
    if (!RunMainUnitRead(*link.tool, *link.Transfer(), link.folder.string()).ok())
      state.SkipWithError("the reading failed");
  }
}

void BM_WriteMainUnitNoWait(benchmark::State& state) {
  Link link;
  link.tool->pacing() = Pacing::NoWait();
  std::string error;
  MakePhoneBookTransferFiles(*link.tool, link.folder.string(), error);
  MakeDataSetFiles(*link.tool, link.folder.string());
  for (const char* name : {"one-touch101.txt", "nandemo101.txt"}) {
    std::ofstream(link.folder / name, std::ios::binary) << "<root>\n</root>\n";
  }
  for (auto _ : state) {
    int writings = link.simulator->writings();
    if (!link.Transfer()->WriteMainUnit().ok()) state.SkipWithError("the writing failed");
    while (link.simulator->writings() == writings) std::this_thread::yield();
  }
}

void BM_ReadPhoneBookPaused(benchmark::State& state) {
  using namespace link_timing;
  Link link;
  constexpr int kFiles = 2;
  auto per_file = kBetweenRequests + kBeforeBodyTicks * kBeforeBodyTick + kBeforeBlock;
  // file_list.xml is served to the unit before the files are fetched.
  auto serve = kBeforeServedHead + 2 * kAroundServedBodyTicks * kAroundServedBodyTick;
  auto floor = serve + kFiles * per_file + kReadEndTicks * kReadEndTick;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!RunPhoneBookRead(*link.tool, *link.Transfer(), link.folder.string()).ok())
      state.SkipWithError("the reading failed");
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.counters["floor_s"] = std::chrono::duration<double>(floor).count();
    state.counters["above_floor_s"] = took.count() - state.counters["floor_s"];
  }
}

void BM_ReadPhoneBookNoWait(benchmark::State& state) {
  Link link;
  link.tool->pacing() = Pacing::NoWait();
  for (auto _ : state) {
    if (!RunPhoneBookRead(*link.tool, *link.Transfer(), link.folder.string()).ok())
      state.SkipWithError("the reading failed");
  }
}

// The bytes of a full reading of a factory unit (about 200 kB) copied once: the floor of any
// transfer that touches them.
void BM_MemcpyOfAReading(benchmark::State& state) {
  std::string from(210'000, 'x');
  std::string to(from.size(), '\0');
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
}

BENCHMARK(BM_ReadMainUnitNoWait)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteMainUnitNoWait)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadPhoneBookNoWait)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadPhoneBookPaused)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_MemcpyOfAReading)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace z7
