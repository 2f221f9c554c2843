/*
 * Builds the standard handler tables by filling every group with refusing set and show handlers
 * and an accepting check, then letting each family overwrite its own groups. A later registration
 * replaces an earlier one for the same group, so the order of the Register calls decides which
 * handler wins.
 */
#include "engine/group_handlers.h"

#include "engine/group_buttons.h"
#include "engine/group_confirmed.h"
#include "engine/group_entity_rows.h"
#include "engine/group_network.h"
#include "engine/group_numbering.h"
#include "engine/group_options.h"
#include "engine/group_status_displays.h"
#include "engine/group_table.h"

namespace z7 {

uint8_t AlwaysAccept(SystemData&, TerminalRecord&, const CommandAttributes&) { return 0; }

uint8_t AlwaysRefuse(SystemData&, TerminalRecord&, const CommandAttributes&) { return 1; }

HandlerTables StandardHandlers() {
  HandlerTables tables;
  tables.set.fill(AlwaysRefuse);
  tables.show.fill(AlwaysRefuse);
  // An accepting default check lets groups without a check of their own go straight on.
  tables.check.fill(AlwaysAccept);
  // The table settings come first: the families with storage of their own replace them.
  RegisterTableGroups(tables);
  RegisterOptionGroups(tables);
  RegisterButtonGroups(tables);
  RegisterNumberingGroups(tables);
  RegisterNetworkGroups(tables);
  RegisterStatusDisplayGroups(tables);
  RegisterConfirmedGroups(tables);
  RegisterEntityRowGroups(tables);
  // Reset last so that no family registration can leave the placeholder group active.
  tables.set[kPlaceholderGroup] = AlwaysRefuse;
  tables.show[kPlaceholderGroup] = AlwaysRefuse;
  return tables;
}

}  // namespace z7
