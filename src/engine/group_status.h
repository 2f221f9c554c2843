// Status displays (show-only groups), the confirmation commands (groups 210, 211, 217, 232) and the
// per-entity rows of commands 601 and 619 (groups 189, 191).
#pragma once

#include <cstdint>

namespace z7 {

struct SystemData;
struct HandlerTables;

// Storage of these groups inside SystemData.
struct StatusStore {
  uint8_t reserved;
};

void RegisterStatusGroups(HandlerTables& tables);
// Factory defaults of these groups, written by SystemInitialise into the cleared image.
void InitialiseStatusGroups(SystemData& data);

}  // namespace z7
