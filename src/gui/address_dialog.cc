/*
 * Asks for the main unit's host and password and stores them in the shared session only after they
 * pass. On OK both fields are converted to CP932 and given to CheckHostAndPassword. A refusal
 * shows its text as a warning and returns before QDialog::accept, so the caller's exec keeps
 * waiting with what was typed still in place.
 */
#include "gui/address_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/unit_workflows.h"
#include "gui/qt_text.h"
#include "texts.h"

namespace z7::gui {

CIPAddrInpDlg::CIPAddrInpDlg(GuiContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("CIPAddrInpDlg"));
  setWindowTitle(FromCp932(texts::kHostDialogCaption));
  auto* prompt = new QLabel(
      FromCp932(texts::kHostPrompt1) + QLatin1Char('\n') + FromCp932(texts::kHostPrompt2), this);
  host_ = new QLineEdit(this);
  host_->setObjectName(ControlName(2550));
  host_->setMaxLength(static_cast<int>(kMostHostBytes));
  // These are hints only: they steer input methods and on-screen keyboards toward plain Latin text
  // with no automatic capitals or predictions.
  host_->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
  password_ = new QLineEdit(this);
  password_->setObjectName(ControlName(2108));
  password_->setEchoMode(QLineEdit::Password);
  password_->setMaxLength(static_cast<int>(kMostPasswordBytes));
  auto* fields = new QFormLayout;
  fields->addRow(FromCp932(texts::kHostLabel), host_);
  fields->addRow(FromCp932(texts::kPasswordLabel), password_);
  QPushButton* ok = MakeButton(texts::kOkButton, 1, this);
  QPushButton* cancel = MakeButton(texts::kCancelButtonHalfWidth, 2, this);
  // MakeButton turns autoDefault off on every button, so OK, as the only default, is what Enter
  // presses from either field.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CIPAddrInpDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CIPAddrInpDlg::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  host_->setFocus();
}

void CIPAddrInpDlg::accept() {
  std::string host = ToCp932(host_->text());
  std::string password = ToCp932(password_->text());
  // An empty string means the pair is accepted; any other text is shown to the user as it is.
  std::string refused = CheckHostAndPassword(host, password);
  if (!refused.empty()) {
    context_.ui.ShowMessage(refused, texts::kErrorCaption, MessageIcon::kWarning);
    return;
  }
  context_.session.host = host;
  context_.session.password = password;
  QDialog::accept();
}

}  // namespace z7::gui
