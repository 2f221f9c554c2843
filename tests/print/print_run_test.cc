// A print run as the print-type dialog drives it, with recording outputs: where the template is
// found (start folder first, then beside the program), every message of a failed run with its
// caption, the preview that stays open across runs, and the category list of kind 0 only.
#include "print/print_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/tool_state.h"
#include "common/temporary_folder.h"
#include "engine/system_initialise.h"
#include "platform/text.h"
#include "print/recording_output.h"
#include "texts.h"

namespace z7 {
namespace {

namespace fs = std::filesystem;

// An output whose Begin or End answers as a printer or preview would.
// Its pages are kept in `kept` when the run ends.
class ScriptedOutput : public RecordingOutput {
 public:
  // kept must outlive the output. RecordingDevices passes its own pages vector.
  explicit ScriptedOutput(std::vector<RecordedPage>& kept) : kept_(kept) {}
  PrintError begin_error = PrintError::kNone;
  // A scripted error fails the run before any page is drawn.
  PrintStatus Begin(const ReportTemplate& layout) override {
    if (begin_error != PrintError::kNone) return PrintStatus::Failed(begin_error, "scripted");
    return RecordingOutput::Begin(layout);
  }
  // The pages are copied before delegating, so the devices hold the pages of the last run whether
  // it succeeded or not.
  PrintStatus End(bool success) override {
    kept_ = pages;
    return RecordingOutput::End(success);
  }

 private:
  std::vector<RecordedPage>& kept_;
};

// Records the mode of every output opened. preview_open is set only for a preview that will not
// fail, and a test clears it to report the window closed.
class RecordingDevices : public PrintDevices {
 public:
  std::unique_ptr<PageOutput> Open(PrintMode mode, const PrintTarget&) override {
    modes.push_back(mode);
    auto output = std::make_unique<ScriptedOutput>(pages);
    output->begin_error = begin_error;
    output->fail_at_page = fail_at_page;
    if (mode == PrintMode::kPreview && begin_error == PrintError::kNone && fail_at_page < 0) {
      preview_open = true;
    }
    return output;
  }
  bool PreviewOpen() const override { return preview_open; }

  std::vector<PrintMode> modes;
  std::vector<RecordedPage> pages;  // of the last run
  bool preview_open = false;
  PrintError begin_error = PrintError::kNone;
  int fail_at_page = -1;
};

constexpr PrintMode kModes[] = {PrintMode::kPreview, PrintMode::kPrinter, PrintMode::kPrintDialog,
                                PrintMode::kPdf};
constexpr ReportKind kKinds[] = {ReportKind::kCommandLists, ReportKind::kPhoneBook,
                                 ReportKind::kExtensionBook, ReportKind::kButtons};
// A fixed date keeps the sheets independent of the clock.
const SheetDate kDate{2026, 12, 15};

class PrintRunTest : public ::testing::Test {
 protected:
  // Both Z7Report folders exist but are empty, and each test copies templates into the one it
  // needs.
  void SetUp() override {
    SystemInitialise(state_.data());
    root_ = temporary_.path();
    start_ = root_ / "start";
    program_ = root_ / "program";
    fs::create_directories(start_ / "Z7Report");
    fs::create_directories(program_ / "Z7Report");
  }

  void CopyTemplates(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(Z7_REPORTS)) {
      if (entry.path().extension() == ".w30") {
        fs::copy_file(entry.path(), folder / "Z7Report" / entry.path().filename());
      }
    }
  }
  // Template names are held in CP932, so they are converted to UTF-8 to form the path.
  fs::path TemplatePath(const fs::path& folder, ReportKind kind) {
    return folder / "Z7Report" / Cp932ToUtf8(SheetTemplateName(kind));
  }
  // Each call makes a new session, but devices_ is shared, so its modes, pages and preview state
  // carry over from run to run.
  PrintOutcome Run(ReportKind kind, PrintMode mode = PrintMode::kPdf, int category = 0) {
    PrintSession session(state_, kind, devices_, ReportFolders(start_, program_));
    return session.Run(mode, category, {}, kDate);
  }

  ToolState state_;
  RecordingDevices devices_;
  z7test::TemporaryFolder temporary_{"z7-print-run-"};
  fs::path root_;
  fs::path start_;
  fs::path program_;
};

// Every combination of four kinds and four modes gives the same message, and the detail names the
// start folder.
TEST_F(PrintRunTest, MissingTemplateFolderReportsTheReportFileForEveryKindAndMode) {
  fs::remove_all(start_ / "Z7Report");
  fs::remove_all(program_ / "Z7Report");
  for (ReportKind kind : kKinds) {
    for (PrintMode mode : kModes) {
      PrintOutcome outcome = Run(kind, mode);
      EXPECT_EQ(outcome.result, kPrintFailed);
      ASSERT_TRUE(outcome.message.has_value());
      EXPECT_EQ(outcome.message->text, texts::kReportFileMissing);
      EXPECT_EQ(outcome.message->caption, texts::kErrorCaption);
      EXPECT_EQ(outcome.message->icon, PrintIcon::kExclamation);
      EXPECT_NE(outcome.detail.find((start_ / "Z7Report").string()), std::string::npos)
          << outcome.detail;
    }
  }
  EXPECT_TRUE(devices_.modes.empty()) << "no output is opened without a template";
}

// With nothing in the start folder, the template beside the program is used.
TEST_F(PrintRunTest, TemplateOfTheStartFolderComesFirstThenTheOneBesideTheProgram) {
  CopyTemplates(program_);
  PrintOutcome outcome = Run(ReportKind::kExtensionBook);
  EXPECT_EQ(outcome.result, kPrintDone) << outcome.detail;
  EXPECT_EQ(outcome.pages, 1);

  // A malformed template in the start folder is reported, not passed over.
  std::ofstream(TemplatePath(start_, ReportKind::kExtensionBook)) << "z7report 1\npage A4 up\n";
  outcome = Run(ReportKind::kExtensionBook);
  ASSERT_TRUE(outcome.message.has_value());
  EXPECT_EQ(outcome.message->text, texts::kReportFileMissing);
  EXPECT_NE(outcome.detail.find("line 2: expected: page PAPER landscape|portrait"),
            std::string::npos)
      << outcome.detail;
}

TEST_F(PrintRunTest, TemplateLackingAnObjectOfItsSheetIsRefusedBeforeAnyOutput) {
  CopyTemplates(start_);
  fs::path path = TemplatePath(start_, ReportKind::kButtons);
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 14 is the length of "text ComPageNO", so only the object's name is changed. The button sheet
  // then lacks the object, and the run is refused before any output is opened.
  text.replace(text.find("text ComPageNO"), 14, "text OtherName");
  std::ofstream(path) << text;
  PrintOutcome outcome = Run(ReportKind::kButtons);
  ASSERT_TRUE(outcome.message.has_value());
  EXPECT_EQ(outcome.message->text, texts::kReportFileMissing);
  EXPECT_EQ(outcome.detail, path.string() + ": no text object ComPageNO");
  // The command lists share the template and do not need the object.
  EXPECT_EQ(Run(ReportKind::kCommandLists).result, kPrintDone);
}

// The cases are: Begin fails, page 1 fails, the user cancels the print, and the print dialog is
// cancelled, which shows no message.
TEST_F(PrintRunTest, FailuresOfTheOutputShowTheirMessages) {
  CopyTemplates(start_);
  struct Case {
    PrintError begin_error;
    int fail_at_page;
    std::string_view text, caption;  // empty: no message
    PrintIcon icon;
  } cases[] = {
      {PrintError::kFailed, -1, texts::kPrintFailed, texts::kErrorCaption, PrintIcon::kExclamation},
      {PrintError::kNone, 1, texts::kPrintFailed, texts::kErrorCaption, PrintIcon::kExclamation},
      {PrintError::kCancelled, -1, texts::kPrintCancelled, texts::kToolCaption,
       PrintIcon::kInformation},
      {PrintError::kDialogCancelled, -1, "", "", PrintIcon::kInformation},
  };
  for (const Case& c : cases) {
    devices_.begin_error = c.begin_error;
    devices_.fail_at_page = c.fail_at_page;
    // Category 3 is printed through the print dialog mode.
    PrintOutcome outcome = Run(ReportKind::kCommandLists, PrintMode::kPrintDialog, 3);
    EXPECT_EQ(outcome.result, kPrintFailed);
    if (c.text.empty()) {
      EXPECT_FALSE(outcome.message.has_value()) << "a cancelled print dialog is silent";
    } else {
      ASSERT_TRUE(outcome.message.has_value());
      EXPECT_EQ(outcome.message->text, c.text);
      EXPECT_EQ(outcome.message->caption, c.caption);
      EXPECT_EQ(outcome.message->icon, c.icon);
    }
  }
}

TEST_F(PrintRunTest, PreviewStaysOpenAndRefusesASecondOneUntilClosed) {
  CopyTemplates(start_);
  PrintSession session(state_, ReportKind::kCommandLists, devices_,
                       ReportFolders(start_, program_));
  EXPECT_FALSE(session.LeaveCheck().has_value());
  EXPECT_EQ(session.Run(PrintMode::kPreview, 3, {}, kDate).result, kPrintDone);
  ASSERT_TRUE(devices_.PreviewOpen());

  PrintOutcome second = session.Run(PrintMode::kPreview, 3, {}, kDate);
  EXPECT_EQ(second.result, kPrintFailed);
  ASSERT_TRUE(second.message.has_value());
  EXPECT_EQ(second.message->text, texts::kPreviewAlreadyShown);
  EXPECT_EQ(second.message->caption, texts::kToolCaption);
  EXPECT_EQ(second.message->icon, PrintIcon::kInformation);
  // Only the first preview opened an output, so modes holds one entry.
  EXPECT_EQ(devices_.modes.size(), 1u) << "the second preview opened no output";

  std::optional<PrintMessage> leave = session.LeaveCheck();
  ASSERT_TRUE(leave.has_value());
  EXPECT_EQ(leave->text, texts::kPreviewShowing);
  EXPECT_EQ(leave->caption, texts::kToolCaption);

  // Printing goes on while the preview is open.
  EXPECT_EQ(session.Run(PrintMode::kPrinter, 3, {}, kDate).result, kPrintDone);
  // Clearing preview_open is how the devices report the window closed, after which LeaveCheck is
  // silent and a preview can run again.
  devices_.preview_open = false;
  EXPECT_FALSE(session.LeaveCheck().has_value());
  EXPECT_EQ(session.Run(PrintMode::kPreview, 3, {}, kDate).result, kPrintDone);
}

TEST_F(PrintRunTest, OutputsShowTheTextAndRuleLayersOnly) {
  CopyTemplates(start_);
  // Appends a text object on layer 3, which must not reach the output.
  std::ofstream(TemplatePath(start_, ReportKind::kExtensionBook), std::ios::app)
      << "text Hidden layer=3 x=1 y=1 w=10 h=5 size=9\n";
  PrintSession session(state_, ReportKind::kExtensionBook, devices_,
                       ReportFolders(start_, program_));
  ASSERT_EQ(session.Run(PrintMode::kPdf, 0, {}, kDate).result, kPrintDone);
  ASSERT_EQ(devices_.pages.size(), 1u);
  // Only kEditLayer and kRuleLayer are visible. Hidden, on layer 3, gets no font size entry, while
  // TitleMain does.
  EXPECT_EQ(devices_.pages[0].visible_layers, (std::vector<int>{kEditLayer, kRuleLayer}));
  EXPECT_EQ(devices_.pages[0].font_sizes.count("Hidden"), 0u);
  EXPECT_EQ(devices_.pages[0].font_sizes.count("TitleMain"), 1u);
}

TEST_F(PrintRunTest, CategoryListIsForTheCommandListsOnly) {
  for (ReportKind kind : kKinds) {
    // An empty folder list is enough, because only the flag is read.
    PrintSession session(state_, kind, devices_, {});
    EXPECT_EQ(session.CategoryListEnabled(), kind == ReportKind::kCommandLists);
  }
}

TEST_F(PrintRunTest, ReportFoldersAreTheStartFolderThenThoseOfTheProgram) {
  // The folders are start/Z7Report, program/Z7Report, and share/z7/Z7Report under the program
  // folder's parent. "/b" has the parent "/", which gives "/share/z7/Z7Report", and "/opt/z7/bin"
  // gives "/opt/z7/share/z7/Z7Report".
  EXPECT_EQ(ReportFolders("/a", "/b"),
            (std::vector<fs::path>{"/a/Z7Report", "/b/Z7Report", "/share/z7/Z7Report"}));
  EXPECT_EQ(
      ReportFolders("/a", "/opt/z7/bin"),
      (std::vector<fs::path>{"/a/Z7Report", "/opt/z7/bin/Z7Report", "/opt/z7/share/z7/Z7Report"}));
  // When start and program are the same, their Z7Report appears only once. An empty program folder
  // leaves the start folder alone.
  EXPECT_EQ(ReportFolders(start_, start_),
            (std::vector<fs::path>{start_ / "Z7Report", root_ / "share/z7/Z7Report"}));
  EXPECT_EQ(ReportFolders("/a", ""), (std::vector<fs::path>{"/a/Z7Report"}));
}

}  // namespace
}  // namespace z7
