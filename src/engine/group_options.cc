#include "engine/group_options.h"

#include "engine/group_handlers.h"
#include "engine/system_data.h"

namespace z7 {

void RegisterOptionGroups(HandlerTables&) {}

void InitialiseOptionGroups(SystemData&) {}

}  // namespace z7
