// The values the data-set reader writes straight into SystemData where a command cannot store
// them as a file holds them: status displays, terminal clears, address modes and remote
// addresses, the group digits of 120 and 121, button assignments, and the tables a section
// empties before its first record. Each checks the whole command before it writes anything.
#pragma once

#include <string_view>

namespace z7 {

struct DataSetReading;
struct SystemData;

// The value of the command string written into the storage its show reads. False, with nothing
// written, for a command without such a value or a value out of range.
bool WriteDirect(SystemData& data, std::string_view command);

// Empties everything command `number` keeps, as before the first record of its section.
void ClearTable(SystemData& data, std::string_view number);

// "*0030" + extension + "#" + button + code (two or three digits) + "#": the assignment goes on
// the button at once, and any other button of the terminal holding the same function loses it,
// unless the section being read (`reading`) gave it that function.
bool StoreButtonDirectly(SystemData& data, DataSetReading& reading, std::string_view command);

}  // namespace z7
