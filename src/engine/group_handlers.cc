#include "engine/group_handlers.h"

namespace z7 {

uint8_t AlwaysAccept(SystemData&, TerminalRecord&, const CommandAttributes&) { return 0; }

uint8_t AlwaysRefuse(SystemData&, TerminalRecord&, const CommandAttributes&) { return 1; }

HandlerTables StandardHandlers() {
  HandlerTables tables;
  tables.set.fill(AlwaysRefuse);
  tables.show.fill(AlwaysRefuse);
  tables.check.fill(AlwaysAccept);
  return tables;
}

}  // namespace z7
