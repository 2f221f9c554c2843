// Button assignment (groups 160, 228, 73): the commands that put functions on telephone buttons,
// and the button store, clear and read shared with the pages and files.
#pragma once

#include <cstdint>

namespace z7 {

struct SystemData;
struct HandlerTables;

// Storage of these groups inside SystemData.
struct ButtonStore {
  uint8_t reserved;
};

void RegisterButtonGroups(HandlerTables& tables);
// Factory defaults of these groups, written by SystemInitialise into the cleared image.
void InitialiseButtonGroups(SystemData& data);

}  // namespace z7
