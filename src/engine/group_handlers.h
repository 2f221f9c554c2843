// The handler tables of the command groups: for each of the kGroupCount groups a set handler, a
// show handler and (for commands confirmed after their fields) a fields check. The engine calls
// them; a group decides what its commands mean. Tests may build tables of their own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/command_table.h"
#include "engine/system_data.h"

namespace z7 {

// Result codes of a handler: 0 done, 1 invalid or refused ("--P"), anything else a value that
// did not read back as written ("--c"). Before a handler runs the engine has set
// SystemData::command_index and field_offset; the first field starts at 4 + field_offset.
using GroupHandler = uint8_t (*)(SystemData& data, TerminalRecord& terminal,
                                 const CommandAttributes& command);

struct HandlerTables {
  std::array<GroupHandler, kGroupCount> set;
  std::array<GroupHandler, kGroupCount> show;
  std::array<GroupHandler, kGroupCount> check;
  // Told of every successful store on any terminal, with that terminal: its display then shows
  // the command and its address fields ("0070=1-12,34,56P"). None by default; whoever sets it
  // clears it again before it goes away.
  std::function<void(const TerminalRecord&)> stored;
};

uint8_t AlwaysAccept(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command);
uint8_t AlwaysRefuse(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command);

// The tables of the groups this tool implements; every other group, and the placeholder group
// 60, refuses.
HandlerTables StandardHandlers();

}  // namespace z7
