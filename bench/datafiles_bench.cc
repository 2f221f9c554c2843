// The file work beside its anchors, in one run so that the ratios hold on any machine: making the
// thirteen data-set files (and saving the same bytes again alone, the floor under it) and saving a
// .z7d1 (and making its text alone, without the disk), against a memcpy of the whole SystemData
// image and `xmllint --noout` of the same .z7d1.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/data_settings_file.h"
#include "app/tool_state.h"
#include "datafiles/dataset_writer.h"
#include "datafiles/user_information.h"
#include "engine/system_initialise.h"
#include "platform/file_write.h"

namespace z7 {
namespace {

// A private folder for one benchmark's files, removed when it ends.
struct ScratchFolder {
  ScratchFolder()
      : path(std::filesystem::temp_directory_path() /
             ("z7-bench-" + std::to_string(getpid()) + "-" + std::to_string(next++))) {
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
  static inline int next = 0;
};

std::unique_ptr<ToolState> FactoryState() {
  auto state = std::make_unique<ToolState>();
  state->pacing() = Pacing::NoWait();
  SystemInitialise(state->data());
  return state;
}

void BM_MemcpySystemData(benchmark::State& bench) {
  auto from = std::make_unique<SystemData>(), to = std::make_unique<SystemData>();
  std::memset(from.get(), 1, sizeof(SystemData));
  for (auto _ : bench) {
    std::memcpy(to.get(), from.get(), sizeof(SystemData));
    benchmark::ClobberMemory();
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * sizeof(SystemData));
}
BENCHMARK(BM_MemcpySystemData)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MakeDataSetFiles(benchmark::State& bench) {
  auto state = FactoryState();
  ScratchFolder scratch;
  std::string folder = scratch.path.string();
  for (auto _ : bench) {
    if (!MakeDataSetFiles(*state, folder).empty()) bench.SkipWithError("a file was not written");
  }
}
BENCHMARK(BM_MakeDataSetFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor under BM_MakeDataSetFiles: the thirteen files' bytes, made once, saved again the same
// way (a temporary file each, written, synced and renamed over the last one).
void BM_SaveTheThirteenDataSetFilesMadeOnce(benchmark::State& bench) {
  auto state = FactoryState();
  ScratchFolder made, scratch;
  if (!MakeDataSetFiles(*state, made.path.string()).empty()) {
    bench.SkipWithError("a file was not written");
    return;
  }
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::directory_iterator(made.path)) {
    std::ifstream file(entry.path(), std::ios::binary);
    files.emplace_back((scratch.path / entry.path().filename()).string(),
                       std::string(std::istreambuf_iterator<char>(file), {}));
  }
  std::string error;
  for (auto _ : bench) {
    for (const auto& [path, bytes] : files) {
      if (!SaveFileReplacing(path, bytes, error)) bench.SkipWithError(error.c_str());
    }
  }
}
BENCHMARK(BM_SaveTheThirteenDataSetFilesMadeOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MakeDataSettingsText(benchmark::State& bench) {
  auto state = FactoryState();
  std::string error;
  std::tm now = LocalNow();
  for (auto _ : bench) benchmark::DoNotOptimize(MakeDataSettingsText(*state, now, error));
}
BENCHMARK(BM_MakeDataSettingsText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveDataSettingsFile(benchmark::State& bench) {
  auto state = FactoryState();
  ScratchFolder scratch;
  std::string path = (scratch.path / "site.z7d1").string(), error;
  for (auto _ : bench) {
    if (!SaveDataSettingsFile(*state, path, error)) bench.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_SaveDataSettingsFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmllintNooutOfTheSavedFile(benchmark::State& bench) {
  auto state = FactoryState();
  ScratchFolder scratch;
  std::string path = (scratch.path / "lint.z7d1").string(), error;
  if (!SaveDataSettingsFile(*state, path, error)) bench.SkipWithError(error.c_str());
  std::string command = "xmllint --noout '" + path + "'";
  for (auto _ : bench) {
    if (std::system(command.c_str()) != 0) bench.SkipWithError("xmllint failed");
  }
}
BENCHMARK(BM_XmllintNooutOfTheSavedFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace z7
