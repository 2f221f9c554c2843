/*
 * Builds the data-setting menu and the dialog that picks a file kind. CMenuDlg starts the browser
 * editing, either whole or at one extension's page, and disables its detail button while that
 * editing runs. A one-second poll of editing.Running() turns the button on again. Load and save
 * each open a CFileSelectDlg in the matching mode, which runs one project workflow per kind
 * button, synchronously, between SetBusy(true) and SetBusy(false). Every way out of CMenuDlg
 * passes through reject, so LeaveDataSettingMenu runs before it closes.
 */
#include "gui/data_menu_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "engine/limits.h"
#include "engine/numbering.h"
#include "gui/qt_text.h"
#include "texts.h"

namespace z7::gui {
namespace {

constexpr int kEditingPollMs = 1000;
constexpr int kExtensionPageId = 1078;
constexpr int kExtensionChoiceId = 1079;

struct KindButton {
  FileKind kind;
  int id;
  std::string_view caption;
};
// Order matters: RunKind maps a kind back to its button by index, so the first entries of buttons_
// must match these rows, with cancel appended after them.
constexpr KindButton kKindButtons[] = {
    {FileKind::kDataSettings, 2552, texts::kKindDataSettings},
    {FileKind::kButtonSettings, 2553, texts::kKindButtonSettings},
    {FileKind::kPhoneBook, 2554, texts::kKindPhoneBook},
    {FileKind::kExtensionBook, 2555, texts::kKindExtensionBook},
};

}  // namespace

CFileSelectDlg::CFileSelectDlg(GuiContext& context, FileSelectMode mode, QWidget* parent)
    : QDialog(parent), context_(context), mode_(mode) {
  setObjectName(QStringLiteral("CFileSelectDlg"));
  setWindowTitle(FromCp932(texts::kFileSelectCaption));
  auto* layout = new QVBoxLayout(this);
  for (const KindButton& row : kKindButtons) {
    QPushButton* button = MakeButton(row.caption, row.id, this);
    FileKind kind = row.kind;
    connect(button, &QPushButton::clicked, this, [this, kind] { RunKind(kind); });
    layout->addWidget(button);
    buttons_.push_back(button);
  }
  EvenHeights(buttons_);
  QPushButton* cancel = MakeButton(texts::kCancelButton, 2, this);
  connect(cancel, &QPushButton::clicked, this, &CFileSelectDlg::reject);
  layout->addSpacing(8);
  layout->addWidget(cancel);
  buttons_.push_back(cancel);
}

void CFileSelectDlg::SetBusy(bool busy) {
  busy_ = busy;
  for (QPushButton* button : buttons_) button->setEnabled(!busy);
  // Qt keeps override cursors on a stack, so each SetBusy(true) must be paired with exactly one
  // SetBusy(false), as RunKind does around its single workflow.
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void CFileSelectDlg::RunKind(FileKind kind) {
  QPushButton* pressed = nullptr;
  // The pressed button is looked up first so it can get focus back afterwards, because disabling
  // the buttons moves focus away from it.
  for (size_t i = 0; i < std::size(kKindButtons); ++i) {
    if (kKindButtons[i].kind == kind) pressed = buttons_[i];
  }
  SetBusy(true);
  if (mode_ == FileSelectMode::kSave) {
    SaveProjectWorkflow(context_.ui, context_.state, kind, context_.session.start_directory);
  } else {
    LoadProjectWorkflow(context_.ui, context_.state, kind, context_.session.start_directory);
  }
  SetBusy(false);
  if (pressed != nullptr) pressed->setFocus();
}

void CFileSelectDlg::reject() {
  if (!busy_) QDialog::reject();  // the close box is grey while a workflow runs
}

CMenuDlg::CMenuDlg(GuiContext& context, QWidget* parent) : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("CMenuDlg"));
  setWindowTitle(FromCp932(texts::kDataMenuCaption));
  detail_ = MakeButton(texts::kDetailSettingButton, 1077, this);
  QPushButton* load = MakeButton(texts::kFileLoadButton, 1294, this);
  QPushButton* save = MakeButton(texts::kFileSaveButton, 1295, this);
  QPushButton* back = MakeButton(texts::kBackButton, 2, this);
  connect(detail_, &QPushButton::clicked, this, [this] {
    // The detail button is disabled only when the editing really started. The timer turns it back
    // on once Running() reports false.
    if (StartBrowserEditing(context_.ui, context_.editing, context_.launch_browser)) {
      detail_->setEnabled(false);
    }
  });
  // One extension at a glance: every extension number, in the order of the terminal positions.
  extension_ = new QComboBox(this);
  extension_->setObjectName(ControlName(kExtensionChoiceId));
  // Positions are counted from 1 to kPositions, and a position whose extension number is 0 gets no
  // entry. The number is stored as item data, and the page button reads it back with
  // currentData().toInt().
  for (int position = 1; position <= kPositions; ++position) {
    int number = ExtensionOfPosition(position);
    if (number != 0) extension_->addItem(QString::number(number), number);
  }
  QPushButton* extension_page = MakeButton(texts::kExtensionPageButton, kExtensionPageId, this);
  extension_page->setMinimumWidth(extension_page->sizeHint().width());
  connect(extension_page, &QPushButton::clicked, this, [this] {
    if (OpenExtensionPage(context_.ui, context_.editing, extension_->currentData().toInt(),
                          context_.launch_browser)) {
      detail_->setEnabled(false);
    }
  });
  connect(load, &QPushButton::clicked, this,
          [this] { CFileSelectDlg(context_, FileSelectMode::kLoad, this).exec(); });
  // The save workflow commits the page edits before it asks for the file.
  connect(save, &QPushButton::clicked, this,
          [this] { CFileSelectDlg(context_, FileSelectMode::kSave, this).exec(); });
  connect(back, &QPushButton::clicked, this, &CMenuDlg::reject);
  auto* layout = new QVBoxLayout(this);
  for (QPushButton* button : {detail_, load, save}) {
    button->setMinimumHeight(button->sizeHint().height() * 3 / 2);
    layout->addWidget(button);
    // Only the detail button is followed by the extension row, so that row sits between the detail
    // button and the load button.
    if (button != detail_) continue;
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(FromCp932(texts::kExtensionPageLabel), this));
    row->addWidget(extension_);
    row->addWidget(extension_page, 1);
    layout->addLayout(row);
  }
  layout->addSpacing(8);
  layout->addWidget(back);
  detail_->setEnabled(true);
  detail_->setFocus();
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (!context_.editing.Running()) detail_->setEnabled(true);
  });
  timer_.start(kEditingPollMs);
}

void CMenuDlg::reject() {
  // The back button is connected to reject as well, so this runs whichever way the menu is left.
  LeaveDataSettingMenu(context_.state, context_.editing);
  QDialog::reject();
}

}  // namespace z7::gui
