// Data-set record lines read back into SystemData. Each item of a section becomes one programming
// command; a pre-filter completes the values the writer leaves empty, runs the resets a value
// needs first, or writes a value directly where the command cannot store it, and the command
// then runs on terminal 1. An item holding "*" or "#" is never run (it could type any command);
// it is noted with its file, section and item, as is every command the engine refuses, and the
// reading goes on. Engine thread only; what it keeps between sections is FileContext::reading().
#pragma once

#include <string>
#include <string_view>

namespace z7 {

class FileContext;

// Runs every item of a section, keeps the commands of 0084 and 0085 for the replay at 9535,
// runs the default of an empty 0083, 163 or 164 section and, for 9535, replays the kept commands
// once each. Returns the last command string built followed by "\n", or "" when none was.
std::string ReadRecordSection(FileContext& state, std::string_view number, std::string_view text);

// Builds the item's command and runs it with RunFileCommand; returns the command string, or ""
// when the item holds "*" or "#" (noted, not run).
std::string BuildAndRunCommand(FileContext& state, std::string_view number, std::string_view item);

// The entry for file readers: the command's plan (file_command_plan.h), carried out step by step
// on the engine and in SystemData. True when the command (or the direct write that replaces it)
// took effect.
bool RunFileCommand(FileContext& state, std::string_view command);

}  // namespace z7
