// The application shell: what one run of the tool keeps from start-up to exit (the start folder,
// the mode of the engineer's menu, the link's ports) and the steps that begin and end a run of the
// engineer's menu. Every menu run starts from the main unit's factory state and the state is
// initialised again when it ends, so nothing loaded or edited in one run survives into the next.
// The exit questions of the main dialog and of the menu are asked here, for every front end.
// Engine thread only.
#pragma once

#include <filesystem>
#include <memory>

#include "app/tool_state.h"
#include "link/tcp_file_transfer.h"
#include "platform/ui.h"

namespace z7 {

enum class MenuMode { kFileCreation = 0, kMainUnit = 1 };

struct AppSession {
  // The working folder at launch (not the program's folder): the transfers' work files go here.
  std::filesystem::path start_directory;
  MenuMode mode = MenuMode::kFileCreation;
  // Where the link reaches the main unit and where it waits for the call-back; settable for tests.
  int unit_port = kUnitPort;
  int listen_port = kListenPort;
  // Entered per menu run in main-unit mode, never kept beyond it.
  std::string host;
  std::string password;
  // The run's last reading of the main unit (or what the run last wrote into it): the base the
  // next writing is checked against. Dropped when the run ends.
  std::shared_ptr<ToolState> last_reading;
  // The folder holding the sites' folders (site_history.h); empty: the default.
  std::string sites;
};

// Start-up: records the start folder, initialises SystemData and the phone-book duplicate index,
// turns the duplicate check on.
void StartApplication(ToolState& state, AppSession& session);

// The beginning (and the end) of a run of the engineer's menu: model code 0, the factory state,
// no layer buttons, the duplicate index rebuilt.
void StartMenuRun(ToolState& state);

// Begins a menu run in `mode`; EndMenuRun discards what the run loaded or edited and forgets the
// host and password.
void BeginMenuRun(ToolState& state, AppSession& session, MenuMode mode);
void EndMenuRun(ToolState& state, AppSession& session);

// The exit questions (Yes/No); true when the user answered Yes.
bool ConfirmApplicationExit(Ui& ui);
bool ConfirmMenuExit(Ui& ui);

}  // namespace z7
