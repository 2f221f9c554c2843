#include "engine/group_numbering.h"

#include "engine/group_handlers.h"
#include "engine/system_data.h"

namespace z7 {

void RegisterNumberingGroups(HandlerTables&) {}

void InitialiseNumberingGroups(SystemData&) {}

}  // namespace z7
