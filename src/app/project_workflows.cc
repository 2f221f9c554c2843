/*
 * Runs the menu's save and load of project files. It asks the Ui for a path and takes the save or
 * load function from the kind's row, choosing the CSV form when the path ends in .csv. It runs
 * that function under the application lock, then shows the notes or the error. The lock is held
 * only around state work, never across the file chooser or a message box.
 */
#include "app/project_workflows.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <mutex>

#include "app/browser_editing.h"
#include "app/button_project.h"
#include "app/data_settings_file.h"
#include "app/data_settings_load.h"
#include "app/load_notes.h"
#include "app/phone_book_files.h"
#include "app/project_file_kinds.h"
#include "platform/text.h"
#include "texts.h"

namespace z7 {
namespace {

struct KindRow {
  std::string_view filter;
  std::string_view extension;
  ProjectFileAction save;
  ProjectFileAction save_csv;  // nullptr: no .csv form
  ProjectFileAction load;
  ProjectFileAction load_csv;
};

// Any value not matched, as well as kExtensionBook, reaches the extension-book row.
const KindRow& RowOf(FileKind kind) {
  static const KindRow kDataSettings{texts::kFilterDataSettings, "z7d1",
                                     SaveDataSettingsFile,       nullptr,
                                     LoadDataSettingsFile,       nullptr};
  static const KindRow kButtonSettings{texts::kFilterButtonSettings, "z7d2",
                                       SaveButtonSettingsFile,       nullptr,
                                       LoadButtonSettingsFile,       nullptr};
  static const KindRow kPhoneBook{texts::kFilterPhoneBook, "qxd3",
                                  SavePhoneBookProject,    SavePhoneBookCsv,
                                  LoadPhoneBookProject,    LoadPhoneBookCsv};
  static const KindRow kExtensionBook{texts::kFilterExtensionBook, "qxd4",
                                      SaveExtensionProject,        SaveExtensionCsv,
                                      LoadExtensionProject,        LoadPhoneBookCsv};
  switch (kind) {
    case FileKind::kDataSettings:
      return kDataSettings;
    case FileKind::kButtonSettings:
      return kButtonSettings;
    case FileKind::kPhoneBook:
      return kPhoneBook;
    case FileKind::kExtensionBook:
      break;
  }
  return kExtensionBook;
}

// The comparison ignores case, so "BOOK.CSV" counts as CSV.
bool IsCsv(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".csv";
}

// The chooser's answer with the kind's extension added when the user typed a name without one.
std::filesystem::path WithDefaultExtension(std::filesystem::path path, FileKind kind) {
  // DefaultExtensionOf has no dot, so one is added: "book" becomes "book.qxd3". A name that
  // already has any extension, such as "book.txt", is kept as typed.
  if (!path.has_extension()) path += "." + std::string(DefaultExtensionOf(kind));
  return path;
}

// The browser editing may be serving pages from other threads while a file is saved or loaded:
// the file work holds AppLock as a request does, and no question is asked while it is held.
template <typename Work>
bool Locked(ToolState& state, Work work) {
  std::lock_guard lock(state.app_lock());
  // Returns the work's result, so the caller's success test runs on the locked call.
  return work();
}

}  // namespace

std::string_view FilterOf(FileKind kind) { return RowOf(kind).filter; }
std::string_view DefaultExtensionOf(FileKind kind) { return RowOf(kind).extension; }

FileOutcome SaveProjectWorkflow(Ui& ui, ToolState& state, FileKind kind,
                                const std::filesystem::path& start_folder) {
  // Page edits are committed before the chooser opens, so the save sees them. Committing still
  // happens when the user then cancels.
  Locked(state, [&] {
    CommitPhoneBookPageEdits(state);
    return true;
  });
  std::optional<std::filesystem::path> chosen =
      ui.ChooseFile(FileChoice::kSave, texts::kSaveFileTitle, FilterOf(kind), start_folder);
  if (!chosen || chosen->empty()) return FileOutcome::kCancelled;
  std::filesystem::path path = WithDefaultExtension(*chosen, kind);
  const KindRow& row = RowOf(kind);
  ProjectFileAction save = IsCsv(path) ? row.save_csv : row.save;
  std::string error;
  // A .csv name for a kind with no CSV form saves nothing and falls through to the warning box and
  // kFailed.
  if (save == nullptr) {
    error = std::string(texts::kSaveFailed) + path.string() +
            ": this kind of file cannot be saved as .csv; nothing was saved";
  } else if (Locked(state, [&] { return save(state, path.string(), error); })) {
    // When the file name has no CP932 form, the notes name it "the file".
    ShowSaveNotes(ui, state, Utf8ToCp932(path.filename().string()).value_or("the file"));
    return FileOutcome::kDone;
  }
  ui.ShowMessage(error, texts::kErrorCaption, MessageIcon::kWarning);
  return FileOutcome::kFailed;
}

FileOutcome LoadProjectWorkflow(Ui& ui, ToolState& state, FileKind kind,
                                const std::filesystem::path& start_folder) {
  std::optional<std::filesystem::path> chosen =
      ui.ChooseFile(FileChoice::kOpen, texts::kOpenFileTitle, FilterOf(kind), start_folder);
  if (!chosen || chosen->empty()) return FileOutcome::kCancelled;
  const std::filesystem::path& path = *chosen;
  std::error_code error_code;
  // The error_code overload keeps a bad path from throwing, and a folder or missing path both fail
  // here.
  if (!std::filesystem::is_regular_file(path, error_code)) {
    ui.ShowMessage(texts::kChosenFileMissing, texts::kChosenFileMissingCaption,
                   MessageIcon::kWarning);
    return FileOutcome::kFailed;
  }
  // Opening the file once tests readability before the state is touched.
  if (!std::ifstream(path, std::ios::binary)) {
    ui.ShowMessage(texts::kChosenFileUnreadable, texts::kChosenFileUnreadableCaption,
                   MessageIcon::kWarning);
    return FileOutcome::kFailed;
  }
  const KindRow& row = RowOf(kind);
  // A .csv chosen for a kind with no CSV loader is handed to the kind's own loader.
  ProjectFileAction load = IsCsv(path) && row.load_csv != nullptr ? row.load_csv : row.load;
  std::string error;
  // Both note lists are emptied before the load, so only this load's notes are shown or taken
  // afterwards.
  state.reading().notes.clear();
  state.phone_book().notes.clear();
  if (!Locked(state, [&] { return load(state, path.string(), error); })) {
    ui.ShowMessage(error, texts::kErrorCaption, MessageIcon::kWarning);
    // TakeLoadNotes runs after the error box, and only on the failure path.
    TakeLoadNotes(state);
    return FileOutcome::kFailed;
  }
  ShowLoadNotes(ui, state, Utf8ToCp932(path.filename().string()).value_or("the file"));
  return FileOutcome::kDone;
}

}  // namespace z7
