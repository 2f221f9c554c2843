// The four data sheets: what each page of a kind shows, taken from the configuration. The command
// lists print the capture of a data-set file per category; the phone book its entries that hold
// a number or a name; the extension phone book its 41 fixed numbers; the button settings the two
// button exports. Every page is cleared, filled and handed to the output in turn. Callers own the
// engine and the StagingTable for the duration (engine thread).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/tool_state.h"
#include "print/page_output.h"
#include "print/report.h"

namespace z7 {

enum class ReportKind {
  kCommandLists = 0,  // データ設定印刷, by category
  kPhoneBook = 1,
  kExtensionBook = 2,
  kButtons = 3,
};

inline constexpr int kAllCategories = -1;  // every category in turn, into one output

struct SheetDate {
  int year = 0, month = 0, day = 0;
};

struct SheetRequest {
  ReportKind kind = ReportKind::kCommandLists;
  int category = 0;  // kind 0 only: 0-11, or kAllCategories
  SheetDate date;
};

// Lines a page holds, and the most pages a run outputs, per kind.
inline constexpr int kCommandLinesPerPage = 160;
inline constexpr int kCommandPageLimit = 2000;
inline constexpr int kPhoneBookLinesPerPage = 40;
inline constexpr int kPhoneBookPageLimit = 250;
inline constexpr int kExtensionLinesPerPage = 41;
inline constexpr int kExtensionPageLimit = 2000;
inline constexpr double kCommandLineFontSize = 9;  // points
// The button sheet's fixed page totals: the whole run, then each of its two sections.
inline constexpr int kButtonSheetPages = 7;
inline constexpr int kOneTouchSheetPages = 2;
inline constexpr int kNandemoSheetPages = 5;

// The template file of a kind, as its CP932 name under the report folder.
std::string_view SheetTemplateName(ReportKind kind);

// The text objects a kind's template must hold (checked before a run begins).
std::vector<std::string> SheetObjectNames(ReportKind kind);

// Fills and outputs every page of the request; `pages` counts the pages output. Stops at the
// first failure of the data or the output and returns it.
PrintStatus FillSheets(ToolState& state, const SheetRequest& request, Report& report,
                       PageOutput& output, int& pages);

// " 2026年12月15日 " as the sheets print it (CP932).
std::string SheetDateText(const SheetDate& date);

}  // namespace z7
