// The desktop application: the main dialog on the screen, run until it is closed. The one
// entry point of the dialogs for the command line (z7 without a subcommand, and z7 gui).
#pragma once

#include <string>

#include "app/tool_state.h"

namespace z7::gui {

// Whether the process can show windows to a person: a display (X11 or Wayland), or a platform
// with a screen chosen through QT_QPA_PLATFORM (offscreen and minimal have none).
bool DesktopAvailable();

// Starts the tool on `state` (the start folder is the current folder), shows the main dialog and
// runs until it is closed; 0, or 1 with `error` when no window can be shown.
int RunDesktopApplication(ToolState& state, std::string& error);

// The font the dialogs use: the system's, with a Japanese face (IPA Gothic) for what it lacks.
void UseJapaneseFont();

}  // namespace z7::gui
