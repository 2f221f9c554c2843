// The configuration check: what each setting accepted on its own but that does not hold together
// (a phone-book button whose entry is empty or is not for that extension, a dial number that
// another number begins, a trunk group without a line, a LAN address outside its network, ...).
// It reads the image as the pages and files see it (the stores of the command groups, the
// button tables, the phone book and, for outside lines, the settings' shows on the page
// terminal) and changes no setting; one caller at a time, as for the engine. The command line,
// the browser editor and the dialogs show the same report.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/program_engine.h"

namespace z7 {

enum class CheckLevel { kError, kWarning };

// One rule of the check: its id, its level, the settings it names (command numbers, and
// "speed-dial" for the phone book) and what it finds, as z7 check --rules lists it (English, as
// the command line's own help is).
struct CheckRule {
  std::string_view id;
  CheckLevel level;
  std::string_view settings;
  std::string_view summary;
};
std::span<const CheckRule> CheckRules();

// One finding: the setting it is about, as the command line and the pages name it ("0030"
// "101/03", "speed-dial" "0042", "layer" "101/2/05"), and what is wrong in the installer's words
// (CP932, data/texts.txt): the entry, extension or address, the value, what to change. The level
// and the rule id are for machines and stay as they are.
struct CheckFinding {
  CheckLevel level = CheckLevel::kError;
  std::string rule;
  std::string command;
  std::string address;
  std::string message;
};

struct CheckReport {
  std::vector<CheckFinding> findings;  // in rule order, then in the order of the settings
  int errors() const;
  int warnings() const;
};

// Runs every rule on the image the engine works on.
CheckReport CheckConfiguration(ProgramEngine& engine);

// "error" or "warning", as the command line's lines and the JSON give the level.
std::string_view LevelName(CheckLevel level);
// "エラー" or "警告" (CP932), as the dialogs and the check page show it.
std::string_view LevelWord(CheckLevel level);
// The command line's line, CP932 like the message it holds: "error 0030 101/03 (NAME): MESSAGE
// [book-button-empty]", NAME being the setting's name (CommandName; left out with its
// parentheses when it has none).
std::string FindingLine(const CheckFinding& finding);
// The dialog's line, CP932: "エラー 0030 101/03 (NAME): MESSAGE", without the rule id.
std::string DialogFindingLine(const CheckFinding& finding);
// "2 errors, 1 warning", for the command line.
std::string SummaryLine(const CheckReport& report);
// "エラー 2 件、警告 1 件" (CP932), for the dialog and the check page.
std::string DialogSummaryLine(const CheckReport& report);
// A JSON array of {"level", "rule", "command", "address", "name", "message"} objects, one a
// finding; UTF-8 (the name and the message converted from CP932).
std::string ReportJson(const CheckReport& report);
// The check page's data script (CP932): z7Findings (arrays of level, rule, command, address,
// message, the setting's name and the level's word) and z7CheckSummary (DialogSummaryLine).
std::string CheckReportScript(const CheckReport& report);

}  // namespace z7
