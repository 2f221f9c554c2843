// The per-command rules of data-set record lines, compiled from data/record_lines.txt: the
// defaults written where a command's value is empty, and the command lists of the comma rule.
#pragma once

#include <span>
#include <string_view>

namespace z7 {

struct DisplayCondition {
  int position;  // display character 0-33; -1 = no condition
  char character;
};

struct EmptyValueDefault {
  std::string_view command;
  DisplayCondition conditions[2];  // all must hold
  int position;                    // where the text overwrites the display
  std::string_view text;
};

extern const std::span<const EmptyValueDefault> kEmptyValueDefaults;
// A "," between digits, outside the value fields, becomes "@" for these commands.
extern const std::span<const std::string_view> kCommaAtCommands;
// After a bare ",", a "," between digits becomes "_" for these commands (else nothing).
extern const std::span<const std::string_view> kCommaAfterBareCommands;

}  // namespace z7
