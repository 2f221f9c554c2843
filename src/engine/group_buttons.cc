/*
 * Both button-group hooks have empty bodies, so nothing is registered or written.
 */
#include "engine/group_buttons.h"

#include "engine/group_handlers.h"
#include "engine/system_data.h"

namespace z7 {

void RegisterButtonGroups(HandlerTables&) {}

void InitialiseButtonGroups(SystemData&) {}

}  // namespace z7
