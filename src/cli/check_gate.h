// The check that stands before a write into the main unit: a configuration whose check finds an
// error is not written unless the user asks for it (--force). The findings go to err either way,
// so a forced write still names what it wrote.
#pragma once

#include <ostream>
#include <string_view>

#include "app/tool_state.h"

namespace z7::cli {

// Runs the configuration check; false when it found an error and force is not set, after saying
// on err that nothing is written and that --force writes anyway.
bool PassesWriteCheck(ToolState& state, std::string_view name, bool force, std::ostream& err);

}  // namespace z7::cli
