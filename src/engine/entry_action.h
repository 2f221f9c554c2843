// The actions of the key dispatch table and the steps they share. An action runs one key on one
// terminal's entry state; the dispatch table (key_dispatch.cc) picks it by state and key class,
// and the entry concepts (command number, fields, clear, confirmation, memory) each own theirs.
// Engine-internal: only the key entry files include this header.
#pragma once

#include <cstdint>

#include "engine/command_table.h"
#include "engine/group_handlers.h"
#include "engine/system_data.h"

namespace z7::entry {

// Everything an action works on for the key being processed.
struct Entry {
  SystemData& data;
  TerminalRecord& terminal;
  const HandlerTables& handlers;
  char key;
};

using Action = void (*)(Entry&);

// TerminalRecord::overwrite_pending when the next digit starts a new entry.
inline constexpr uint8_t kPending = 0xFF;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The command whose number stands at display positions 0-3; also sets the engine globals that
// handlers read (SystemData::command_index and field_offset). Inline: every digit of a field
// looks its command up again.
inline const CommandAttributes& CurrentCommand(Entry& e) {
  uint16_t index = LookupCommand(e.terminal.display);
  e.data.command_index = index;
  e.data.field_offset = IsLongNumber(e.terminal.display[0]) ? 1 : 0;
  return kCommandAttributeTable[index];
}

// Clears the key-accepted flag: the key changes nothing.
void Refuse(Entry& e);
// Accepts the key and changes nothing.
void Ignore(Entry& e);
// Star: a blank line with "=" at position 3, every entry counter zero, state CommandNumber.
void Restart(Entry& e);
// Ends the command showing "--P" for code 1 and "--c" for any other code.
void ShowError(Entry& e, uint8_t code);
// After a store or show: back to the return field with overwrite pending, or state otherwise.
void ReturnOrEnd(Entry& e, const CommandAttributes& command, uint8_t otherwise);
// Raises FollowUpCode from "nothing" to "stored"; a handler's own follow-up stays.
void MarkStored(Entry& e);
// Runs the group's set handler and shows its outcome: "P" at the cursor, or the error.
void RunSet(Entry& e, const CommandAttributes& command);
// Runs the group's show handler and writes "c" after the value, moving past it when
// always_pass_c or the value took fewer than 20 positions. False (error shown) on a failure.
bool RunShow(Entry& e, const CommandAttributes& command, bool always_pass_c);
// The handler of the command's group in one of the tables; groups beyond the table refuse.
GroupHandler HandlerOf(const std::array<GroupHandler, kGroupCount>& table,
                       const CommandAttributes& command);

}  // namespace z7::entry
