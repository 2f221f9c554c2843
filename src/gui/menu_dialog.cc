/*
 * Builds the engineer's menu and runs its transfers. RunTransfer hands RunMenuTransfer a
 * DialogTransferFrame, through which the transfer gets its progress window, its phone-book ranges
 * and its worker thread. RunOnWorker runs the work on a new thread while a local event loop keeps
 * the GUI thread painting, and the worker ends that loop with a queued quit. The buttons are kept
 * in buttons_ by resource number and switched together, with the transfer and history buttons held
 * off in file-creation mode. transferring_ stops the menu from being closed during a transfer.
 */
#include "gui/menu_dialog.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <thread>

#include "app/menu_safe_write.h"
#include "gui/data_menu_dialog.h"
#include "gui/print_dialogs.h"
#include "gui/progress_dialogs.h"
#include "gui/qt_text.h"
#include "gui/range_dialog.h"
#include "gui/small_dialogs.h"
#include "gui/user_dialog.h"
#include "texts.h"

namespace z7::gui {
namespace {

// These are the buttons EnableMenuButtons keeps disabled in file-creation mode, along with the
// history button.
constexpr int kTransferIds[] = {kReadUnitId, kWriteUnitId, kReadPhoneBookId, kWritePhoneBookId};

// The frame of the dialogs: the progress windows, the menu's buttons and the worker thread.
class DialogTransferFrame : public TransferFrame {
 public:
  DialogTransferFrame(GuiContext& context, CVorsaDlg& menu, QWidget* started_by)
      : context_(context), menu_(menu), started_by_(started_by) {}

  Status RunFileMaking(const std::function<Status()>& work) override {
    CDlFileMakeDlg window(context_.ui.progress(), &menu_);
    window.show();
    // Disabling the menu also disables its child windows. The progress window is a window itself,
    // so it can be enabled again on its own. A transfer, by contrast, disables only the menu's
    // buttons.
    menu_.setEnabled(false);
    window.setEnabled(true);
    Status result = OnWorker(work);
    window.hide();
    menu_.setEnabled(true);
    return result;
  }

  Status RunTransfer(TransferKind kind, const std::function<Status()>& body) override {
    CComStsDlg window(context_.ui.progress(), kind, &menu_);
    window.show();
    menu_.EnableMenuButtons(false);
    Status result = OnWorker(body);
    window.hide();
    menu_.EnableMenuButtons(true);
    // Focus goes back to the button that started the transfer, because disabling the buttons moved
    // it away.
    if (started_by_ != nullptr) started_by_->setFocus();
    return result;
  }

  std::optional<PhoneBookWriteSelection> ChooseRanges() override {
    CDenwaDlg ranges(context_, &menu_);
    // If the range dialog is cancelled, the result is nullopt and no selection is returned.
    if (ranges.exec() != QDialog::Accepted) return std::nullopt;
    return ranges.selection();
  }

 private:
  // Adapts a job that returns a Status to RunOnWorker's int interface. The Status is captured by
  // reference, and the 0 returned is ignored.
  static Status OnWorker(const std::function<Status()>& work) {
    Status result;
    RunOnWorker([&] {
      result = work();
      return 0;
    });
    return result;
  }

  GuiContext& context_;
  CVorsaDlg& menu_;
  QWidget* started_by_;
};

// The host's recorded writings, newest first, each followed by what it changed.
class CHistoryDlg : public QDialog {
 public:
  CHistoryDlg(const std::vector<std::string>& lines, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CHistoryDlg"));
    setWindowTitle(FromCp932(texts::kHistoryCaption));
    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("history"));
    for (const std::string& line : lines) list->addItem(FromCp932(line));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(720, 400);
  }
};

}  // namespace

int RunOnWorker(const std::function<int()>& work) {
  QEventLoop loop;
  int result = -1;
  std::thread worker([&] {
    result = work();
    // The quit is posted to the loop's own thread, the GUI thread. If the work ends before exec
    // starts, the posted call waits in the queue and is handled once exec runs, so the loop cannot
    // miss it.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // Input to other windows is kept out by the disabled buttons; painting and progress go on.
  loop.exec();
  // The join comes after the loop has ended, and the worker only returns after posting quit. So
  // the join waits at most for that return, and result is read after the thread is done.
  worker.join();
  return result;
}

CVorsaDlg::CVorsaDlg(GuiContext& context, QWidget* parent) : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("CVorsaDlg"));
  setWindowTitle(FromCp932(texts::kMenuCaption));
  setWindowIcon(ToolIcon());
  // Every button made through this lambda, including exit, is stored in buttons_ by id. That is
  // how EnableMenuButtons and RunTransfer reach all of them.
  auto button = [this](std::string_view caption, int id) {
    QPushButton* made = MakeButton(caption, id, this);
    made->setMinimumHeight(made->sizeHint().height() * 3 / 2);
    buttons_[id] = made;
    return made;
  };

  auto* common = new QGroupBox(FromCp932(texts::kMenuCommonGroup), this);
  auto* common_layout = new QHBoxLayout(common);
  common_layout->addWidget(button(texts::kMenuUserInformationButton, kUserInformationId));
  common_layout->addWidget(button(texts::kMenuPrintButton, kPrintId));

  auto* transfer = new QGroupBox(FromCp932(texts::kMenuTransferGroup), this);
  auto* transfer_layout = new QGridLayout(transfer);
  auto caption = [this](std::string_view text) {
    auto* label = new QLabel(FromCp932(text), this);
    label->setAlignment(Qt::AlignCenter);
    return label;
  };
  transfer_layout->addWidget(caption(texts::kMenuUnitToPc), 0, 0);
  transfer_layout->addWidget(caption(texts::kMenuPcToUnit), 0, 1);
  transfer_layout->addWidget(button(texts::kMenuReadUnitButton, kReadUnitId), 1, 0);
  transfer_layout->addWidget(button(texts::kMenuWriteUnitButton, kWriteUnitId), 1, 1);
  transfer_layout->addWidget(button(texts::kMenuReadPhoneBookButton, kReadPhoneBookId), 2, 0);
  transfer_layout->addWidget(button(texts::kMenuWritePhoneBookButton, kWritePhoneBookId), 2, 1);
  transfer_layout->addWidget(button(texts::kHistoryButton, kHistoryId), 3, 0, 1, 2);

  auto* files = new QGroupBox(FromCp932(texts::kMenuFileGroup), this);
  auto* files_layout = new QHBoxLayout(files);
  files_layout->addWidget(button(texts::kMenuDataSettingButton, kDataSettingId));

  auto* note = new QLabel(
      FromCp932(texts::kMenuNote1) + QLatin1Char('\n') + FromCp932(texts::kMenuNote2), this);
  note->setObjectName(QStringLiteral("note"));
  note->setWordWrap(true);

  // Where the system menu's about entry would be: a small button beside the exit button.
  auto* about = new QToolButton(this);
  about->setObjectName(QStringLiteral("about"));
  about->setText(FromCp932(texts::kAboutEntry));
  about->setAutoRaise(true);
  connect(about, &QToolButton::clicked, this, [this] { CAboutDlg(this).exec(); });

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(about);
  bottom->addStretch();
  bottom->addWidget(button(texts::kExitButton, kMenuExitId));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(common);
  layout->addWidget(transfer);
  layout->addWidget(files);
  layout->addWidget(note);
  layout->addLayout(bottom);
  // The note wraps at the width of the button groups rather than widening the window.
  setMinimumWidth(transfer->sizeHint().width() * 3 / 2);

  connect(buttons_[kUserInformationId], &QPushButton::clicked, this, [this] {
    CTantouSetDlg(context_, this).exec();
    showNormal();
  });
  connect(buttons_[kPrintId], &QPushButton::clicked, this, [this] {
    CPrintDlg(context_, this).exec();
    showNormal();
  });
  connect(buttons_[kDataSettingId], &QPushButton::clicked, this, [this] {
    CMenuDlg(context_, this).exec();
    showNormal();
  });
  const std::pair<int, TransferKind> transfers[] = {
      {kReadUnitId, TransferKind::kReadUnit},
      {kWriteUnitId, TransferKind::kWriteUnit},
      {kReadPhoneBookId, TransferKind::kReadPhoneBook},
      {kWritePhoneBookId, TransferKind::kWritePhoneBook},
  };
  for (const auto& transfer : transfers) {
    TransferKind kind = transfer.second;
    connect(buttons_[transfer.first], &QPushButton::clicked, this,
            [this, kind] { RunTransfer(kind); });
  }
  connect(buttons_[kHistoryId], &QPushButton::clicked, this, [this] {
    std::string error;
    // An error takes precedence over any lines that were returned, and an empty list without an
    // error gets its own information message instead of an empty window.
    std::vector<std::string> lines = HistoryLines(context_.session, error);
    if (!error.empty()) {
      context_.ui.ShowMessage(error, texts::kErrorCaption, MessageIcon::kWarning);
    } else if (lines.empty()) {
      context_.ui.ShowMessage(texts::kHistoryEmpty, texts::kHistoryCaption,
                              MessageIcon::kInformation);
    } else {
      CHistoryDlg(lines, this).exec();
    }
  });
  connect(buttons_[kMenuExitId], &QPushButton::clicked, this, &CVorsaDlg::reject);
  // Applies the file-creation rule from the start; until this call every button is enabled as it
  // was created.
  EnableMenuButtons(true);
}

void CVorsaDlg::EnableMenuButtons(bool enabled) {
  for (auto& [id, button] : buttons_) button->setEnabled(enabled);
  if (context_.session.mode == MenuMode::kFileCreation) {
    for (int id : kTransferIds) buttons_[id]->setEnabled(false);
    buttons_[kHistoryId]->setEnabled(false);
  }
}

TransferOutcome CVorsaDlg::RunTransfer(TransferKind kind) {
  QWidget* started_by = nullptr;
  // Remembers whichever button has focus at the click so the frame can return focus to it. If none
  // has focus, started_by stays null and focus is left alone.
  for (auto [id, button] : buttons_) {
    if (button->hasFocus()) started_by = button;
  }
  DialogTransferFrame frame(context_, *this, started_by);
  // The flag covers the whole transfer because the worker's local event loop still delivers Escape
  // and the close box, and both reach reject.
  transferring_ = true;
  TransferOutcome outcome =
      RunMenuTransfer(context_.ui, context_.state, context_.session, kind, frame);
  transferring_ = false;
  showNormal();
  return outcome;
}

void CVorsaDlg::reject() {
  // A close during a transfer is ignored outright, without asking the exit question.
  if (transferring_) return;
  if (ConfirmMenuExit(context_.ui)) QDialog::reject();
}

}  // namespace z7::gui
