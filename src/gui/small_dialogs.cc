/*
 * Two small boxes laid out alike by Arrange: an icon on the left, a word-wrapping text beside it
 * and a single OK button underneath that accepts. CNumErrDlg shows the style's warning icon and a
 * CP932 text given by the caller; CAboutDlg shows the tool icon and the fixed about text.
 */
#include "gui/small_dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "gui/gui_context.h"
#include "gui/qt_text.h"
#include "texts.h"

namespace z7::gui {
namespace {

constexpr int kIconSide = 32;

// An icon beside a text, with OK under them.
void Arrange(QDialog* dialog, QLabel* icon, QLabel* text) {
  // OK is the default button, so Enter closes the box as accepted.
  QPushButton* ok = MakeButton(texts::kOkButton, 1, dialog);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  auto* row = new QHBoxLayout;
  // The icon keeps to the top while the text column takes the remaining width.
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(text, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(dialog);
  layout->addLayout(row);
  layout->addLayout(buttons);
}

}  // namespace

CNumErrDlg::CNumErrDlg(std::string_view text, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CNumErrDlg"));
  setWindowTitle(FromCp932(texts::kErrorCaption));
  auto* icon = new QLabel(this);
  icon->setObjectName(ControlName(390));
  // The current style's warning icon, drawn at kIconSide pixels.
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kIconSide));
  auto* message = new QLabel(FromCp932(text), this);
  message->setObjectName(ControlName(2568));
  // Wrapping keeps a long report from widening the box.
  message->setWordWrap(true);
  Arrange(this, icon, message);
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CAboutDlg"));
  setWindowTitle(FromCp932(texts::kAboutCaption));
  auto* icon = new QLabel(this);
  icon->setPixmap(ToolIcon().pixmap(kIconSide));
  auto* text = new QLabel(FromCp932(texts::kAboutText), this);
  text->setObjectName(QStringLiteral("aboutText"));
  Arrange(this, icon, text);
}

}  // namespace z7::gui
