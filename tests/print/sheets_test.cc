// The page filling of the four sheets, recorded by object name: the page texts and their formats,
// the fixed page totals of the command lists, the lines and cuts from the exports, and the paging
// of the phone books (entries without number and name left out; 41 entries make two pages).
#include "print/sheets.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/tool_state.h"
#include "datafiles/capture.h"
#include "datafiles/phone_book_file.h"
#include "datafiles/staging.h"
#include "engine/system_initialise.h"
#include "platform/text.h"
#include "print/recording_output.h"
#include "print/sheet_categories.h"
#include "texts.h"

namespace z7 {
namespace {

// Work files are read as CP932 bytes, so test lines written in UTF-8 are converted before they are
// loaded.
std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8).value(); }

// A fixed date, so the printed Date text is the same on every run.
const SheetDate kDate{2026, 3, 5};

class SheetsTest : public ::testing::Test {
 protected:
  // Every test starts from freshly initialised tool data. Tests that fill more than once in a
  // single test reset the data themselves.
  void SetUp() override { SystemInitialise(state_.data()); }

  // Fills the kind's pages into a recorder, with the shipped template of the kind.
  PrintStatus Fill(ReportKind kind, int category = 0) {
    ReportTemplate layout;
    std::string error;
    EXPECT_TRUE(LoadReportTemplate(
        std::filesystem::path(Z7_REPORTS) / Cp932ToUtf8(SheetTemplateName(kind)), layout, error))
        << error;
    // The Report takes the parsed layout by move, and layout() then reads it back for the
    // recorder.
    Report report(std::move(layout));
    report.SetLayerVisible(kEditLayer, true);
    // The recorder has to be begun with the layout before FillSheets writes pages into it. pages_
    // receives the number of pages filled.
    output_.Begin(report.layout());
    return FillSheets(state_, {kind, category, kDate}, report, output_, pages_);
  }

  // Loads phone-book lines "number,telephone,name,reading,use,group,trunk" (UTF-8).
  void LoadPhoneBook(const std::vector<std::string>& lines, PhoneBookKind kind) {
    // The header line is chosen by the book kind, and every line ends in CRLF, like the work files
    // the reader expects.
    std::string csv = std::string(kind == PhoneBookKind::kSpeedDial ? texts::kSpeedDialHeader
                                                                    : texts::kExtensionHeader) +
                      "\r\n";
    for (const std::string& line : lines) csv += Sjis(line) + "\r\n";
    PhoneBookLoad load = ReadWorkFile(state_, kind, csv, false);
    // The streamed notes[0] is evaluated only when the expectation fails, that is, only when notes
    // is not empty.
    EXPECT_TRUE(load.notes.empty()) << load.notes[0];
  }

  std::string Text(int page, const std::string& name) {
    const auto& texts = output_.pages.at(page).texts;
    auto found = texts.find(name);
    // An absent object and an empty text both come back as "", so callers cannot tell them apart.
    // An out-of-range page throws from at().
    return found == texts.end() ? "" : Cp932ToUtf8(found->second);
  }
  int LinesOn(int page, const std::string& base) {
    int lines = 0;
    while (output_.pages.at(page).texts.count(base + std::to_string(lines + 1)) > 0) ++lines;
    return lines;
  }

  ToolState state_;
  RecordingOutput output_;
  int pages_ = 0;
};

TEST_F(SheetsTest, CategoryThreeShowsPageOneOfTwentySevenWithItsHeadings) {
  // Category 3 holds 4164 records at 160 lines a page, so it needs 27 pages.
  ASSERT_TRUE(Fill(ReportKind::kCommandLists, 3).ok());
  ASSERT_EQ(pages_, 27);
  ASSERT_EQ(output_.pages.size(), 27u);
  EXPECT_EQ(Text(0, "TitleMain"), "外線着信系コマンド");
  EXPECT_EQ(Text(0, "PageNO"), " 1／27 ");
  EXPECT_EQ(Text(26, "PageNO"), " 27／27 ");
  // The Date text comes from kDate with two-digit month and day.
  EXPECT_EQ(Text(0, "Date"), " 2026年03月05日 ");
  for (int column = 1; column <= 4; ++column) {
    EXPECT_EQ(Text(0, "ComTitle" + std::to_string(column)), " コマンド ");
  }
  // Command lists have no section paging, so ComPageNO is absent, or empty.
  EXPECT_EQ(Text(0, "ComPageNO"), "");
  EXPECT_EQ(LinesOn(0, "Com"), 160);
  EXPECT_EQ(output_.pages[0].font_sizes.at("Com1"), 9);
  // 4164 records: 26 full pages and 4 lines on the last.
  EXPECT_EQ(LinesOn(26, "Com"), 4164 - 26 * 160);
}

TEST_F(SheetsTest, CommandLineIsTheCapturedDisplayUpToItsFirstBlank) {
  // Running this command changes a record before the fill, so the printed second line shows the
  // engine's own display after the change.
  ASSERT_TRUE(state_.engine().RunCommandString(1, "*00011123#"));
  ASSERT_TRUE(Fill(ReportKind::kCommandLists, 0).ok());
  // The records in capture order, each line the display as the engine showed it.
  ASSERT_TRUE(CaptureCommandTable(state_, 0));
  for (int line = 1; line <= 160; ++line) {
    std::string_view display = StagingField(state_.data().staging_table[line - 1],
                                            kStagingDisplayOffset, kStagingDisplayBytes);
    // The expected text is the display up to its first blank; when the display has no blank, find
    // gives npos and substr keeps the whole field.
    EXPECT_EQ(Text(0, "Com" + std::to_string(line)), display.substr(0, display.find(' ')))
        << "line " << line;
  }
  EXPECT_EQ(Text(0, "Com2"), "0001=1-123c");
}

TEST_F(SheetsTest, EveryCategoryPrintsItsFixedPageTotal) {
  // kAllCategories fills every category one after another into a single run of pages.
  ASSERT_TRUE(Fill(ReportKind::kCommandLists, kAllCategories).ok());
  int page = 0;
  for (const SheetCategory& category : kSheetCategories) {
    SCOPED_TRACE(Cp932ToUtf8(category.name));
    ASSERT_LT(page, pages_);
    EXPECT_EQ(Text(page, "TitleMain"), Cp932ToUtf8(category.name));
    EXPECT_EQ(Text(page, "PageNO"), " 1／" + std::to_string(category.page_total) + " ");
    // No category's records leave a page without lines.
    int last = page;
    while (last + 1 < pages_ && Text(last + 1, "TitleMain") == Text(page, "TitleMain")) ++last;
    EXPECT_GT(LinesOn(last, "Com"), 0);
    page = last + 1;
  }
  // After the walk has passed every category, no page may be left over.
  EXPECT_EQ(page, pages_);
}

TEST_F(SheetsTest, UnknownCategoryFailsWithoutOutput) {
  // The known categories are 0 to 11, so 12 is refused before any page is begun, and the detail
  // names the valid range.
  PrintStatus status = Fill(ReportKind::kCommandLists, 12);
  EXPECT_EQ(status.error, PrintError::kFailed);
  EXPECT_EQ(status.detail, "no category 12 (0-11)");
  EXPECT_TRUE(output_.pages.empty());
}

TEST_F(SheetsTest, PhoneBookPagesHoldFortyEntriesThatHaveANumberOrAName) {
  struct Case {
    int entries;
    std::vector<int> lines_per_page;
  } cases[] = {{0, {0}}, {1, {1}}, {40, {40}}, {41, {40, 1}}, {81, {40, 40, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    // SetUp runs once per test, not once per case, so each case resets the data and the recorder
    // itself.
    SystemInitialise(state_.data());
    output_ = RecordingOutput();
    std::vector<std::string> lines;
    for (int n = 0; n < c.entries; ++n) {
      // Every second entry in number order; the ones between them stay empty.
      lines.push_back(std::to_string(2 * n + 1) + ",03" + std::to_string(1000 + n) + ",,,1,01,0");
    }
    LoadPhoneBook(lines, PhoneBookKind::kSpeedDial);
    ASSERT_TRUE(Fill(ReportKind::kPhoneBook).ok());
    ASSERT_EQ(output_.pages.size(), c.lines_per_page.size());
    for (size_t page = 0; page < c.lines_per_page.size(); ++page) {
      EXPECT_EQ(LinesOn(page, "Short"), c.lines_per_page[page]) << "page " << page + 1;
      EXPECT_EQ(Text(page, "TitleMain"), "電話帳");
      EXPECT_EQ(Text(page, "PageNO"), "page 00" + std::to_string(page + 1));
    }
    if (c.entries == 41) {
      // The 41st entry has number 2*40+1 = 81, printed as four zero-padded digits.
      EXPECT_EQ(Text(1, "Short1"), "0081");
    }
  }
}

TEST_F(SheetsTest, PhoneBookLineShowsEveryFieldOfItsEntry) {
  LoadPhoneBook({"0,,,,0,01,0", "5,,山田太郎,,0,01,0", "7,,,ﾖﾐﾀﾞｹ,0,01,0",
                 "12,0312345678,鈴木商店,ｽｽﾞｷｼｮｳﾃﾝ,3,05,2"},
                PhoneBookKind::kSpeedDial);
  ASSERT_TRUE(Fill(ReportKind::kPhoneBook).ok());
  ASSERT_EQ(output_.pages.size(), 1u);
  EXPECT_EQ(LinesOn(0, "Short"), 2);  // entry 7 has neither number nor name
  struct Expected {
    std::string name, text;
  } expected[] = {
      {"Short1", "0005"},           {"TelNO1", ""},
      {"Kanji1", "山田太郎"},       {"Short2", "0012"},
      {"TelNO2", "0312345678"},     {"Kanji2", "鈴木商店"},
      {"Kana2", "ｽｽﾞｷｼｮｳﾃﾝ"},       {"Use2", "3"},
      {"Tan_grp2", "05"},           {"Gai_grp2", "2"},
      {"ShortTitle", "   短縮   "}, {"TelNOTitle", " 電話番号 "},
      {"KanjiTitle", " 名前 "},     {"KanaTitle", " ヨミガナ "},
      {"UseTitle", " 用途 "},       {"Tan_grpTitle", " 短縮Ｇ "},
      {"Gai_grpTitle", " 外線Ｇ "}, {"Date", " 2026年03月05日 "},
  };
  for (const Expected& e : expected) EXPECT_EQ(Text(0, e.name), e.text) << e.name;
}

TEST_F(SheetsTest, ExtensionSheetListsItsFortyOneNumbersOnOnePage) {
  // Only positions 101 and 832 get entries, yet all 41 lines print. The first and last lines carry
  // the loaded names, and the lines between show only their position.
  LoadPhoneBook({"101,101,受付,ｳｹﾂｹ", "832,,倉庫,ｿｳｺ"}, PhoneBookKind::kExtensions);
  ASSERT_TRUE(Fill(ReportKind::kExtensionBook).ok());
  ASSERT_EQ(output_.pages.size(), 1u);
  EXPECT_EQ(LinesOn(0, "Short"), 41);
  struct Expected {
    std::string name, text;
  } expected[] = {
      {"TitleMain", "内線電話帳"},
      {"PageNO", "page 001"},
      {"ShortTitle", "  収容位置  "},
      {"NaiNoTitle", " 内線番号 "},
      {"NaiNameTitle", " 内線名称 "},
      {"NaiYomiTitle", " ヨミガナ "},
      {"Short1", "101"},
      {"NaiNo1", "101"},
      {"NaiName1", "受付"},
      {"NaiYomi1", "ｳｹﾂｹ"},
      {"Short8", "108"},
      {"Short9", "601"},
      {"Short25", "700"},
      {"Short28", "720"},
      {"Short41", "832"},
      {"NaiName41", "倉庫"},
      {"NaiYomi41", "ｿｳｺ"},
  };
  for (const Expected& e : expected) EXPECT_EQ(Text(0, e.name), e.text) << e.name;
}

TEST_F(SheetsTest, OutputFailureEndsTheRunAtThatPage) {
  // The recorder is set to fail at page 2, so a category that needs 27 pages has to stop early and
  // report kFailed.
  output_.fail_at_page = 2;
  PrintStatus status = Fill(ReportKind::kCommandLists, 3);
  EXPECT_EQ(status.error, PrintError::kFailed);
  EXPECT_EQ(pages_, 2);
}

TEST_F(SheetsTest, TemplateWithoutALineObjectFailsNamingIt) {
  ReportTemplate layout;
  std::string error;
  // The Com lines stop at 100 objects, while category 3 puts 160 lines on a page. The shortfall is
  // reported as the first missing name before any page is filled.
  ASSERT_TRUE(ParseReportTemplate(
      "z7report 1\npage A4 landscape\nfont F\ntext TitleMain x=0 y=0 w=9 h=9 size=9\n"
      "text Date x=0 y=0 w=9 h=9 size=9\ntext PageNO x=0 y=0 w=9 h=9 size=9\n"
      "lines ComTitle count=4 x=0 y=0 w=9 h=1 dy=1 size=9\n"
      "lines Com count=100 x=0 y=0 w=9 h=1 dy=1 size=9\n",
      layout, error))
      << error;
  Report report(std::move(layout));
  PrintStatus status =
      FillSheets(state_, {ReportKind::kCommandLists, 3, kDate}, report, output_, pages_);
  EXPECT_EQ(status.error, PrintError::kFailed);
  EXPECT_EQ(status.detail, "the template has no text object Com101");
  EXPECT_EQ(pages_, 0);
}

TEST_F(SheetsTest, ButtonSheetHasTwoSectionsOfTwoAndFivePagesInSevenInAll) {
  ASSERT_TRUE(Fill(ReportKind::kButtons).ok());
  // Section one has 216 lines (160 + 56 on two pages), and section two has 768 (4*160 + 128 on
  // five), making seven pages with PageNO counted across both sections.
  ASSERT_EQ(output_.pages.size(), 7u);
  struct Expected {
    std::string title, page, section_page;
    int lines;
    std::string first_line_start;
  } expected[] = {
      {"ワンタッチ・内線ワンタッチ・ボックスボタン設定", " 1／7 ", "page 01／02", 160, "101#01-"},
      {"ワンタッチ・内線ワンタッチ・ボックスボタン設定", " 2／7 ", "page 02／02", 216 - 160,
       "105#17-"},
      {"なんでもワンタッチボタン設定", " 3／7 ", "page 01／05", 160, "101#11-"},
      {"なんでもワンタッチボタン設定", " 7／7 ", "page 05／05", 768 - 4 * 160, "106#11-"},
  };
  const int pages[] = {0, 1, 2, 6};
  for (size_t i = 0; i < std::size(pages); ++i) {
    const Expected& e = expected[i];
    int page = pages[i];
    SCOPED_TRACE(page + 1);
    EXPECT_EQ(Text(page, "TitleMain"), e.title);
    EXPECT_EQ(Text(page, "PageNO"), e.page);
    EXPECT_EQ(Text(page, "ComPageNO"), e.section_page);
    EXPECT_EQ(Text(page, "ComTitle1"), " コマンド ");
    EXPECT_EQ(LinesOn(page, "Com"), e.lines);
    // rfind with position 0 can match only at the start, so this checks that Com1 begins with the
    // expected prefix.
    EXPECT_EQ(Text(page, "Com1").rfind(e.first_line_start, 0), 0u) << Text(page, "Com1");
    for (int line = 1; line <= e.lines; ++line) {
      std::string cp932 = output_.pages[page].texts.at("Com" + std::to_string(line));
      // Each line is checked in its CP932 bytes: at most 23 bytes, and no trailing blank.
      EXPECT_LE(cp932.size(), 23u);
      EXPECT_NE(cp932.back(), ' ');
    }
  }
}

}  // namespace
}  // namespace z7
