// Where the program finds its pages and templates: in a temporary folder laid out as the package
// installs it (<root>/usr/bin, <root>/usr/share/z7/web, <root>/usr/share/z7/Z7Report), and as a
// build tree or a copy beside the program lays it out, which comes first.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "app/server_browser_editing.h"
#include "app/tool_state.h"
#include "common/temporary_folder.h"
#include "engine/system_initialise.h"
#include "platform/program_folder.h"
#include "print/print_run.h"
#include "print/recording_output.h"

namespace z7 {
namespace {

namespace fs = std::filesystem;

// Every output opened here is a RecordingOutput, so no printer or file is written, and no preview
// is ever reported open.
class RecordingDevices : public PrintDevices {
 public:
  std::unique_ptr<PageOutput> Open(PrintMode, const PrintTarget&) override {
    return std::make_unique<RecordingOutput>();
  }
  bool PreviewOpen() const override { return false; }
};

class InstalledLayoutTest : public ::testing::Test {
 protected:
  // Only usr/bin is created. The installed share folder and anything under it exist only when a
  // test makes them.
  void SetUp() override {
    root_ = temporary_.path();
    bin_ = root_ / "usr/bin";
    share_ = root_ / "usr/share/z7";
    fs::create_directories(bin_);
  }
  void Folders(std::initializer_list<const char*> relative) {
    for (const char* folder : relative) fs::create_directories(root_ / folder);
  }

  z7test::TemporaryFolder temporary_{"z7-layout-"};

  fs::path root_;
  fs::path bin_;
  fs::path share_;
};

TEST_F(InstalledLayoutTest, DataFolderIsShareZ7BesideTheProgramsFolder) {
  EXPECT_EQ(InstalledDataFolder(bin_), share_);
  EXPECT_EQ(InstalledDataFolder("/usr/bin"), fs::path("/usr/share/z7"));
  // The data folders are the program's folder followed by the installed one. An empty program
  // folder gives no folders at all.
  EXPECT_EQ(DataFolders(bin_), (std::vector<fs::path>{bin_, share_}));
  EXPECT_TRUE(DataFolders("").empty());
}

TEST_F(InstalledLayoutTest, PageFolderIsTheFirstFoundBesideTheProgramThenInstalled) {
  struct Case {
    std::initializer_list<const char*> folders;
    const char* expected;
  };
  // Each case gives the folders to create and the one PageFolderOf must choose. HTMLFiles comes
  // before web in each place, and anything beside the program comes before the installed tree.
  const Case cases[] = {
      {{"usr/share/z7/web/hoshu"}, "usr/share/z7/web"},
      {{"usr/share/z7/HTMLFiles", "usr/share/z7/web"}, "usr/share/z7/HTMLFiles"},
      {{"usr/bin/web", "usr/share/z7/web"}, "usr/bin/web"},  // a build tree
      {{"usr/bin/HTMLFiles", "usr/bin/web"}, "usr/bin/HTMLFiles"},
      {{}, "usr/share/z7/web"},  // none: where the pages belong, for the message
  };
  for (const Case& one : cases) {
    // The tree is rebuilt for each case so that folders left by one case cannot decide the next.
    fs::remove_all(root_ / "usr");
    fs::create_directories(bin_);
    Folders(one.folders);
    EXPECT_EQ(PageFolderOf(bin_), root_ / one.expected) << one.expected;
  }
}

TEST_F(InstalledLayoutTest, TemplatesAreFoundInTheInstalledTreeFromAnyStartFolder) {
  Folders({"start", "usr/share/z7/Z7Report"});
  // Only the .w30 templates are copied, and only into the installed tree.
  for (const auto& entry : fs::directory_iterator(Z7_REPORTS)) {
    if (entry.path().extension() == ".w30") {
      fs::copy_file(entry.path(), share_ / "Z7Report" / entry.path().filename());
    }
  }
  ToolState state;
  SystemInitialise(state.data());
  RecordingDevices devices;
  for (ReportKind kind : {ReportKind::kCommandLists, ReportKind::kPhoneBook,
                          ReportKind::kExtensionBook, ReportKind::kButtons}) {
    // Neither start nor bin holds a Z7Report folder, so each of the four kinds can only find its
    // template in share_/Z7Report.
    PrintSession session(state, kind, devices, ReportFolders(root_ / "start", bin_));
    PrintOutcome outcome = session.Run(PrintMode::kPdf, 0, {}, SheetDate{2026, 12, 15});
    EXPECT_EQ(outcome.result, kPrintDone) << static_cast<int>(kind) << ": " << outcome.detail;
  }
  // Without the installed templates, the message names the installed folder among those tried.
  fs::remove_all(share_ / "Z7Report");
  PrintSession session(state, ReportKind::kPhoneBook, devices,
                       ReportFolders(root_ / "start", bin_));
  PrintOutcome outcome = session.Run(PrintMode::kPdf, 0, {}, SheetDate{2026, 12, 15});
  EXPECT_EQ(outcome.result, kPrintFailed);
  // The failure detail must list share_/Z7Report among the folders that were searched.
  EXPECT_NE(outcome.detail.find((share_ / "Z7Report").string()), std::string::npos)
      << outcome.detail;
}

}  // namespace
}  // namespace z7
