// The Ui interface: everything the workflows ask of the person in front of the tool (messages,
// yes/no questions, file choices) and the progress windows they post to. The dialogs implement it
// with Qt, the command line with the terminal, tests with scripted answers. Workflows in app/,
// the web server and the link know no widgets and reach the user only through this interface.
//
// Every text is CP932; the front end converts at its edge. Calls come from the GUI thread except
// Notify, which any thread may call and which never waits for the user: the web server's workers
// use it while they hold AppLock, where a waiting message box would stall every other request.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/progress.h"

namespace z7 {

enum class MessageIcon { kNone, kInformation, kWarning, kError, kQuestion };

// What a file chooser is for: opening an existing file or naming one to save.
enum class FileChoice { kOpen, kSave };

class Ui {
 public:
  virtual ~Ui() = default;

  // A message box with an OK button; returns when the user has closed it.
  virtual void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) = 0;

  // A question with Yes and No; true for Yes.
  virtual bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) = 0;

  // A confirmation with OK and Cancel; true for OK. A front end without the two buttons asks
  // Yes/No.
  virtual bool AskOkCancel(std::string_view text, std::string_view caption, MessageIcon icon) {
    return AskYesNo(text, caption, icon);
  }

  // A choice between going on and stopping, with the caller's words on the two buttons; true
  // for `proceed`. A front end without such buttons asks OK/Cancel.
  virtual bool AskProceed(std::string_view text, std::string_view caption, MessageIcon icon,
                          std::string_view proceed, std::string_view cancel) {
    (void)proceed;
    (void)cancel;
    return AskOkCancel(text, caption, icon);
  }

  // A message shown without waiting for the user (thread-safe; see above).
  virtual void Notify(std::string_view text, std::string_view caption, MessageIcon icon) = 0;

  // A file chooser. `filter` is a file dialog's filter ("説明|*.ext||"), `suggested` the
  // file name or folder to start from. Empty when the user cancelled.
  virtual std::optional<std::filesystem::path> ChooseFile(
      FileChoice choice, std::string_view title, std::string_view filter,
      const std::filesystem::path& suggested) = 0;

  // The progress windows, found by title.
  virtual ProgressRegistry& progress() = 0;
};

}  // namespace z7
