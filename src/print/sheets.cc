/*
 * Fills the data-sheet templates page by page from the tool's data and hands each page to a
 * PageOutput. FillSheets picks a path by kind: command lists and button sheets fill the Com lines
 * from a captured or exported table, while the phone and extension books fill named columns
 * through FillBookPages. Every path writes through one PageFiller, which clears the edit layer per
 * page, keeps the first object name the template lacks and then refuses to output, and counts
 * accepted pages. Each path stops at its first failed page or at its page limit.
 */
#include "print/sheets.h"

#include <cstdio>

#include "datafiles/button_files.h"
#include "datafiles/capture.h"
#include "datafiles/phone_book_entry.h"
#include "datafiles/phone_book_file.h"
#include "datafiles/staging.h"
#include "platform/text.h"
#include "print/sheet_categories.h"
#include "texts.h"

namespace z7 {
namespace {

constexpr int kCommandTitleColumns = 4;  // ComTitle1-4: one heading over each column of lines
constexpr size_t kCommandLineBytes = kStagingDisplayBytes;  // display bytes 16-63
// A button line starts at the extension number, after the display's "i92=" or "i14=".
constexpr size_t kButtonLineFrom = 4;
constexpr size_t kButtonLineBytes = 23;

// The numbers the extension sheet lists, in this order: 41 rows, one page.
struct NumberRange {
  int first, last;
};
constexpr NumberRange kExtensionSheetRanges[] = {
    {101, 108}, {601, 616}, {700, 702}, {720, 720}, {725, 725}, {730, 732},
    {750, 750}, {761, 762}, {771, 772}, {781, 782}, {831, 832},
};

// A column of line objects (base name, numbered from 1 per page) and its heading object.
struct Column {
  std::string_view line_base;
  std::string_view title_object;
  std::string_view title;
};
// Order matters: SpeedDialLine returns its values in this column order, matched by index in
// FillBookPages.
const Column kPhoneBookColumns[] = {
    {"Short", "ShortTitle", texts::kPhoneBookShortTitle},
    {"TelNO", "TelNOTitle", texts::kPhoneBookNumberTitle},
    {"Kanji", "KanjiTitle", texts::kPhoneBookNameTitle},
    {"Kana", "KanaTitle", texts::kPhoneBookReadingTitle},
    {"Use", "UseTitle", texts::kPhoneBookUseTitle},
    {"Tan_grp", "Tan_grpTitle", texts::kPhoneBookGroupTitle},
    {"Gai_grp", "Gai_grpTitle", texts::kPhoneBookTrunkTitle},
};
// ExtensionLine returns its values in this order.
const Column kExtensionColumns[] = {
    {"Short", "ShortTitle", texts::kExtensionPositionTitle},
    {"NaiNo", "NaiNoTitle", texts::kExtensionNumberTitle},
    {"NaiName", "NaiNameTitle", texts::kExtensionNameTitle},
    {"NaiYomi", "NaiYomiTitle", texts::kExtensionReadingTitle},
};

// Zero-pads to width digits: Decimal(7, 2) gives "07", width 0 leaves the number unpadded; 16
// bytes hold any int.
std::string Decimal(int value, int width = 0) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

std::string LineName(std::string_view base, int line) {
  return std::string(base) + std::to_string(line);
}

// " 3／27 ": the page and the page total of the run.
std::string RunPageText(int page, int total) {
  return " " + Decimal(page) + std::string(texts::kPageSeparator) + Decimal(total) + " ";
}

// Clears, fills and outputs pages; the first object the template lacks ends the run.
class PageFiller {
 public:
  // pages is the caller's counter, updated in place, so it holds the pages output even when the
  // run fails later.
  PageFiller(Report& report, PageOutput& output, int& pages)
      : report_(report), output_(output), pages_(pages) {}

  void StartPage() { report_.ClearLayer(kEditLayer); }
  // A missing object does not stop filling the page; it is kept and reported by the next Output.
  void Set(std::string_view name, std::string_view cp932) {
    if (!report_.SetText(name, cp932)) Missing(name);
  }
  void SetFontSize(std::string_view name, double points) {
    if (!report_.SetFontSize(name, points)) Missing(name);
  }
  PrintStatus Output() {
    // Once a Set finds a missing object, every later Output returns that failure without sending
    // the page; only the first missing name is kept.
    if (!status_.ok()) return status_;
    PrintStatus status = output_.AddPage(report_);
    if (status.ok()) ++pages_;
    return status;
  }

 private:
  void Missing(std::string_view name) {
    if (status_.ok()) {
      status_ = PrintStatus::Failed(PrintError::kFailed,
                                    "the template has no text object " + std::string(name));
    }
  }

  Report& report_;
  PageOutput& output_;
  int& pages_;
  PrintStatus status_;
};

PrintStatus TooManyPages(int limit) {
  return PrintStatus::Failed(PrintError::kFailed,
                             "the sheet would need more than " + std::to_string(limit) + " pages");
}

// A command line: the captured display from its start up to the first blank.
std::string_view CommandLineText(const StagingRow& row) {
  // The line ends at the first blank byte, so text after an embedded blank is dropped; with no
  // blank the whole field is used.
  std::string_view display = StagingField(row, kStagingDisplayOffset, kCommandLineBytes);
  return display.substr(0, display.find(kStagingBlank));
}

// Headings every command-style page carries: the title, the same heading over each of the four
// columns, and the date.
void SetCommandHeadings(PageFiller& filler, std::string_view title, const std::string& date) {
  filler.Set("TitleMain", title);
  for (int column = 1; column <= kCommandTitleColumns; ++column) {
    filler.Set(LineName("ComTitle", column), texts::kSheetCommandTitle);
  }
  filler.Set("Date", date);
}

PrintStatus FillCommandCategory(ToolState& state, int category, const std::string& date,
                                PageFiller& filler) {
  const SheetCategory& sheet = kSheetCategories[category];
  // The capture fills the staging table the loop reads; a failure ends the run before any page of
  // this category.
  if (!CaptureCommandTable(state, category)) {
    return PrintStatus::Failed(
        PrintError::kFailed,
        "the records of " + std::string(sheet.file_name) + " could not be captured (busy)");
  }
  const auto& table = state.data().staging_table;
  int row = 0;
  // A page starts only while a row remains before the end marker, so an empty capture prints no
  // page for the category.
  for (int page = 1; row < kStagingRows && !IsEndOfStaging(table[row]); ++page) {
    // The limit applies per category, since page restarts at 1 for each.
    if (page > kCommandPageLimit) return TooManyPages(kCommandPageLimit);
    filler.StartPage();
    SetCommandHeadings(filler, sheet.name, date);
    filler.Set("PageNO", RunPageText(page, sheet.page_total));
    for (int line = 1;
         line <= kCommandLinesPerPage && row < kStagingRows && !IsEndOfStaging(table[row]);
         ++line, ++row) {
      std::string name = LineName("Com", line);
      filler.Set(name, CommandLineText(table[row]));
      // The size is set only on filled lines; ClearLayer at the next page restores template sizes
      // on lines left empty.
      filler.SetFontSize(name, kCommandLineFontSize);
    }
    PrintStatus status = filler.Output();
    if (!status.ok()) return status;
  }
  return {};
}

PrintStatus FillCommandLists(ToolState& state, int category, const std::string& date,
                             PageFiller& filler) {
  // kAllCategories prints every category in turn; any other value outside 0-11 is refused before
  // any capture.
  if (category != kAllCategories && (category < 0 || category >= kSheetCategoryCount)) {
    return PrintStatus::Failed(PrintError::kFailed,
                               "no category " + std::to_string(category) + " (0-11)");
  }
  for (int c = 0; c < kSheetCategoryCount; ++c) {
    if (category != kAllCategories && c != category) continue;
    PrintStatus status = FillCommandCategory(state, c, date, filler);
    if (!status.ok()) return status;
  }
  return {};
}

// The rows of the phone book that hold a telephone number or a name, in number order.
std::vector<int> SpeedDialRowsWithData(const SystemData& data) {
  std::vector<int> rows;
  for (int n = 0; n < kSpeedDialEntries; ++n) {
    const uint8_t* row = data.staging_table[n];
    // A blank first byte ends the scan; rows with neither number nor name are skipped without
    // ending it.
    if (row[0] == kStagingBlank) break;
    if (!FieldText(row + kRowTelephoneAt, kNumberCharacters).empty() ||
        !FieldText(row + kRowNameAt, kEntryTextLimit).empty()) {
      rows.push_back(n);
    }
  }
  return rows;
}

// The values of one phone-book row in the order of kPhoneBookColumns.
std::vector<std::string_view> SpeedDialLine(const uint8_t* row) {
  // The export writes the trunk digit right after the group's last character.
  std::string_view group_and_trunk = FieldText(row + kRowGroupAt, kEntryGroupCharacters + 1);
  // The last byte of the field is the trunk digit: "AB3" gives group "AB" and trunk "3"; an empty
  // field gives two empty values.
  size_t group_length = group_and_trunk.empty() ? 0 : group_and_trunk.size() - 1;
  return {FieldText(row + kRowNumberAt, 4),
          FieldText(row + kRowTelephoneAt, kNumberCharacters),
          FieldText(row + kRowNameAt, kEntryTextLimit),
          FieldText(row + kRowReadingAt, kEntryTextLimit),
          FieldText(row + kRowUseAt, kEntryUseDigits),
          group_and_trunk.substr(0, group_length),
          group_and_trunk.substr(group_length)};
}

std::vector<std::string_view> ExtensionLine(const uint8_t* row) {
  // Only the position text before its first space is printed.
  std::string_view position = FieldText(row + kRowPositionAt, 3);
  return {position.substr(0, position.find(' ')), FieldText(row + kRowExtensionAt, 4),
          FieldText(row + kRowExtensionNameAt, kRowExtensionReadingAt - 1 - kRowExtensionNameAt),
          FieldText(row + kRowExtensionReadingAt, 10)};
}

// Pages of `per_page` lines over the given rows; at least one page, so an empty book still
// prints its headings. `page_limit` pages at most.
template <size_t N, typename LineOf>
PrintStatus FillBookPages(const SystemData& data, const std::vector<int>& rows,
                          std::string_view title, const Column (&columns)[N], int per_page,
                          int page_limit, const std::string& date, LineOf line_of,
                          PageFiller& filler) {
  size_t next = 0;
  int page = 0;
  do {
    // The limit is checked before a page starts, so page_limit pages print and the next one fails
    // the run with nothing more output.
    if (++page > page_limit) return TooManyPages(page_limit);
    filler.StartPage();
    filler.Set("TitleMain", title);
    for (const Column& column : columns) filler.Set(column.title_object, column.title);
    filler.Set("Date", date);
    filler.Set("PageNO", "page " + Decimal(page, 3));
    for (int line = 1; line <= per_page && next < rows.size(); ++line, ++next) {
      // values is indexed by column, so line_of must return at least N values in the order of
      // columns.
      std::vector<std::string_view> values = line_of(data.staging_table[rows[next]]);
      for (size_t c = 0; c < N; ++c) filler.Set(LineName(columns[c].line_base, line), values[c]);
    }
    PrintStatus status = filler.Output();
    if (!status.ok()) return status;
  } while (next < rows.size());
  return {};
}

const std::vector<int>& ExtensionSheetNumbers() {
  // Built once on first call; its order is the order handed to the export and the row order of the
  // sheet.
  static const std::vector<int> numbers = [] {
    std::vector<int> list;
    for (const NumberRange& range : kExtensionSheetRanges) {
      for (int n = range.first; n <= range.last; ++n) list.push_back(n);
    }
    return list;
  }();
  return numbers;
}

// A button line: the exported display from the extension number on (extension, button, "-" and
// the label), at most 23 bytes, never ending inside a double-byte character, without its
// trailing blanks.
std::string_view ButtonLineText(const uint8_t* row) {
  std::string_view display(reinterpret_cast<const char*>(row) + kExportDisplayAt + kButtonLineFrom,
                           kButtonLineBytes);
  // Steps over whole characters, a CP932 lead byte taking two, and stops before one that would
  // pass 23 bytes: a lead byte at offset 22 is dropped with its trail byte.
  size_t end = 0;
  while (end < display.size()) {
    size_t width = IsCp932LeadByte(display[end]) ? 2 : 1;
    if (end + width > display.size()) break;
    end += width;
  }
  display = display.substr(0, end);
  // An all-space line becomes empty.
  size_t last = display.find_last_not_of(' ');
  return display.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

PrintStatus FillButtons(ToolState& state, const std::string& date, PageFiller& filler) {
  struct Section {
    int code;
    std::string_view title;
    int page_total;
  };
  const Section sections[] = {
      {kOneTouchSection, texts::kOneTouchSheetTitle, kOneTouchSheetPages},
      {kNandemoSection, texts::kNandemoSheetTitle, kNandemoSheetPages},
  };
  // running_page counts across both sections for PageNO and the page limit, while page restarts
  // per section for ComPageNO.
  int running_page = 0;
  for (const Section& section : sections) {
    // Each export rewrites button_export_table, so a section is printed before the next export.
    if (ExportButtons(state.data(), section.code) != kExportDone) {
      return PrintStatus::Failed(PrintError::kFailed, "the button export of section " +
                                                          std::to_string(section.code) + " failed");
    }
    const auto& table = state.data().button_export_table;
    int row = 0;
    for (int page = 1; row < kButtonExportRows && !IsExportEnd(table[row]); ++page) {
      if (++running_page > kCommandPageLimit) return TooManyPages(kCommandPageLimit);
      filler.StartPage();
      SetCommandHeadings(filler, section.title, date);
      // After three pages of the first section, page 2 of the second shows running page 5 over
      // kButtonSheetPages and "page 02" over that section's total.
      filler.Set("PageNO", RunPageText(running_page, kButtonSheetPages));
      filler.Set("ComPageNO", "page " + Decimal(page, 2) + std::string(texts::kPageSeparator) +
                                  Decimal(section.page_total, 2));
      for (int line = 1;
           line <= kCommandLinesPerPage && row < kButtonExportRows && !IsExportEnd(table[row]);
           ++line, ++row) {
        filler.Set(LineName("Com", line), ButtonLineText(table[row]));
      }
      PrintStatus status = filler.Output();
      if (!status.ok()) return status;
    }
  }
  return {};
}

}  // namespace

// Year padded to four digits, month and day to two, each followed by its date word, with one space
// at either end.
std::string SheetDateText(const SheetDate& date) {
  return " " + Decimal(date.year, 4) + std::string(texts::kDateYear) + Decimal(date.month, 2) +
         std::string(texts::kDateMonth) + Decimal(date.day, 2) + std::string(texts::kDateDay) + " ";
}

std::string_view SheetTemplateName(ReportKind kind) {
  switch (kind) {
    case ReportKind::kPhoneBook:
      return texts::kPhoneBookSheetTemplate;
    case ReportKind::kExtensionBook:
      return texts::kExtensionSheetTemplate;
    case ReportKind::kCommandLists:
    case ReportKind::kButtons:
      break;
  }
  return texts::kCommandSheetTemplate;
}

std::vector<std::string> SheetObjectNames(ReportKind kind) {
  std::vector<std::string> names = {"TitleMain", "Date", "PageNO"};
  // Each column adds its heading object, then its line objects numbered 1 to lines.
  auto add_columns = [&names](const auto& columns, int lines) {
    for (const Column& column : columns) {
      names.emplace_back(column.title_object);
      for (int line = 1; line <= lines; ++line) names.push_back(LineName(column.line_base, line));
    }
  };
  switch (kind) {
    // Button sheets need every command-list object plus ComPageNO, hence the fall-through.
    case ReportKind::kButtons:
      names.emplace_back("ComPageNO");
      [[fallthrough]];
    case ReportKind::kCommandLists:
      for (int c = 1; c <= kCommandTitleColumns; ++c) names.push_back(LineName("ComTitle", c));
      for (int line = 1; line <= kCommandLinesPerPage; ++line) {
        names.push_back(LineName("Com", line));
      }
      break;
    case ReportKind::kPhoneBook:
      add_columns(kPhoneBookColumns, kPhoneBookLinesPerPage);
      break;
    case ReportKind::kExtensionBook:
      add_columns(kExtensionColumns, kExtensionLinesPerPage);
      break;
  }
  return names;
}

PrintStatus FillSheets(ToolState& state, const SheetRequest& request, Report& report,
                       PageOutput& output, int& pages) {
  // Reset here and then counted by the filler, so on failure it holds the pages already output.
  pages = 0;
  PageFiller filler(report, output, pages);
  std::string date = SheetDateText(request.date);
  switch (request.kind) {
    case ReportKind::kCommandLists:
      return FillCommandLists(state, request.category, date, filler);
    case ReportKind::kPhoneBook: {
      // The export must run first: it fills the staging table that the row scan reads.
      ExportSpeedDial(state.data());
      std::vector<int> rows = SpeedDialRowsWithData(state.data());
      return FillBookPages(state.data(), rows, texts::kPhoneBookTitle, kPhoneBookColumns,
                           kPhoneBookLinesPerPage, kPhoneBookPageLimit, date, SpeedDialLine,
                           filler);
    }
    case ReportKind::kExtensionBook: {
      const std::vector<int>& numbers = ExtensionSheetNumbers();
      ExportExtensionNumbers(state.engine(), numbers);
      std::vector<int> rows;
      // One row per listed number, positions 0 to numbers.size()-1, with no filtering of empty
      // rows.
      for (size_t i = 0; i < numbers.size(); ++i) rows.push_back(static_cast<int>(i));
      return FillBookPages(state.data(), rows, texts::kExtensionBookTitle, kExtensionColumns,
                           kExtensionLinesPerPage, kExtensionPageLimit, date, ExtensionLine,
                           filler);
    }
    case ReportKind::kButtons:
      return FillButtons(state, date, filler);
  }
  return PrintStatus::Failed(PrintError::kFailed, "unknown sheet kind");
}

}  // namespace z7
