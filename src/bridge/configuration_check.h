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
// "speed-dial" for the phone book) and what it finds, as the report lists it.
struct CheckRule {
  std::string_view id;
  CheckLevel level;
  std::string_view settings;
  std::string_view summary;
};
std::span<const CheckRule> CheckRules();

// One finding: the setting it is about, as the command line and the pages name it ("0030"
// "101/03", "speed-dial" "0042", "layer" "101/2/05"), and what is wrong.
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

std::string_view LevelName(CheckLevel level);
// "error 0030 101/03 (NAME): phone-book entry 0042 is empty [book-button-empty]", NAME being the
// setting's name (CommandName, CP932; left out with its parentheses when it has none).
std::string FindingLine(const CheckFinding& finding);
// "2 errors, 1 warning"
std::string SummaryLine(const CheckReport& report);
// A JSON array of {"level", "rule", "command", "address", "name", "message"} objects, one a
// finding; UTF-8.
std::string ReportJson(const CheckReport& report);
// The check page's data script: z7Findings (arrays of level, rule, command, address, message)
// and z7CheckSummary.
std::string CheckReportScript(const CheckReport& report);

}  // namespace z7
