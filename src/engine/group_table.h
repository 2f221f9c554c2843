// Table settings: the groups whose commands address an entity (or none) and keep typed data fields
// for it, served by one handler driven by data/settings.txt.
#pragma once

#include <cstdint>

namespace z7 {

struct SystemData;
struct HandlerTables;

// Storage of these groups inside SystemData.
struct TableStore {
  uint8_t reserved;
};

void RegisterTableGroups(HandlerTables& tables);
// Factory defaults of these groups, written by SystemInitialise into the cleared image.
void InitialiseTableGroups(SystemData& data);

}  // namespace z7
