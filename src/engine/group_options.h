// Bit settings (group 0) and small values (groups 4, 8, 10, 16, 17): system-wide settings reached
// through a location selector.
#pragma once

#include <cstdint>

namespace z7 {

struct SystemData;
struct HandlerTables;

// Storage of these groups inside SystemData.
struct OptionStore {
  uint8_t reserved;
};

void RegisterOptionGroups(HandlerTables& tables);
// Factory defaults of these groups, written by SystemInitialise into the cleared image.
void InitialiseOptionGroups(SystemData& data);

}  // namespace z7
