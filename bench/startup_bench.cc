// Start-up of the z7 program itself, one subcommand a benchmark: the wall time of a whole run
// (start, work, exit) and its peak resident memory, beside the size of the SystemData image, the
// one large allocation every run makes. Counters: peak_rss_MiB and rss_per_image (peak resident
// memory / image size). The peak is GNU time's %M of its own child: a child of this (large)
// process would carry this process's peak through exec into its ru_maxrss.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/system_data.h"

extern char** environ;

namespace z7 {
namespace {

namespace fs = std::filesystem;

// A folder for the files the runs write, removed at exit; its data-set files are written once so
// that `dset read` and `--load` have something to read.
struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "z7-startup-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~Folder() {
    std::error_code error;
    if (!path.empty()) fs::remove_all(path, error);
  }
  fs::path path;
};

Folder& Shared() {
  static Folder folder;
  return folder;
}

constexpr char kTime[] = "/usr/bin/time";

// Runs z7 with `arguments` under GNU time (output to /dev/null, pauses off) and reads its peak
// resident memory in KiB: false when it could not be started or did not exit with one of
// `accepted`.
bool RunZ7(const std::vector<std::string>& arguments, std::vector<int> accepted, long& peak_kib) {
  std::string program = std::string(Z7_BUILD_DIR) + "/z7";
  std::string report = (Shared().path / "peak.txt").string();
  std::vector<std::string> words{kTime, "-f", "%M", "-o", report, program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment{"Z7_NO_WAIT=1", "QT_QPA_PLATFORM=offscreen"};
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, Shared().path.c_str());
  pid_t child = 0;
  int spawned = posix_spawn(&child, kTime, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return false;
  if (std::find(accepted.begin(), accepted.end(), WEXITSTATUS(status)) == accepted.end()) {
    return false;
  }
  // GNU time writes "Command exited with non-zero status N" before the figure when N is not 0.
  std::ifstream in(report);
  std::string line;
  peak_kib = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
      peak_kib = std::stol(line);
    }
  }
  return peak_kib > 0;
}

void Measure(benchmark::State& run, std::vector<std::string> arguments,
             std::vector<int> accepted = {0}) {
  if (Shared().path.empty()) return run.SkipWithError("no temporary folder");
  if (access(kTime, X_OK) != 0) {
    return run.SkipWithError("GNU time is not installed (make bench installs it)");
  }
  for (std::string& argument : arguments) {
    if (argument.starts_with("@")) argument = (Shared().path / argument.substr(1)).string();
  }
  long peak_kib = 0;
  for (auto _ : run) {
    long run_kib = 0;
    auto start = std::chrono::steady_clock::now();
    if (!RunZ7(arguments, accepted, run_kib)) {
      return run.SkipWithError(("z7 " + arguments.front() + " did not end as expected").c_str());
    }
    run.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    peak_kib = std::max(peak_kib, run_kib);
  }
  double peak = static_cast<double>(peak_kib) * 1024.0;
  run.counters["peak_rss_MiB"] = peak / (1024.0 * 1024.0);
  run.counters["rss_per_image"] = peak / static_cast<double>(sizeof(SystemData));
}

void BM_Startup_Keys(benchmark::State& run) { Measure(run, {"keys", "*0002#"}); }
BENCHMARK(BM_Startup_Keys)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_Item(benchmark::State& run) { Measure(run, {"item", "14", "1"}); }
BENCHMARK(BM_Startup_Item)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_Label(benchmark::State& run) { Measure(run, {"label", "3"}); }
BENCHMARK(BM_Startup_Label)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_UserShow(benchmark::State& run) { Measure(run, {"user", "show"}); }
BENCHMARK(BM_Startup_UserShow)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_PhonebookList(benchmark::State& run) {
  Measure(run, {"phonebook", "list", "--count", "10"});
}
BENCHMARK(BM_Startup_PhonebookList)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_Page(benchmark::State& run) { Measure(run, {"page", "16tansyuku_01m.js"}); }
BENCHMARK(BM_Startup_Page)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_DsetWrite(benchmark::State& run) { Measure(run, {"dset", "write", "@dset"}); }
BENCHMARK(BM_Startup_DsetWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_DsetRead(benchmark::State& run) {
  long peak_kib = 0;
  if (!RunZ7({"dset", "write", (Shared().path / "dset").string()}, {0}, peak_kib)) {
    return run.SkipWithError("z7 dset write did not make the files to read");
  }
  Measure(run, {"dset", "read", "@dset"});
}
BENCHMARK(BM_Startup_DsetRead)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_SaveProject(benchmark::State& run) {
  Measure(run, {"keys", "*0002#", "--save", "@saved.z7d1"});
}
BENCHMARK(BM_Startup_SaveProject)->UseManualTime()->Unit(benchmark::kMillisecond);

// Exit status 0: the two sides are the same.
void BM_Startup_Diff(benchmark::State& run) { Measure(run, {"diff", "factory", "factory"}); }
BENCHMARK(BM_Startup_Diff)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_PrintPdf(benchmark::State& run) {
  Measure(run, {"print", "settings", "--category", "all", "--pdf", "@sheets.pdf"});
}
BENCHMARK(BM_Startup_PrintPdf)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace z7
