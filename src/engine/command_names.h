// The setting names: a short CP932 name for every programming command number the engine knows,
// for the data fields of the commands whose fields differ, and for the memory items. Read-only
// data compiled from data/command_names.txt; the lookups are pure functions, safe from any thread.
// The pages, the command line, the comparisons and the reports all name settings through here.
#pragma once

#include <string_view>

#include "command_blocks.h"

namespace z7 {

inline constexpr int kMostNameBytes = 40;  // CP932 bytes of a name or a field name

struct CommandNameRow {
  const char* number;  // as typed: "0082", "169"
  std::string_view name;
  int field_count;  // data fields named one by one (0: the command's name serves them all)
  std::string_view fields[kCommandFields];
};

struct MemoryItemNameRow {
  int item;
  std::string_view name;
};

// Sorted by number text, and by item.
extern const CommandNameRow kCommandNameRows[];
extern const int kCommandNameRowCount;
extern const MemoryItemNameRow kMemoryItemNameRows[];
extern const int kMemoryItemNameRowCount;

// The name of the command written as its digits ("0082" and "082" differ: a number is as many
// digits as it is typed with); empty for a number the command table has no command for.
std::string_view CommandName(std::string_view number);

// The name of data field `field` (1 = the first data field) where the command names its fields
// one by one, else the command's name; empty for an unknown command.
std::string_view CommandFieldName(std::string_view number, int field);

// The name of memory item `item`; empty for an item that has none.
std::string_view MemoryItemName(int item);

}  // namespace z7
