// NormalizeCommand: the rewrites a command text from a form gets just before it is run, so that
// a field left empty in the page ("+" in the body, a blank in the text) ends the command where the
// main unit expects it. The 0030 range form also puts the function on the buttons of the range
// directly. Texts begin with "*" and end with "#"; positions count from the "*".
#pragma once

#include <string>

#include "bridge/bridge_context.h"

namespace z7 {

void NormalizeCommand(BridgeContext& state, std::string& keys);

}  // namespace z7
