#include "engine/group_table.h"

#include "engine/group_handlers.h"
#include "engine/system_data.h"

namespace z7 {

void RegisterTableGroups(HandlerTables&) {}

void InitialiseTableGroups(SystemData&) {}

}  // namespace z7
