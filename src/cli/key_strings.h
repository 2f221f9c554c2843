// Key strings as a person types them for the z7 command line and console: each character is one
// key of 0-9 * # A-F, and "<BS>" is Backspace. A string holding anything else is refused whole,
// before any key of it reaches a terminal, so a typing slip never half-runs a command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/menu_session.h"  // StartMenuRun
#include "app/tool_state.h"

namespace z7::cli {

// The key codes of text; nothing when a character is not a key, and *error (when given) names
// the text and the character.
std::optional<std::vector<uint16_t>> ParseKeyString(std::string_view text,
                                                    std::string* error = nullptr);

// Types the keys on the terminal (1-253). As the main unit does, an accepted button assignment is
// stored at once.
void TypeKeys(ToolState& state, int terminal, const std::vector<uint16_t>& keys);

// The terminal's display line as the terminal shows it, in UTF-8, without trailing spaces.
std::string ShownLine(ToolState& state, int terminal);

}  // namespace z7::cli
