#include "app/tool_state.h"

namespace z7 {

// make_unique value-initialises the image, so it starts all zero as the main unit's would.
ToolParts::ToolParts() : data_(std::make_unique<SystemData>()), engine_(*data_) {}

// The contexts' members have the same names as the parts: hence ToolParts:: throughout.
ToolState::ToolState()
    : EditingContext(
          BridgeContext(FileContext(*ToolParts::data_, ToolParts::engine_, ToolParts::pacing_,
                                    ToolParts::progress_, ToolParts::dataset_, ToolParts::reading_,
                                    ToolParts::phone_book_),
                        ToolParts::bridge_),
          ToolParts::app_lock_) {}

}  // namespace z7
