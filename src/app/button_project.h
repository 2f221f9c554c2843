// The button-settings project file (.z7d2): the declaration, the CHECK date, the USER record and
// the button-setting lines of extensions 101-106, their own buttons in element i92 (fixed lines
// of 27 bytes, "," and CR LF) and their layer buttons in element i14 (lines as built, CR LF).
// Loading parses the whole file first, so a file that does not parse changes nothing; its lines
// then go to the button readers, and every line they could not apply is left as a note.
// Engine thread only.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "app/tool_state.h"

namespace z7 {

// Free bytes the save asks of the target's volume.
inline constexpr uint64_t kButtonSettingsFreeBytes = 50'000;

// The file's bytes for the state, dated `now`; nothing, with `error` set, when the export yields
// no row.
std::optional<std::string> MakeButtonSettingsText(ToolState& state, const std::tm& now,
                                                  std::string& error);

// Saves the state's button settings as `path` (through a temporary file renamed into place).
// False with `error` holding the message to show (CP932).
bool SaveButtonSettingsFile(ToolState& state, const std::string& path, std::string& error);

// Loads `path`: the USER record replaces the user information and the button lines are stored.
// False with `error` holding the message to show when the file cannot be read or parsed or holds
// no button section (then nothing changes). Lines not applied are notes in state.reading().
bool LoadButtonSettingsFile(ToolState& state, const std::string& path, std::string& error);

}  // namespace z7
