// DecodeForm: turns the body of a submitted settings form (application/x-www-form-urlencoded)
// into changes of SystemData, field by field in body order: commands run on terminal 1 for "h"
// fields and the command page's "cmd" text, the checking phone-book store for phone-book entries,
// SetExtensionEntry for extension phone-book names, and the button writer for button fields.
// It never reads past the body. Returns CommandErrorMask (also kept in BridgeState); the checks
// of phone-book entries are left in PhoneBookState::checks, whose duplicate list it empties first
// (the caller clears the three flags). One caller at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/bridge_context.h"

namespace z7 {

uint32_t DecodeForm(BridgeContext& state, std::string_view body);

}  // namespace z7
