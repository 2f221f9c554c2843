// The data sheets to PDF: all twelve categories of the command lists (107 pages) and a full
// phone book of 10,000 entries (250 pages), beside two anchors in the same run: the same pages
// filled into a recorder without drawing (the tool's own share of the work), and poppler's
// pdftotext reading the phone-book PDF back (a real consumer of the same file).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/tool_state.h"
#include "datafiles/phone_book_file.h"
#include "engine/system_initialise.h"
#include "platform/text.h"
#include "print/print_run.h"
#include "print/qt_devices.h"
#include "print/recording_output.h"

namespace z7 {
namespace {

// One fixed sheet date for every run, so each iteration prints the same pages.
const SheetDate kDate{2026, 12, 15};

// Gives each print a fresh RecordingOutput in place of a Qt device, so pages are filled but
// nothing is drawn, and it reports no preview as open.
class RecordingDevices : public PrintDevices {
 public:
  std::unique_ptr<PageOutput> Open(PrintMode, const PrintTarget&) override {
    return std::make_unique<RecordingOutput>();
  }
  bool PreviewOpen() const override { return false; }
};

struct Sheets {
  // Sets up once per process: a temporary folder named by the process id, an initialised state,
  // and kSpeedDialEntries phone-book rows built as CP932 CSV.
  Sheets()
      : folder(std::filesystem::temp_directory_path() /
               ("z7-print-bench-" + std::to_string(getpid()))) {
    // The last argument 0 keeps any platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::filesystem::create_directories(folder);
    SystemInitialise(state.data());
    const char* names[][2] = {{"山田", "ﾔﾏﾀﾞ"}, {"鈴木商店", "ｽｽﾞｷｼｮｳﾃﾝ"}, {"高橋一二三", "ﾀｶﾊｼ"}};
    std::string csv = *Utf8ToCp932("短縮番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G\r\n");
    for (int n = 0; n < kSpeedDialEntries; ++n) {
      char row[128];  // a row with kanji and kana runs past 64 bytes of UTF-8
      // For n = 4 the row is "4,0300000004,鈴木商店,ｽｽﾞｷｼｮｳﾃﾝ,5,05,4\r\n": the name pair is n % 3 = 1,
      // the use is 1 + 4 % 7 = 5, and the group is 1 + 4 % 15 = 5, padded to two digits.
      std::snprintf(row, sizeof row, "%d,03%08d,%s,%s,%d,%02d,%d\r\n", n, n, names[n % 3][0],
                    names[n % 3][1], 1 + n % 7, 1 + n % 15, n % 7);
      csv += *Utf8ToCp932(row);
    }
    ReadWorkFile(state, PhoneBookKind::kSpeedDial, csv, false);
  }
  ~Sheets() { std::filesystem::remove_all(folder); }
  std::string Path(const char* name) const { return (folder / name).string(); }

  ToolState state;
  std::filesystem::path folder;
  QtPrintDevices devices;
  RecordingDevices recorder;
};

// The fixture is built on the first call and kept for the whole process, so every benchmark shares
// one state and one folder.
Sheets& Shared() {
  static Sheets* sheets = new Sheets();
  return *sheets;
}

std::vector<std::filesystem::path> Folders() {
  return {std::filesystem::path(Z7_BUILD_DIR) / "Z7Report"};
}

void Run(benchmark::State& bench, ReportKind kind, int category, bool draw) {
  Sheets& sheets = Shared();
  // When draw is set, the Qt devices write a real PDF; otherwise the recorder measures only the
  // tool's own share of the work.
  PrintDevices& devices = draw ? static_cast<PrintDevices&>(sheets.devices) : sheets.recorder;
  PrintSession session(sheets.state, kind, devices, Folders());
  PrintTarget target{sheets.Path("sheets.pdf"), ""};
  int pages = 0;
  for (auto _ : bench) {
    PrintOutcome outcome = session.Run(PrintMode::kPdf, category, target, kDate);
    if (outcome.result != kPrintDone) {
      bench.SkipWithError(outcome.detail.c_str());
      return;
    }
    // Every iteration prints the same sheets, so the last page count stands for all of them.
    pages = outcome.pages;
  }
  bench.counters["pages"] = pages;
  // The rate counter multiplies pages by the iteration count and divides by the elapsed time: 250
  // pages over 3 iterations in 1.5 s gives 500 pages/s.
  bench.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
  // Only the drawing runs leave a file to measure.
  if (draw) {
    bench.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(sheets.Path("sheets.pdf")));
  }
}

void BM_SettingsAllCategoriesToPdf(benchmark::State& bench) {
  Run(bench, ReportKind::kCommandLists, kAllCategories, true);
}
void BM_SettingsAllCategoriesRecordedAnchor(benchmark::State& bench) {
  Run(bench, ReportKind::kCommandLists, kAllCategories, false);
}
void BM_PhoneBook10000ToPdf(benchmark::State& bench) {
  Run(bench, ReportKind::kPhoneBook, 0, true);
}
void BM_PhoneBook10000RecordedAnchor(benchmark::State& bench) {
  Run(bench, ReportKind::kPhoneBook, 0, false);
}
// The PDF is printed once, outside the timed loop, so only pdftotext's reading of it is timed.
void BM_PdftotextReadsPhoneBookPdfAnchor(benchmark::State& bench) {
  Sheets& sheets = Shared();
  PrintSession session(sheets.state, ReportKind::kPhoneBook, sheets.devices, Folders());
  std::string pdf = sheets.Path("book.pdf");
  if (session.Run(PrintMode::kPdf, 0, {pdf, ""}, kDate).result != kPrintDone) {
    bench.SkipWithError("no phone-book PDF");
    return;
  }
  std::string command = "pdftotext " + pdf + " " + sheets.Path("book.txt");
  for (auto _ : bench) {
    if (std::system(command.c_str()) != 0) {
      bench.SkipWithError("pdftotext failed");
      return;
    }
  }
}

// The drawing runs are held to three iterations, while the recorded anchors let the library choose
// their count.
BENCHMARK(BM_SettingsAllCategoriesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SettingsAllCategoriesRecordedAnchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhoneBook10000ToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PhoneBook10000RecordedAnchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdftotextReadsPhoneBookPdfAnchor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace z7
