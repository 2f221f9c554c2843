// Button settings beside an anchor in the same run: the .z7d2 save (and its check that every
// line brings its button back) and load, and the two button files written and read back,
// against `xmllint --noout` of the same .z7d2.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/button_project.h"
#include "app/button_write_notes.h"
#include "app/tool_state.h"
#include "datafiles/button_files.h"
#include "engine/system_initialise.h"

namespace z7 {
namespace {

struct ButtonFolder {
  ButtonFolder()
      : state(std::make_unique<ToolState>()),
        folder(std::filesystem::temp_directory_path() /
               ("z7-bench-buttons-" + std::to_string(getpid()) + "-" + std::to_string(next++))) {
    std::filesystem::create_directories(folder);
    SetModelCode(state->data(), 0);
    SystemInitialise(state->data());
    ok = SaveButtonSettingsFile(*state, path(), error);
  }
  ~ButtonFolder() { std::filesystem::remove_all(folder); }
  std::string path() const { return (folder / "site.z7d2").string(); }

  std::unique_ptr<ToolState> state;
  std::filesystem::path folder;
  std::string error;
  bool ok = false;
  static inline int next = 0;
};

void BM_SaveOfAZ7d2(benchmark::State& bench) {
  ButtonFolder files;
  for (auto _ : bench) {
    if (!SaveButtonSettingsFile(*files.state, files.path(), files.error)) {
      bench.SkipWithError("not saved");
    }
  }
}
BENCHMARK(BM_SaveOfAZ7d2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of a save that checks each line brings its button back (both sections exported and
// every line previewed through the button writer), to read beside the whole save above.
void BM_LinesCheckedOfAZ7d2(benchmark::State& bench) {
  ButtonFolder files;
  size_t lost = 0;
  for (auto _ : bench) {
    for (int section : {kOneTouchSection, kNandemoSection}) {
      ExportButtons(files.state->data(), section);
      lost += ButtonsNotKept(files.state->data(), section).size();
    }
  }
  if (lost != 0) bench.SkipWithError("a factory button is not kept");
}
BENCHMARK(BM_LinesCheckedOfAZ7d2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a write to the main unit adds before it sends anything: both sections exported for the
// unit's files and every line previewed, each button those files cannot carry described.
void BM_ButtonsNotWrittenBeforeAWrite(benchmark::State& bench) {
  ButtonFolder files;
  size_t lost = 0;
  for (auto _ : bench) lost += ButtonsNotWritten(*files.state).size();
  if (lost != 0) bench.SkipWithError("a factory button is not carried");
}
BENCHMARK(BM_ButtonsNotWrittenBeforeAWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadOfAZ7d2(benchmark::State& bench) {
  ButtonFolder files;
  if (!files.ok) bench.SkipWithError("the file was not made");
  for (auto _ : bench) {
    if (!LoadButtonSettingsFile(*files.state, files.path(), files.error)) {
      bench.SkipWithError("not loaded");
    }
  }
}
BENCHMARK(BM_LoadOfAZ7d2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmllintNooutOfAZ7d2(benchmark::State& bench) {
  ButtonFolder files;
  if (!files.ok) bench.SkipWithError("the file was not made");
  std::string command = "xmllint --noout '" + files.path() + "'";
  for (auto _ : bench) {
    if (std::system(command.c_str()) != 0) bench.SkipWithError("xmllint failed");
  }
}
BENCHMARK(BM_XmllintNooutOfAZ7d2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ButtonFilesWrittenAndReadBack(benchmark::State& bench) {
  ButtonFolder files;
  for (auto _ : bench) {
    if (!WriteButtonFiles(*files.state, files.folder.string()).ok()) {
      bench.SkipWithError("not written");
    }
    for (std::string_view name : {kOneTouchFileName, kNandemoFileName}) {
      CXMLAccess document;
      if (!document.Load((files.folder / std::string(name)).string()).ok()) {
        bench.SkipWithError("not parsed");
      }
      ApplyButtonDocument(*files.state, document);
    }
  }
}
BENCHMARK(BM_ButtonFilesWrittenAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace z7
