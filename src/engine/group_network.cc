#include "engine/group_network.h"

#include "engine/group_handlers.h"
#include "engine/system_data.h"

namespace z7 {

void RegisterNetworkGroups(HandlerTables&) {}

void InitialiseNetworkGroups(SystemData&) {}

}  // namespace z7
