// The data-settings project file (.z7d1): the whole programming data of an installation in one
// XML document (Shift_JIS), made by capturing the twelve data-set key tables: the declaration,
// the CHECK date, the USER record, then one element h<command> per command holding its record
// lines, laid out as in the data-set files (the h0082 block before 0081, 830 after 831, 0084 and
// 0085 again after 9452). Text is escaped, so a name holding "&" never makes it unloadable.
// Runs on the caller's thread and drives the engine's terminal 1.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "app/tool_state.h"

namespace z7 {

// Free bytes the save asks of the target's volume.
inline constexpr uint64_t kDataSettingsFreeBytes = 20'000'000;

// The file's bytes for the state, dated `now`; nothing, with `error` set, when a capture left no
// record (the file would be incomplete). The file replays the programming keys, so a button
// holding what the keys of 0030 cannot enter (a function code 1NN, a line or extension key, a
// speed dial) has no record: each such button is named in `not_kept`, when given, with whether
// the button-setting file (.z7d2) keeps it.
std::optional<std::string> MakeDataSettingsText(ToolState& state, const std::tm& now,
                                                std::string& error,
                                                std::vector<std::string>* not_kept = nullptr);

// Saves the state's data settings as `path` (through a temporary file renamed into place).
// False with `error` holding the message to show (CP932): too little free space, or the save
// error with the file and reason on a line after it. A save that succeeds names, in
// state.save_notes(), every button the file cannot keep.
bool SaveDataSettingsFile(ToolState& state, const std::string& path, std::string& error);

}  // namespace z7
