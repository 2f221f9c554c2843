/*
 * Turns one command string into the ordered steps the data-set reader carries out for it.
 * PlanFileCommand fills the empty value, takes the command number and parameter digits, and picks
 * the first rule whose number, digit pattern and minimum length all fit. It then expands that
 * rule's plan into FileSteps, or gives a single run step when no rule fits. The helpers match
 * digit patterns, format per-extension commands and bring the group-digit commands of 120 and 121
 * into one form.
 */
#include "datafiles/file_command_plan.h"

#include <cstdio>

#include "datafiles/command_string.h"

namespace z7 {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `digits` start with `pattern`, where "?" stands for any digit.
bool StartsWithPattern(std::string_view digits, std::string_view pattern) {
  // A pattern longer than the digits never matches, and an empty pattern matches any digits.
  if (digits.size() < pattern.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != digits[i]) return false;
  }
  return true;
}

bool Matches(const FilePlanRule& rule, std::string_view command, std::string_view number,
             std::string_view digits) {
  return rule.number == number && StartsWithPattern(digits, rule.digits) &&
         command.size() > rule.head;
}

std::string FormatCommand(std::string_view format, int extension) {
  char text[32];
  // The rule text takes the extension through its %03d, so extension 7 is written "007"; snprintf
  // cuts anything past 31 characters.
  std::snprintf(text, sizeof text, std::string(format).c_str(), extension);
  return text;
}

// The class (120) or extension (121) commands, in any of the forms an item gives: first field,
// "#" or a last field, one digit. Returns them in the one form "*120" + first + ("#" or last) +
// digit + "#", or "" when the command is none of these.
std::string ClassValueCommand(std::string_view command, std::string_view number) {
  // Classes take two-digit fields and extensions three-digit fields.
  size_t width = number == "120" ? 2 : 3;
  size_t first_start = kCommandNumberStart + number.size();
  // The smallest command holds the first field, "#" or a last field, and the digit; the closing
  // "#" is left out of `rest`.
  if (command.size() < first_start + width + 2 || command.back() != '#') return {};
  std::string_view rest = command.substr(first_start, command.size() - 1 - first_start);
  std::string_view first = rest.substr(0, width);
  std::string_view tail = rest.substr(width);
  std::string_view last;
  // For 120, rest "05#3" gives first "05" and tail "3", normalized "*12005#3#"; rest "05093" gives
  // last "09" and tail "3", normalized "*12005093#".
  if (!tail.empty() && tail[0] == '#') {
    tail.remove_prefix(1);
  } else if (tail.size() == width + 1) {
    last = tail.substr(0, width);
    tail.remove_prefix(width);
  }
  for (char c : std::string(first) + std::string(last) + std::string(tail)) {
    if (!IsDigit(c)) return {};
  }
  // Any other shape ends here with a tail longer than one digit, and the command counts as none of
  // these.
  if (tail.size() != 1) return {};
  std::string normalized = "*" + std::string(number) + std::string(first);
  normalized += last.empty() ? std::string("#") : std::string(last);
  normalized += std::string(tail) + "#";
  return normalized;
}

}  // namespace

std::vector<FileStep> PlanFileCommand(std::string_view command_text) {
  const std::string command = FillEmptyValue(command_text);
  const std::string_view number = CommandNumberOf(command);
  const std::string digits = ParameterDigits(command, number);
  std::vector<FileStep> steps;
  auto add = [&](FileStepKind kind, std::string text) { steps.push_back({kind, std::move(text)}); };
  const FilePlanRule* rule = nullptr;
  // The first matching row wins, so the order of kFilePlanRules decides between overlapping rules.
  for (int i = 0; i < kFilePlanRuleCount && rule == nullptr; ++i) {
    if (Matches(kFilePlanRules[i], command, number, digits)) rule = &kFilePlanRules[i];
  }
  if (rule == nullptr) {
    add(FileStepKind::kRun, command);
    return steps;
  }
  // Matches has already made sure the command is longer than `head`, so the cut stays inside the
  // command.
  const std::string head = command.substr(0, rule->head);
  switch (rule->plan) {
    case FilePlan::kResets:
      // One reset is run per extension of every range, in range order, before the command itself.
      for (int r = 0; r < rule->range_count; ++r) {
        for (int extension = rule->ranges[r].first; extension <= rule->ranges[r].last;
             ++extension) {
          add(FileStepKind::kRunFirst, FormatCommand(rule->text, extension));
        }
      }
      add(FileStepKind::kRun, command);
      break;
    case FilePlan::kInstead:
      add(FileStepKind::kRun, std::string(rule->text));
      break;
    case FilePlan::kResetHead:
      add(FileStepKind::kRunFirst, head + std::string(rule->text));
      add(FileStepKind::kRun, command);
      break;
    case FilePlan::kCutFirst:
      // The reader runs the command in full only when the engine refuses the cut form.
      add(FileStepKind::kRun, head + "#");
      add(FileStepKind::kRunIfRefused, command);
      break;
    case FilePlan::kGroupDigit: {
      std::string normalized = ClassValueCommand(command, number);
      if (normalized.empty()) {
        add(FileStepKind::kRun, command);
      } else {
        add(FileStepKind::kWriteDirect, normalized);
        // Two characters are dropped: "*12005#3#" runs as "*12005#", and "*12005093#" runs as
        // "*1200509".
        add(FileStepKind::kRunFirst, normalized.substr(0, normalized.size() - 2));
      }
      break;
    }
    case FilePlan::kClear:
      add(FileStepKind::kClearTable, std::string(number));
      add(FileStepKind::kRun, command);
      break;
    case FilePlan::kStoreButton:
      add(FileStepKind::kStoreButton, command);
      add(FileStepKind::kRun, command);
      break;
    case FilePlan::kClearAndWrite:
      add(FileStepKind::kClearTable, std::string(number));
      add(FileStepKind::kWriteDirect, command);
      break;
    case FilePlan::kWrite:
      add(FileStepKind::kWriteDirect, command);
      break;
  }
  return steps;
}

}  // namespace z7
