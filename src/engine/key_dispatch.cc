/*
 * Forwards key classes and dispatch rows to the compiled tables of key_step.h, and steps the
 * session's key on its terminal.
 */
#include "engine/key_dispatch.h"

#include "engine/key_step.h"

namespace z7 {

KeyClass ClassifyKey(uint16_t key) { return dispatch::ClassOf(key); }

int DispatchRow(uint8_t state) { return dispatch::kRowOfState[state]; }

void ProcessKey(SystemData& data, const HandlerTables& handlers) {
  InputSession& input = data.input;
  // Checked before StepKey sets the key-accepted flag.
  if (input.current_terminal < 1 || input.current_terminal > kTerminals) {
    input.key_accepted = 0;
    input.follow_up_code = kFollowUpRefused;
    return;
  }
  dispatch::StepKey(data, handlers, Terminal(data, input.current_terminal), input.key);
}

}  // namespace z7
