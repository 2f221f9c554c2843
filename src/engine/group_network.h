// Network addresses and ports (groups 195, 196, 198, 199) of the main unit and its peers.
#pragma once

#include <cstdint>

namespace z7 {

struct SystemData;
struct HandlerTables;

// Storage of these groups inside SystemData.
struct NetworkStore {
  uint8_t reserved;
};

void RegisterNetworkGroups(HandlerTables& tables);
// Factory defaults of these groups, written by SystemInitialise into the cleared image.
void InitialiseNetworkGroups(SystemData& data);

}  // namespace z7
