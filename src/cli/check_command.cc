// z7 check: what the configuration (after the --load files) holds that each setting accepted on
// its own but that does not hold together: one line a finding and a summary line, or a JSON
// array with --format json; --rules lists the rules. Exit status 0 when no error was found
// (warnings only is clean), 1 with an error, 2 for a malformed command line.
#include <memory>
#include <string>

#include "bridge/configuration_check.h"
#include "cli/check_gate.h"
#include "cli/subcommands.h"
#include "platform/text.h"

namespace z7::cli {
namespace {

constexpr std::string_view kTextFormat = "text";
constexpr std::string_view kJsonFormat = "json";

}  // namespace

bool PassesWriteCheck(ToolState& state, std::string_view name, bool force, std::ostream& err) {
  CheckReport report = CheckConfiguration(state.engine());
  for (const CheckFinding& finding : report.findings) {
    err << name << ": " << Cp932ToTerminal(FindingLine(finding)) << "\n";
  }
  if (report.errors() == 0) return true;
  if (force) {
    err << name << ": " << SummaryLine(report) << " in the configuration check; writing anyway "
        << "(--force)\n";
    return true;
  }
  err << name << ": nothing written: the configuration check found " << SummaryLine(report)
      << " (z7 check lists them); --force writes anyway\n";
  return false;
}

void AddCheckCommand(CommandLine& command_line) {
  auto format = std::make_shared<std::string>(kTextFormat);
  auto rules = std::make_shared<bool>(false);
  CLI::App* command = command_line.Add(
      "check",
      "Check the configuration (after the --load files) for settings that each were accepted on "
      "their own but do not hold together: phone-book buttons whose entry is empty or not for "
      "that extension, groups without members, dial numbers that begin one another, trunk "
      "groups without a line, LAN addresses outside their network. One line a finding "
      "('error 0030 101/03 (name): message [rule]', the message in Japanese as the check page "
      "and the dialogs give it) and a summary, or a JSON array with --format json. Exit status "
      "0: no error (warnings only is clean), 1: an error was found",
      {"[--format text|json]", "--rules"},
      [format, rules](ToolState& state, std::ostream& out, std::ostream&) {
        if (*rules) {
          for (const CheckRule& rule : CheckRules()) {
            out << rule.id << " " << LevelName(rule.level) << " (" << rule.settings
                << "): " << rule.summary << "\n";
          }
          return kExitSuccess;
        }
        CheckReport report = CheckConfiguration(state.engine());
        if (*format == kJsonFormat) {
          out << ReportJson(report);
        } else {
          for (const CheckFinding& finding : report.findings) {
            out << Cp932ToTerminal(FindingLine(finding)) << "\n";
          }
          out << SummaryLine(report) << "\n";
        }
        return report.errors() == 0 ? kExitSuccess : kExitNoResult;
      });
  command->add_option("--format", *format, "text (one line a finding) or json")
      ->check(CLI::IsMember({std::string(kTextFormat), std::string(kJsonFormat)}))
      ->type_name("FORMAT");
  command->add_flag("--rules", *rules,
                    "list the rules: id, level, the settings each names and what it finds");
}

}  // namespace z7::cli
