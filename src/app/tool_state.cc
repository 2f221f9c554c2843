#include "app/tool_state.h"

#include <cstdlib>
#include <new>
#include <type_traits>

namespace z7 {

namespace {

// calloc hands a block this large over as fresh zero pages without writing them, where value
// initialisation would write (and so make resident) every byte. SystemData is plain bytes, so
// the zero block is the image that value initialisation would have made, as the main unit's
// starts all zero.
static_assert(std::is_trivially_default_constructible_v<SystemData> &&
              std::is_trivially_destructible_v<SystemData>);

SystemData* NewZeroImage() {
  void* block = std::calloc(1, sizeof(SystemData));
  if (block == nullptr) throw std::bad_alloc();
  return static_cast<SystemData*>(block);
}

}  // namespace

void ToolParts::ImageRelease::operator()(SystemData* data) const { std::free(data); }

ToolParts::ToolParts() : data_(NewZeroImage()), engine_(*data_) {}

// The contexts' members have the same names as the parts: hence ToolParts:: throughout.
ToolState::ToolState()
    : EditingContext(
          BridgeContext(FileContext(*ToolParts::data_, ToolParts::engine_, ToolParts::pacing_,
                                    ToolParts::progress_, ToolParts::dataset_, ToolParts::reading_,
                                    ToolParts::phone_book_),
                        ToolParts::bridge_),
          ToolParts::app_lock_) {}

}  // namespace z7
