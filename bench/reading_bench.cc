// Reading files back beside the same anchor, in one run so that the ratios hold on any machine:
// "dset read" of the thirteen data-set files and the load of a .z7d1, against `xmllint --noout`
// of the same files (datafiles_bench.cc times it for the .z7d1).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/data_settings_file.h"
#include "app/data_settings_load.h"
#include "app/tool_state.h"
#include "datafiles/dataset_reader.h"
#include "datafiles/dataset_writer.h"
#include "engine/system_initialise.h"

namespace z7 {
namespace {

// The factory state's files in a private folder, removed when the benchmark ends.
struct FactoryFiles {
  FactoryFiles()
      : state(std::make_unique<ToolState>()),
        folder(std::filesystem::temp_directory_path() /
               ("z7-bench-read-" + std::to_string(getpid()) + "-" + std::to_string(next++))) {
    std::filesystem::create_directories(folder);
    state->pacing() = Pacing::NoWait();
    SystemInitialise(state->data());
    ok = MakeDataSetFiles(*state, folder.string()).empty() &&
         SaveDataSettingsFile(*state, (folder / "site.z7d1").string(), error);
  }
  ~FactoryFiles() { std::filesystem::remove_all(folder); }

  std::unique_ptr<ToolState> state;
  std::filesystem::path folder;
  std::string error;
  bool ok = false;
  static inline int next = 0;
};

void BM_DsetReadOfTheThirteenFiles(benchmark::State& bench) {
  FactoryFiles files;
  if (!files.ok) bench.SkipWithError("the files were not made");
  std::vector<ReadingFile> list = DataSetFilesIn(files.folder.string());
  for (auto _ : bench) {
    if (!ApplyDataSetFiles(*files.state, list).completed) bench.SkipWithError("not applied");
  }
}
BENCHMARK(BM_DsetReadOfTheThirteenFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmllintNooutOfTheThirteenFiles(benchmark::State& bench) {
  FactoryFiles files;
  if (!files.ok) bench.SkipWithError("the files were not made");
  std::string command = "cd '" + files.folder.string() + "' && xmllint --noout dset-*.txt";
  for (auto _ : bench) {
    if (std::system(command.c_str()) != 0) bench.SkipWithError("xmllint failed");
  }
}
BENCHMARK(BM_XmllintNooutOfTheThirteenFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadDataSettingsFile(benchmark::State& bench) {
  FactoryFiles files;
  if (!files.ok) bench.SkipWithError("the files were not made");
  std::string path = (files.folder / "site.z7d1").string(), error;
  for (auto _ : bench) {
    if (!LoadDataSettingsFile(*files.state, path, error)) bench.SkipWithError("not loaded");
  }
}
BENCHMARK(BM_LoadDataSettingsFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace z7
