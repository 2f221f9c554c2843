// The values script of the pages' search ("z7search_values.js"): the value of every field that
// a settings page shows by itself (pages waiting for an extension or a slice are left out), read
// as the page data scripts read them, so that the search finds a setting by what it holds now.
// Made from the PageTable and the current SystemData; one caller at a time (it runs the engine).
#pragma once

#include <string>
#include <string_view>

#include "bridge/bridge_context.h"

namespace z7 {

inline constexpr std::string_view kSearchValuesScript = "z7search_values.js";

// "var z7SearchValues={"h0000":"1234",...};": each field name once, in page order, values
// escaped as in the page data scripts (CP932 bytes kept).
std::string MakeSearchValuesScript(BridgeContext& state);

}  // namespace z7
