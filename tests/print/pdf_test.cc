// The sheets as a user gets them: z7 print writing PDF files that pdftotext (poppler) reads back
// with their titles, dates, page numbers and names; page 1 of each kind kept as a PNG (pdftoppm)
// in the build's artefacts folder for a person to look at; the command line's errors; and the Qt
// preview window, which stays open after its run until it is closed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/tool_state.h"
#include "common/temporary_folder.h"
#include "engine/system_initialise.h"
#include "platform/text.h"
#include "print/print_run.h"
#include "print/qt_devices.h"
#include "texts.h"

namespace z7 {
namespace {

namespace fs = std::filesystem;

// Qt draws offscreen in every test of this file, and in the z7 processes they start.
const bool kOffscreen = setenv("QT_QPA_PLATFORM", "offscreen", 1) == 0;

// status stays -1 when the shell did not exit normally.
struct Result {
  std::string out, err;
  int status = -1;
};

// The tests write their text in UTF-8, and this converts it to the CP932 bytes that the CSV files
// passed to z7 are made of.
std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8).value(); }

// tm_year counts from 1900 and tm_mon from 0, which is why the offsets are added. The fields are
// zero-padded to four, two and two digits to match the date printed on the sheets.
std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d年%02d月%02d日", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

class PdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // kOffscreen was set during static initialisation. If setenv failed there, every test stops
    // here.
    ASSERT_TRUE(kOffscreen);
    folder_ = temporary_.path();
  }

  // Runs the command in folder_ with stdout and stderr sent to files there. It reads both files
  // back and then removes them, so they never appear among a test's own files.
  Result Shell(const std::string& command) {
    std::string out = (folder_ / ".out").string(), err = (folder_ / ".err").string();
    int status = std::system(
        ("cd '" + folder_.string() + "' && " + command + " >" + out + " 2>" + err).c_str());
    // A shell killed by a signal gives status -1 instead of an exit code.
    Result result{Read(".out"), Read(".err"), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    fs::remove(out);
    fs::remove(err);
    return result;
  }
  // The Z7_NO_WAIT=1 prefix sets the variable for the started process only. binary defaults to the
  // built program.
  Result Z7(const std::string& arguments, const std::string& binary = Z7_BINARY) {
    return Shell("Z7_NO_WAIT=1 " + binary + " " + arguments);
  }
  std::string Read(const std::string& name) {
    std::ifstream file(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  // The text of pages first-last as pdftotext reads it (UTF-8).
  std::string PdfText(const std::string& pdf, int first, int last) {
    // -layout keeps the columns of the page in order, and the final "-" sends the text to stdout,
    // where it ends up in result.out.
    Result result = Shell("pdftotext -f " + std::to_string(first) + " -l " + std::to_string(last) +
                          " -layout " + pdf + " -");
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
  }
  int PdfPages(const std::string& pdf) {
    // sed prints only the number after "Pages:". Empty output, as when pdfinfo cannot read the
    // file, gives -1.
    Result result = Shell("pdfinfo " + pdf + " | sed -n 's/^Pages: *//p'");
    return result.out.empty() ? -1 : std::stoi(result.out);
  }
  // Page 1 as a PNG in the build's artefacts folder.
  void KeepFirstPage(const std::string& pdf, const std::string& artefact) {
    fs::create_directories(Z7_ARTEFACTS);
    // -singlefile writes artefact.png without a page-number suffix, which is the name the next
    // check looks for. -r 80 sets the resolution.
    Result result = Shell("pdftoppm -png -r 80 -f 1 -l 1 -singlefile " + pdf + " '" +
                          (fs::path(Z7_ARTEFACTS) / artefact).string() + "'");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(fs::path(Z7_ARTEFACTS) / (artefact + ".png")));
  }

  z7test::TemporaryFolder temporary_{"z7-pdf-"};

  fs::path folder_;
};

// Checks for each piece as a substring. On failure it shows at most the first 2000 characters of
// the text.
void ExpectHolds(const std::string& text, const std::vector<std::string>& pieces) {
  for (const std::string& piece : pieces) {
    EXPECT_NE(text.find(piece), std::string::npos) << "no '" << piece << "' in:\n"
                                                   << text.substr(0, 2000);
  }
}

TEST_F(PdfTest, SettingsCategoryThreeReadsBackWithPageOneOfTwentySeven) {
  Result result = Z7("print settings --category 3 --pdf c3.pdf");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "27 pages written to c3.pdf\n");
  EXPECT_EQ(PdfPages("c3.pdf"), 27);
  std::string first = PdfText("c3.pdf", 1, 1);
  // Page numbers are printed with a full-width slash, as in "1／27".
  ExpectHolds(first, {"外線着信系コマンド", Today(), "1／27", "コマンド", "300=01,-0c"});
  ExpectHolds(PdfText("c3.pdf", 27, 27), {"27／27"});
  KeepFirstPage("c3.pdf", "sheet-settings-3");
}

TEST_F(PdfTest, PhoneBookFromACsvFileReadsBackWithItsNames) {
  std::string csv = Sjis("短縮番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G") + "\r\n";
  // 41 rows with numbers 0312340101 through 0312340141. Page 1 must hold rows 1 to 40, and page 2
  // must hold row 41 without row 40.
  for (int n = 1; n <= 41; ++n) {
    csv += Sjis(std::to_string(n) + ",0312340" + std::to_string(100 + n) + ",山田" +
                std::to_string(n) + ",ﾔﾏﾀﾞ,1,05,1") +
           "\r\n";
  }
  Write("book.csv", csv);
  Result result = Z7("print phonebook --load book.csv --pdf pb.pdf");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(PdfPages("pb.pdf"), 2);
  ExpectHolds(PdfText("pb.pdf", 1, 1), {"電話帳", Today(), "page 001", "短縮", "電話番号", "名前",
                                        "ヨミガナ", "山田1", "山田40", "0312340101", "ﾔﾏﾀﾞ"});
  std::string second = PdfText("pb.pdf", 2, 2);
  ExpectHolds(second, {"page 002", "山田41", "0041"});
  EXPECT_EQ(second.find("山田40"), std::string::npos);
  KeepFirstPage("pb.pdf", "sheet-phonebook");
}

TEST_F(PdfTest, ExtensionSheetReadsBackOnOnePage) {
  Write("ext.csv", Sjis("収容位置,内線番号,内線名称,ヨミガナ\r\n101,101,総務部,ｿｳﾑﾌﾞ\r\n"));
  Result result = Z7("print extensions --load ext.csv --pdf ext.pdf");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "1 page written to ext.pdf\n");
  ExpectHolds(PdfText("ext.pdf", 1, 1), {"内線電話帳", Today(), "page 001", "収容位置", "内線名称",
                                         "総務部", "ｿｳﾑﾌﾞ", "832"});
  KeepFirstPage("ext.pdf", "sheet-extensions");
}

TEST_F(PdfTest, AllCategoriesGoIntoOneFile) {
  Result result = Z7("print settings --category all --pdf all.pdf");
  ASSERT_EQ(result.status, 0) << result.err;
  // All categories together give 107 pages. The last page is "1／1", so the final category fits on
  // a single page.
  EXPECT_EQ(PdfPages("all.pdf"), 107);
  ExpectHolds(PdfText("all.pdf", 107, 107), {"IPに関するコマンド", "1／1"});
}

TEST_F(PdfTest, CommandLineErrorsNameTheirCause) {
  // A copy of the program without templates beside it, started where there are none either.
  fs::copy_file(Z7_BINARY, folder_ / "z7-alone");
  struct Case {
    std::string arguments;
    int status;
    std::string err;
  } cases[] = {
      {"print settings --pdf x.pdf", 1,
       "z7 print: レポートファイルが見つかりません。\nz7 print: no template データ設定.w30"},
      {"print phonebook --pdf x.pdf", 1, "(looked for " + (folder_ / "Z7Report").string()},
  };
  for (const Case& c : cases) {
    Result result = Z7(c.arguments, (folder_ / "z7-alone").string());
    EXPECT_EQ(result.status, c.status) << c.arguments;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << c.arguments << "\n" << result.err;
    // No failed run may leave x.pdf behind.
    EXPECT_FALSE(fs::exists(folder_ / "x.pdf"));
  }
  // These cases run the built program, which finds its templates. The cases give a failed print
  // status 1 and a wrong command line status 2, and stdout must stay empty for each.
  Case with_templates[] = {
      {"print settings --category 3 --printer no-such-printer", 1,
       "z7 print: 印刷エラーです。\nz7 print: there is no printer named no-such-printer"},
      {"print settings --pdf /nonexistent/dir/x.pdf", 1, "/nonexistent/dir/x.pdf"},
      {"print settings --pdf a.pdf --preview", 2, "give one of --pdf FILE"},
      {"print settings", 2, "give one of --pdf FILE"},
      {"print phonebook --category 1 --pdf a.pdf", 2, "--category is only for the settings"},
      {"print settings --category 12 --pdf a.pdf", 2, "'12' is not 0-11 or all"},
      {"print paper --pdf a.pdf", 2, "paper"},
  };
  for (const Case& c : with_templates) {
    Result result = Z7(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << c.arguments << "\n" << result.err;
    EXPECT_EQ(result.out, "") << c.arguments;
  }
}

TEST_F(PdfTest, FailedRunLeavesAnExistingFileAsItWas) {
  Write("keep.pdf", "old");
  fs::create_directories(folder_ / "Z7Report");
  Write("Z7Report/" + Cp932ToUtf8(texts::kCommandSheetTemplate), "z7report 1\npage A4\n");
  Result result = Z7("print settings --pdf keep.pdf");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("line 2: expected: page PAPER landscape|portrait"), std::string::npos)
      << result.err;
  // The failed run must not have replaced or truncated the existing file.
  EXPECT_EQ(Read("keep.pdf"), "old");
}

TEST_F(PdfTest, PreviewWindowStaysOpenUntilClosed) {
  ToolState state;
  SystemInitialise(state.data());
  QtPrintDevices devices;
  fs::create_directories(folder_ / "Z7Report");
  for (const auto& entry : fs::directory_iterator(Z7_REPORTS)) {
    fs::copy_file(entry.path(), folder_ / "Z7Report" / entry.path().filename());
  }
  // With an empty program folder, only folder_/Z7Report is searched.
  PrintSession preview(state, ReportKind::kExtensionBook, devices, ReportFolders(folder_, ""));
  PrintOutcome outcome = preview.Run(PrintMode::kPreview, 0, {}, {2026, 12, 15});
  ASSERT_EQ(outcome.result, kPrintDone) << outcome.detail;
  EXPECT_TRUE(devices.PreviewOpen());
  EXPECT_EQ(devices.PreviewPages(), 1);
  // A second preview is refused while the first window is open. LeaveCheck keeps warning until
  // ClosePreview, and after that a new preview runs.
  PrintOutcome second = preview.Run(PrintMode::kPreview, 0, {}, {2026, 12, 15});
  ASSERT_TRUE(second.message.has_value());
  EXPECT_EQ(second.message->text, texts::kPreviewAlreadyShown);
  ASSERT_TRUE(preview.LeaveCheck().has_value());
  EXPECT_EQ(preview.LeaveCheck()->text, texts::kPreviewShowing);
  devices.ClosePreview();
  EXPECT_FALSE(devices.PreviewOpen());
  EXPECT_FALSE(preview.LeaveCheck().has_value());
  EXPECT_EQ(preview.Run(PrintMode::kPreview, 0, {}, {2026, 12, 15}).result, kPrintDone);
}

TEST_F(PdfTest, ButtonSheetReadsBackWithItsTwoSections) {
  Result result = Z7("print buttons --pdf buttons.pdf");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "7 pages written to buttons.pdf\n");
  // The sheet has two sections of 2 and 5 pages, 7 in all. The second section starts on overall
  // page 3 with its own count, "page 01／05".
  ExpectHolds(PdfText("buttons.pdf", 1, 1), {"ワンタッチ・内線ワンタッチ・ボックスボタン設定",
                                             Today(), "1／7", "page 01／02", "101#01-"});
  ExpectHolds(PdfText("buttons.pdf", 3, 3),
              {"なんでもワンタッチボタン設定", "3／7", "page 01／05", "101#11-"});
  KeepFirstPage("buttons.pdf", "sheet-buttons");
}

}  // namespace
}  // namespace z7
