// What a write to the main unit cannot give it of the buttons: one-touch101.txt and
// nandemo101.txt carry each button as a line, and some settings have no line that brings them
// back (button_files.h). Each such button is named before the write, with what the unit will hold
// in its place; the write goes on, as the unit keeps a value of its own there. Engine thread.
#pragma once

#include <string>
#include <vector>

#include "app/tool_state.h"
#include "datafiles/button_files.h"

namespace z7 {

// One note (CP932): which button, its value (label and bytes), the file that cannot carry it and
// what the unit will hold instead.
std::string DescribeButtonNotWritten(const ButtonNotKept& lost);

// A note for every button of `edit` that the files of a write to the main unit cannot carry,
// i92 (one-touch101.txt) first; none for a state they carry whole. The export table is refilled.
std::vector<std::string> ButtonsNotWritten(ToolState& edit);

}  // namespace z7
