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
#include <vector>

#include "app/tool_state.h"
#include "datafiles/button_files.h"

namespace z7 {

// Free bytes the save asks of the target's volume.
inline constexpr uint64_t kButtonSettingsFreeBytes = 50'000;

// The file's bytes for the state, dated `now`; nothing, with `error` set, when the export yields
// no row. Each button whose line would not bring it back is named in `not_kept`, when given.
std::optional<std::string> MakeButtonSettingsText(ToolState& state, const std::tm& now,
                                                  std::string& error,
                                                  std::vector<std::string>* not_kept = nullptr);

// The note for a button the file cannot keep: which button, its label and bytes, what loading
// its line would do, and that no other project file keeps it either (CP932).
std::string DescribeButtonNotKept(const ButtonNotKept& lost);

// Saves the state's button settings as `path` (through a temporary file renamed into place).
// False with `error` holding the message to show (CP932). A save that succeeds names, in
// state.save_notes(), every button the file cannot keep.
bool SaveButtonSettingsFile(ToolState& state, const std::string& path, std::string& error);

// Loads `path`: the USER record replaces the user information and the button lines are stored.
// False with `error` holding the message to show when the file cannot be read or parsed or holds
// no button section (then nothing changes). Lines not applied are notes in state.reading().
bool LoadButtonSettingsFile(ToolState& state, const std::string& path, std::string& error);

}  // namespace z7
