// Data-set record lines read back into SystemData. Each item of a section becomes one programming
// command; a pre-filter completes the values the writer leaves empty, runs the resets a value
// needs first, or writes a value directly where the command cannot store it, and the command
// then runs on terminal 1. An item holding "*" or "#" is never run (it could type any command);
// it is noted with its file, section and item, as is every command the engine refuses, and the
// reading goes on. Engine thread only; what it keeps between sections is FileContext::reading().
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace z7 {

class FileContext;

// The items of a section: its text split at commas, each piece trimmed of blanks, tabs and line
// ends at both ends, empty pieces dropped.
std::vector<std::string_view> SectionItems(std::string_view text);

// The command string an item of section `number` stands for: "*" + number, the item's fields
// with "#" where an "s" closes one, and a final "#".
std::string BuildCommandString(std::string_view number, std::string_view item);

// Runs every item of a section, keeps the commands of 0084 and 0085 for the replay at 9535,
// runs the default of an empty 0083, 163 or 164 section and, for 9535, replays the kept commands
// once each. Returns the last command string built followed by "\n", or "" when none was.
std::string ReadRecordSection(FileContext& state, std::string_view number, std::string_view text);

// Builds the item's command and runs it with RunFileCommand; returns the command string, or ""
// when the item holds "*" or "#" (noted, not run).
std::string BuildAndRunCommand(FileContext& state, std::string_view number, std::string_view item);

// The entry for file readers: pre-filter, then the engine. True when the command (or the direct
// write that replaces it) took effect.
bool RunFileCommand(FileContext& state, std::string_view command);

// --- The pre-filter, step by step (RunFileCommand is PlanFileCommand carried out) ---------------

// The command with an empty value filled in where data/record_fills.txt names one.
std::string FillEmptyValue(std::string_view command);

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

// What RunFileCommand does with a command string, in order.
std::vector<FileStep> PlanFileCommand(std::string_view command);

}  // namespace z7
