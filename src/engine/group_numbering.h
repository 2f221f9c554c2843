// Number assignment (group 94) and clear and reset (group 61): the dial numbers of extensions,
// groups and special numbers, and the name-order link tables.
#pragma once

#include <cstdint>

namespace z7 {

struct SystemData;
struct HandlerTables;

// Storage of these groups inside SystemData.
struct NumberingStore {
  uint8_t reserved;
};

void RegisterNumberingGroups(HandlerTables& tables);
// Factory defaults of these groups, written by SystemInitialise into the cleared image.
void InitialiseNumberingGroups(SystemData& data);

}  // namespace z7
