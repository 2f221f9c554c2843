/*
 * Builds the main dialog and runs each menu run from it. RunMenu wraps every run in BeginMenuRun
 * and EndMenuRun. In main-unit mode it first asks for the host and password, and it opens the
 * engineer's menu only if that dialog was accepted. The exit button accepts only after
 * ConfirmApplicationExit, and reject asks the same question, so every way of closing asks once.
 */
#include "gui/main_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "gui/address_dialog.h"
#include "gui/menu_dialog.h"
#include "gui/qt_text.h"
#include "texts.h"

namespace z7::gui {

CMainDlg::CMainDlg(GuiContext& context, QWidget* parent) : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("CMainDlg"));
  setWindowTitle(FromCp932(texts::kMainDialogCaption));
  setWindowIcon(ToolIcon());
  QPushButton* main_unit = MakeButton(texts::kMainUnitModeButton, 1134, this);
  QPushButton* file_creation = MakeButton(texts::kFileCreationModeButton, 1135, this);
  QPushButton* exit = MakeButton(texts::kExitButton, 1133, this);
  for (QPushButton* button : {main_unit, file_creation}) {
    button->setMinimumHeight(button->sizeHint().height() * 2);
  }
  auto* version = new QLabel(
      FromCp932(std::string(texts::kVersionLabel) + std::string(texts::kProgramVersion)), this);
  version->setObjectName(ControlName(2503));
  auto* supported = new QLabel(FromCp932(std::string(texts::kSupportedUnitLabel) +
                                         std::string(texts::kSupportedUnitVersion)),
                               this);
  supported->setObjectName(ControlName(2504));
  connect(main_unit, &QPushButton::clicked, this, [this] { RunMenu(MenuMode::kMainUnit); });
  connect(file_creation, &QPushButton::clicked, this, [this] { RunMenu(MenuMode::kFileCreation); });
  connect(exit, &QPushButton::clicked, this, [this] {
    if (ConfirmApplicationExit(context_.ui)) accept();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(main_unit);
  layout->addWidget(file_creation);
  layout->addSpacing(8);
  layout->addWidget(version);
  layout->addWidget(supported);
  layout->addSpacing(8);
  layout->addWidget(exit);
  main_unit->setFocus();
  // Room beside the version lines, as the dialog's fixed layout had.
  setMinimumWidth(version->sizeHint().width() * 3 / 2);
}

void CMainDlg::RunMenu(MenuMode mode) {
  BeginMenuRun(context_.state, context_.session, mode);
  bool entered = true;
  if (mode == MenuMode::kMainUnit) {
    // File-creation mode skips this step and keeps entered true, so it always reaches the menu.
    entered = CIPAddrInpDlg(context_, this).exec() == QDialog::Accepted;
  }
  if (entered) CVorsaDlg(context_, this).exec();
  // This is reached even when the address dialog was cancelled, so no run is left begun without
  // being ended.
  EndMenuRun(context_.state, context_.session);
  // Restores the main dialog to its normal state, which also covers the case where it was
  // minimised during the run.
  showNormal();
}

void CMainDlg::reject() {
  if (ConfirmApplicationExit(context_.ui)) QDialog::reject();
}

}  // namespace z7::gui
