/*
 * Sets up and tears down the tool's state. Start-up initialises SystemData and the duplicate index
 * once. Every menu run is begun and ended through StartMenuRun, with the session's host, password
 * and last reading cleared, so each run starts from model code 0 and the factory state.
 */
#include "app/menu_session.h"

#include "datafiles/phone_book_entry.h"
#include "engine/system_initialise.h"
#include "texts.h"

namespace z7 {

void StartApplication(ToolState& state, AppSession& session) {
  std::error_code error;
  // The error_code overload does not throw; when the call fails, "." is used instead.
  session.start_directory = std::filesystem::current_path(error);
  if (error) session.start_directory = ".";
  SystemInitialise(state.data());
  state.bridge().duplicate_check_enabled = true;
  // The index is emptied first, then rebuilt from the freshly initialised data.
  state.phone_book().personal = PersonalEntryIndex{};
  RebuildPersonalIndex(state.data(), state.phone_book().personal);
}

void StartMenuRun(ToolState& state) {
  SetModelCode(state.data(), 0);
  SystemInitialise(state.data());
  ClearLayerButtons(state.data());
  // Rebuilt after the data is reset, so the index matches the factory state.
  RebuildPersonalIndex(state.data(), state.phone_book().personal);
}

void BeginMenuRun(ToolState& state, AppSession& session, MenuMode mode) {
  session.mode = mode;
  session.host.clear();
  session.password.clear();
  session.last_reading.reset();
  StartMenuRun(state);
}

void EndMenuRun(ToolState& state, AppSession& session) {
  StartMenuRun(state);
  state.phone_book().checks.ClearFlags();
  state.phone_book().notes.clear();
  state.reading().notes.clear();
  session.host.clear();
  session.password.clear();
  session.last_reading.reset();
}

bool ConfirmApplicationExit(Ui& ui) {
  return ui.AskYesNo(texts::kExitQuestion, texts::kExitCaption, MessageIcon::kQuestion);
}

bool ConfirmMenuExit(Ui& ui) {
  return ui.AskYesNo(texts::kMenuExitQuestion, texts::kMenuExitCaption, MessageIcon::kQuestion);
}

}  // namespace z7
