/*
 * Checks whether a screen can be reached, then builds the one QApplication with its font and
 * Japanese translations. It starts the tool's session and runs the main dialog modally until that
 * dialog ends. Everything the dialogs share is created here on the stack and handed to them in one
 * GuiContext, so it lives exactly as long as the dialog loop.
 */
#include "gui/desktop.h"

#include <QApplication>
#include <QFont>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/browser_editing.h"
#include "app/server_browser_editing.h"
#include "gui/main_dialog.h"
#include "platform/program_folder.h"
#include "print/qt_translations.h"

namespace z7::gui {
namespace {

// A variable counts only when it is present and non-empty, so a DISPLAY with an empty value counts
// as unset.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool DesktopAvailable() {
  if (Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return true;
  // A platform without a screen would leave the dialog where nobody can answer it.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform == nullptr || *platform == '\0') return false;
  std::string_view chosen = platform;
  return !chosen.starts_with("offscreen") && !chosen.starts_with("minimal");
}

void UseJapaneseFont() {
  QFont font = QApplication::font();
  QStringList families{font.family(), QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")};
  font.setFamilies(families);
  QApplication::setFont(font);
}

int RunDesktopApplication(ToolState& state, std::string& error) {
  if (!DesktopAvailable()) {
    error =
        "no display to open the dialogs on (DISPLAY and WAYLAND_DISPLAY are not set); the "
        "command-line subcommands work without one: z7 --help";
    return 1;
  }
  // QApplication needs argc and argv to stay valid for as long as it exists, and static storage
  // ensures that.
  static int argc = 1;
  static char name[] = "z7";
  static char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("z7"));
  QApplication::setDesktopFileName(QStringLiteral("z7"));
  UseJapaneseFont();
  std::string translation_error;
  // Missing Qt translations are reported on stderr, and the dialogs still open.
  if (!LoadQtJapanese(translation_error))
    std::fprintf(stderr, "z7: %s\n", translation_error.c_str());
  AppSession session;
  StartApplication(state, session);
  QtUi ui(state.progress());
  ServerBrowserEditing editing(state, &ui, PageFolderOf(ProgramFolder()));
  GuiContext context{state, session, ui, editing, ProgramFolder()};
  CMainDlg dialog(context);
  dialog.exec();
  return 0;
}

}  // namespace z7::gui
