// The state every engineer's-menu run starts from, for tests: the main unit's model (code 0), its
// factory settings, no layer buttons and the personal-entry index rebuilt, with the pauses off.
// A test that needs another model or a part of this sets it up after (or instead of) the call.
#pragma once

#include <memory>

#include "app/tool_state.h"
#include "datafiles/phone_book_entry.h"
#include "engine/system_data.h"
#include "engine/system_initialise.h"

namespace z7test {

inline void ResetToFactory(z7::ToolState& state) {
  z7::SetModelCode(state.data(), 0);
  z7::SystemInitialise(state.data());
  z7::ClearLayerButtons(state.data());
  z7::RebuildPersonalIndex(state.data(), state.phone_book().personal);
  state.pacing() = z7::Pacing::NoWait();
}

// A fresh state on the heap (the system data image is large).
inline std::unique_ptr<z7::ToolState> FactoryState() {
  auto state = std::make_unique<z7::ToolState>();
  ResetToFactory(*state);
  return state;
}

}  // namespace z7test
