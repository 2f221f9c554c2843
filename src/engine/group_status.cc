#include "engine/group_status.h"

#include "engine/group_handlers.h"
#include "engine/system_data.h"

namespace z7 {

void RegisterStatusGroups(HandlerTables&) {}

void InitialiseStatusGroups(SystemData&) {}

}  // namespace z7
