// The data-set reader's plan for one command string: what runs on the engine, what is reset or
// emptied first, and what is written directly instead. The rules are the rows of
// data/file_plans.txt (kFilePlanRules); PlanFileCommand only reads them, and RunFileCommand
// (record_reader.h) carries the plan out. Pure functions over text and read-only data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace z7 {

enum class FileStepKind {
  kRun,           // run on terminal 1; a refusal means the value was not applied
  kRunFirst,      // a reset run before the value; its own refusal is of no account
  kRunIfRefused,  // run only when the step before it was refused
  kClearTable,    // empty everything the command named by `text` keeps (before its first record)
  kStoreButton,   // the button assignment of the "0030" command in `text`, stored directly
  kWriteDirect,   // the value of the command in `text` written into its storage, not run
};

struct FileStep {
  FileStepKind kind;
  std::string text;
  bool operator==(const FileStep&) const = default;
};

// What RunFileCommand does with a command string, in order: the empty value filled in
// (FillEmptyValue), then the first rule of kFilePlanRules that matches; a command no rule
// matches runs as it stands.
std::vector<FileStep> PlanFileCommand(std::string_view command);

// --- The rules, compiled from data/file_plans.txt ---------------------------------------------

enum class FilePlan : uint8_t {
  kResets,         // `text` run first for each extension of `ranges`, then the command
  kInstead,        // `text` runs in place of the command
  kResetHead,      // the head and `text` run first, then the command
  kCutFirst,       // the head closed by "#"; only when that is refused, the command
  kGroupDigit,     // the group digit written directly, then the command up to its address
  kClear,          // the command's tables emptied, then the command
  kStoreButton,    // the button assignment stored directly, then the command
  kClearAndWrite,  // the command's tables emptied, then its value written directly
  kWrite,          // the value written directly; the command does not run
};

struct ExtensionRange {
  int16_t first, last;
};

struct FilePlanRule {
  std::string_view number;  // the command number, three or four digits
  std::string_view digits;  // what the parameter digits start with ("?": any digit); "" for any
  uint8_t head;             // the command must be longer than this; the cut plans cut here
  FilePlan plan;
  std::string_view text;  // a command, or the end of one, that the plan runs; a %03d takes the
                          // extension in kResets
  ExtensionRange ranges[4];
  uint8_t range_count;
};

extern const FilePlanRule kFilePlanRules[];
extern const int kFilePlanRuleCount;  // one rule per command number of a row
extern const int kFilePlanRows;       // rows of the data file

}  // namespace z7
