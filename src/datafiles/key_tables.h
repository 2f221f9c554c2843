// CommandKeyTables: for each data-set file, the programming key strings whose displays make its
// records, in command order and within a command in address order, each with the display form
// that the data sheets print. Read-only data compiled from data/keytables.txt.
#pragma once

#include <string_view>

namespace z7 {

struct CommandKeyEntry {
  const char* keys;          // a whole command ending in the "#" that shows its value
  const char* display_form;  // the keys with blanks where the value stands
};

struct CommandKeyTable {
  std::string_view file_name;  // "dset-000.txt"
  int width;                   // digits of the command numbers after the "*"
  // The command after whose group the file is closed and continued in split_file_name; both
  // empty for a file written whole.
  std::string_view split_after;
  std::string_view split_file_name;
  const CommandKeyEntry* entries;
  int count;
};

inline constexpr int kCommandKeyTableCount = 12;
extern const CommandKeyTable kCommandKeyTables[kCommandKeyTableCount];

// The table of a file index 0-11; nullptr for any other index.
inline const CommandKeyTable* CommandKeyTableOf(int file_index) {
  return file_index >= 0 && file_index < kCommandKeyTableCount ? &kCommandKeyTables[file_index]
                                                               : nullptr;
}

}  // namespace z7
