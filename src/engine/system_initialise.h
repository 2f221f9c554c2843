// SystemInitialise: puts SystemData into the state of a freshly cleared main unit with its
// factory defaults. Runs at start-up and before and after every engineer's-menu run, so nothing
// configured survives from one run to the next; ModelCode alone is kept.
#pragma once

#include "engine/system_data.h"

namespace z7 {

void SystemInitialise(SystemData& data);

}  // namespace z7
