// What every dialog of the tool reaches: the tool's state, the session of this run, the Ui that
// asks the user, the browser editing of the data-setting menu and the program's folder (where
// the installed report templates are). Created once by the application; dialogs keep a reference.
#pragma once

#include <QPushButton>
#include <QString>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "app/browser_editing.h"
#include "app/menu_session.h"
#include "app/tool_state.h"
#include "gui/qt_ui.h"

namespace z7::gui {

struct GuiContext {
  ToolState& state;
  AppSession& session;
  QtUi& ui;
  BrowserEditing& editing;
  std::filesystem::path program_folder;
  // Opens the browser on the editing's address (tests record it instead).
  std::function<bool(const std::string& address, std::string& error)> launch_browser =
      LaunchBrowser;
};

// The object name that tests and screenshots find a control by: "id" and its resource number.
QString ControlName(int id);

// A push button with a CP932 caption, named after its resource number.
QPushButton* MakeButton(std::string_view caption, int id, QWidget* parent);

// Gives every button the size of the largest (a caption of two lines), with room around the text.
void EvenHeights(const std::vector<QPushButton*>& buttons);

// The tool's window icon (the installed icon, drawn when none is installed).
QIcon ToolIcon();

}  // namespace z7::gui
