// Writing and reading a full phone book (10,000 entries with kanji names and half-width kana
// readings) as a .csv file and as a .qxd3 project file, beside Python's csv module writing and
// reading the same .csv in the same run (its own time for the work alone, without the
// interpreter's start-up).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/phone_book_files.h"
#include "app/tool_state.h"
#include "datafiles/phone_book_file.h"
#include "engine/system_initialise.h"
#include "platform/file_write.h"
#include "platform/text.h"

namespace z7 {
namespace {

struct FullBook {
  FullBook()
      : folder(std::filesystem::temp_directory_path() /
               ("z7-book-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder);
    SystemInitialise(state.data());
    const char* names[][2] = {{"山田", "ﾔﾏﾀﾞ"}, {"鈴木商店", "ｽｽﾞｷｼｮｳﾃﾝ"}, {"高橋一二三", "ﾀｶﾊｼ"}};
    std::string csv = *Utf8ToCp932("短縮番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G\r\n");
    for (int n = 0; n < kSpeedDialEntries; ++n) {
      char row[160];  // UTF-8 here: a kana reading takes three bytes a character
      std::snprintf(row, sizeof row, "%d,03%08d,%s,%s,%d,%02d,%d\r\n", n, n, names[n % 3][0],
                    names[n % 3][1], 1 + n % 7, 1 + n % 15, n % 7);
      csv += *Utf8ToCp932(row);
    }
    std::FILE* file = std::fopen(Path("book.csv").c_str(), "wb");
    std::fwrite(csv.data(), 1, csv.size(), file);
    std::fclose(file);
    std::string error;
    LoadPhoneBookCsv(state, Path("book.csv"), error);
    SavePhoneBookProject(state, Path("book.qxd3"), error);
  }
  ~FullBook() { std::filesystem::remove_all(folder); }
  std::string Path(const char* name) const { return (folder / name).string(); }

  ToolState state;
  std::filesystem::path folder;
};

FullBook& Book() {
  static FullBook* book = new FullBook();
  return *book;
}

void BM_WritePhoneBookCsv(benchmark::State& bench) {
  FullBook& book = Book();
  std::string error;
  for (auto _ : bench) {
    if (!SavePhoneBookCsv(book.state, book.Path("out.csv"), error)) bench.SkipWithError("save");
  }
}
BENCHMARK(BM_WritePhoneBookCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two parts of the write: the file's bytes (the export to the staging rows and the lines),
// and the safe replacement of the file by them (a temporary file, its fsync, the rename).
void BM_MakePhoneBookCsvBytes(benchmark::State& bench) {
  FullBook& book = Book();
  for (auto _ : bench) {
    benchmark::DoNotOptimize(MakeWorkFile(book.state, PhoneBookKind::kSpeedDial,
                                          std::string(kWorkUserRecordBytes, ' ')));
  }
}
BENCHMARK(BM_MakePhoneBookCsvBytes)->Unit(benchmark::kMillisecond);

void BM_ReplacePhoneBookCsvFile(benchmark::State& bench) {
  FullBook& book = Book();
  std::string bytes =
      MakeWorkFile(book.state, PhoneBookKind::kSpeedDial, std::string(kWorkUserRecordBytes, ' '));
  std::string error;
  for (auto _ : bench) {
    if (!SaveFileReplacing(book.Path("replaced.csv"), bytes, error)) bench.SkipWithError("save");
  }
}
BENCHMARK(BM_ReplacePhoneBookCsvFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadPhoneBookCsv(benchmark::State& bench) {
  FullBook& book = Book();
  std::string error;
  for (auto _ : bench) {
    if (!LoadPhoneBookCsv(book.state, book.Path("book.csv"), error)) bench.SkipWithError("load");
  }
}
BENCHMARK(BM_ReadPhoneBookCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WritePhoneBookQxd3(benchmark::State& bench) {
  FullBook& book = Book();
  std::string error;
  for (auto _ : bench) {
    if (!SavePhoneBookProject(book.state, book.Path("out.qxd3"), error)) {
      bench.SkipWithError("save");
    }
  }
}
BENCHMARK(BM_WritePhoneBookQxd3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadPhoneBookQxd3(benchmark::State& bench) {
  FullBook& book = Book();
  std::string error;
  for (auto _ : bench) {
    if (!LoadPhoneBookProject(book.state, book.Path("book.qxd3"), error)) {
      bench.SkipWithError("load");
    }
  }
}
BENCHMARK(BM_ReadPhoneBookQxd3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Python's csv module on the same file: the script times its own work and prints the seconds.
constexpr char kPythonCsv[] = R"(
import csv, sys, time
mode, source, target = sys.argv[1:4]
with open(source, encoding="cp932", newline="") as f:
    rows = list(csv.reader(f))
start = time.perf_counter()
if mode == "read":
    with open(source, encoding="cp932", newline="") as f:
        rows = list(csv.reader(f))
else:
    with open(target, "w", encoding="cp932", newline="") as f:
        csv.writer(f).writerows(rows)
print(time.perf_counter() - start)
)";

void PythonCsv(benchmark::State& bench, const char* mode) {
  FullBook& book = Book();
  std::string script = book.Path("csv_bench.py");
  std::FILE* file = std::fopen(script.c_str(), "w");
  std::fputs(kPythonCsv, file);
  std::fclose(file);
  std::string command = "python3 '" + script + "' " + mode + " '" + book.Path("book.csv") + "' '" +
                        book.Path("python.csv") + "'";
  for (auto _ : bench) {
    std::FILE* pipe = popen(command.c_str(), "r");
    double seconds = -1;
    if (pipe == nullptr || std::fscanf(pipe, "%lf", &seconds) != 1 || pclose(pipe) != 0 ||
        seconds < 0) {
      bench.SkipWithError("python3 failed");
      break;
    }
    bench.SetIterationTime(seconds);
  }
}

void BM_PythonCsvWrite(benchmark::State& bench) { PythonCsv(bench, "write"); }
BENCHMARK(BM_PythonCsvWrite)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PythonCsvRead(benchmark::State& bench) { PythonCsv(bench, "read"); }
BENCHMARK(BM_PythonCsvRead)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace z7
