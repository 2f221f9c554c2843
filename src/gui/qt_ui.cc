/*
 * Implements the Ui with Qt message boxes and file dialogs, converting CP932 text at each call.
 * Two answerer slots live in file-level statics behind one mutex; each call copies the slot it
 * needs under the lock and, if it is set, returns its answer without opening any box. Ask covers
 * the three fixed button sets, AskProceed sets its own button labels, and Notify posts a
 * self-deleting box to the application's thread. QtFilterOf and DefaultSuffixOf turn the tool's
 * pipe-separated filters into what QFileDialog expects.
 */
#include "gui/qt_ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <mutex>

#include "gui/qt_text.h"
#include "gui/small_dialogs.h"
#include "texts.h"

namespace z7::gui {
namespace {

// Guards both answerer slots; each read takes a copy under this lock.
std::mutex answerers_mutex;
Answerer answerer;
FileAnswerer file_answerer;

// MessageIcon::kNone, and any value not listed, gives a box with no icon.
QMessageBox::Icon QtIconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kInformation:
      return QMessageBox::Information;
    case MessageIcon::kWarning:
      return QMessageBox::Warning;
    case MessageIcon::kError:
      return QMessageBox::Critical;
    case MessageIcon::kQuestion:
      return QMessageBox::Question;
    case MessageIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

// Returns a copy, so the answerer runs without the lock held and may itself call SetAnswerer
// without deadlocking on the non-recursive mutex.
Answerer CurrentAnswerer() {
  std::lock_guard lock(answerers_mutex);
  return answerer;
}

}  // namespace

void QtUi::SetAnswerer(Answerer given) {
  std::lock_guard lock(answerers_mutex);
  answerer = std::move(given);
}

void QtUi::SetFileAnswerer(FileAnswerer given) {
  std::lock_guard lock(answerers_mutex);
  file_answerer = std::move(given);
}

bool QtUi::Ask(std::string_view text, std::string_view caption, MessageIcon icon, Buttons buttons) {
  // With an answerer set, no modal loop is entered: its bool is the result.
  if (Answerer answer = CurrentAnswerer()) {
    return answer(Asked{std::string(text), std::string(caption), icon, buttons});
  }
  // Parented to the active window so the box sits over the dialog that asked; the buttons are
  // chosen below.
  QMessageBox box(QtIconOf(icon), FromCp932(caption), FromCp932(text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  switch (buttons) {
    case Buttons::kOk:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case Buttons::kYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      // Yes and OK are the defaults here, so Enter confirms; AskProceed does the opposite.
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case Buttons::kOkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      break;
  }
  int answer = box.exec();
  // Only OK or Yes count as agreement; No, Cancel or a closed box give false.
  return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

void QtUi::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) {
  // Only an OK button is offered, so the answer carries nothing and is dropped.
  Ask(text, caption, icon, Buttons::kOk);
}

bool QtUi::AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) {
  return Ask(text, caption, icon, Buttons::kYesNo);
}

bool QtUi::AskOkCancel(std::string_view text, std::string_view caption, MessageIcon icon) {
  return Ask(text, caption, icon, Buttons::kOkCancel);
}

bool QtUi::AskProceed(std::string_view text, std::string_view caption, MessageIcon icon,
                      std::string_view proceed, std::string_view cancel) {
  if (Answerer answer = CurrentAnswerer()) {
    // An answerer sees this question as an OK/Cancel one: the custom button labels are not passed
    // to it.
    return answer(Asked{std::string(text), std::string(caption), icon, Buttons::kOkCancel});
  }
  QMessageBox box(QtIconOf(icon), FromCp932(caption), FromCp932(text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  QPushButton* go_on = box.addButton(FromCp932(proceed), QMessageBox::AcceptRole);
  QPushButton* stop = box.addButton(FromCp932(cancel), QMessageBox::RejectRole);
  box.setDefaultButton(stop);  // a write past an error is never one Enter away
  box.exec();
  // Any way out other than the proceed button, including Escape or the close box, gives false.
  return box.clickedButton() == go_on;
}

// Returns at once: the text and caption are copied into std::string because the views may no
// longer be valid when the queued call runs.
void QtUi::Notify(std::string_view text, std::string_view caption, MessageIcon icon) {
  // Shown on the GUI thread without waiting: a box of its own that deletes itself when closed.
  QMetaObject::invokeMethod(
      qApp,
      [text = std::string(text), caption = std::string(caption), icon] {
        // The answerer is looked up when the posted call runs on the GUI thread, not when Notify
        // was called.
        if (Answerer answer = CurrentAnswerer()) {
          answer(Asked{text, caption, icon, Buttons::kOk});
          return;
        }
        // The web server's error reports come in the tool's error box.
        QDialog* box =
            caption == texts::kErrorCaption
                ? static_cast<QDialog*>(new CNumErrDlg(text, QApplication::activeWindow()))
                : new QMessageBox(QtIconOf(icon), FromCp932(caption), FromCp932(text),
                                  QMessageBox::Ok, QApplication::activeWindow());
        // With WA_DeleteOnClose and no modality, the box owns itself and nothing waits for it.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
      },
      Qt::QueuedConnection);
}

std::optional<std::filesystem::path> QtUi::ChooseFile(FileChoice choice, std::string_view title,
                                                      std::string_view filter,
                                                      const std::filesystem::path& suggested) {
  // Copied under the lock for the same reason as CurrentAnswerer.
  FileAnswerer answer;
  {
    std::lock_guard lock(answerers_mutex);
    answer = file_answerer;
  }
  // The answerer gets the kind, title and filter but not the suggested path.
  if (answer) return answer(choice, std::string(title), std::string(filter));
  QFileDialog dialog(QApplication::activeWindow(), FromCp932(title),
                     QString::fromStdString(suggested.string()), QtFilterOf(filter));
  dialog.setDefaultSuffix(DefaultSuffixOf(filter));
  dialog.setOption(QFileDialog::ReadOnly, false);
  // Qt's own chooser, in the Japanese that LoadQtJapanese installs: a desktop's native one would
  // follow the desktop's language instead.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // Saving accepts any name, new or existing; opening accepts only a file that exists.
  if (choice == FileChoice::kSave) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // A cancelled dialog and an empty selection both give std::nullopt.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

// Takes description and pattern in pairs. "Data|*.z7d1|All (*.*)|*.*|" splits into four parts,
// giving "Data (*.z7d1)" and "All (*.*)", the second kept as is because it already holds its
// pattern; the result is "Data (*.z7d1);;All (*.*)". A last description without a pattern is
// dropped.
QString QtFilterOf(std::string_view cp932_filter) {
  QStringList parts = FromCp932(cp932_filter).split('|', Qt::SkipEmptyParts);
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QString& pattern = parts[i + 1];
    filters << (description.contains("(" + pattern + ")") ? description
                                                          : description + " (" + pattern + ")");
  }
  return filters.join(";;");
}

// Only the first pattern counts: "Data|*.z7d1|" gives "z7d1"; fewer than two parts, or a pattern
// without a dot, gives an empty suffix.
QString DefaultSuffixOf(std::string_view cp932_filter) {
  QStringList parts = FromCp932(cp932_filter).split('|', Qt::SkipEmptyParts);
  if (parts.size() < 2) return QString();
  QString pattern = parts[1];
  qsizetype dot = pattern.lastIndexOf('.');
  return dot < 0 ? QString() : pattern.mid(dot + 1);
}

}  // namespace z7::gui
