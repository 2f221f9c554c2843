#include "engine/tool_state.h"

namespace z7 {

// make_unique value-initialises the image, so it starts all zero as the main unit's would.
ToolState::ToolState() : data_(std::make_unique<SystemData>()), engine_(*data_) {}

}  // namespace z7
