/*
 * Builds the modeless progress windows: a status text over a bar and a read-only number field,
 * both painted from a ProgressWindowModel that holds the position. The constructor registers the
 * window under its title and the destructor unregisters it with the same title and pointer, so a
 * registry entry lives exactly as long as the window. OnProgress may come from any thread and is
 * routed to Apply on the window's own thread; Apply repaints only when the model reports a change,
 * while UpDatePrg and UpDateByStep always repaint. Enter, Return, Escape and the close box are
 * swallowed.
 */
#include "gui/progress_dialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QThread>
#include <QVBoxLayout>

#include "gui/gui_context.h"
#include "gui/qt_text.h"
#include "texts.h"

namespace z7::gui {
namespace {

constexpr int kBarWidth = 300;

}  // namespace

CProgressDlg::CProgressDlg(ProgressRegistry& registry, std::string_view title,
                           std::string_view text, QWidget* parent)
    : QDialog(parent), registry_(registry), title_(title) {
  setWindowTitle(FromCp932(title));
  setModal(false);
  // No close box: the window ends with its workflow.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  status_ = new QLabel(FromCp932(text), this);
  status_->setObjectName(ControlName(1006));
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("progressBar"));
  // The bar and the number field both show the model's raw position, so they move together on the
  // 0 to kProgressFull scale.
  bar_->setRange(0, kProgressFull);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  bar_->setMinimumWidth(kBarWidth);
  percent_ = new QLineEdit(QStringLiteral("0"), this);
  percent_->setObjectName(ControlName(1009));
  percent_->setReadOnly(true);
  percent_->setAlignment(Qt::AlignRight);
  // Wide enough for four digits plus a margin for the frame.
  percent_->setMaximumWidth(percent_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
  auto* sign = new QLabel(FromCp932(texts::kPercentSign), this);
  sign->setObjectName(ControlName(2557));
  auto* row = new QHBoxLayout;
  row->addWidget(bar_, 1);
  row->addWidget(percent_);
  row->addWidget(sign);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addLayout(row);
  bar_->setFocus();
  // Registered only after every widget exists, so a sink found through the registry can be painted
  // at once.
  registry_.Register(title_, this);
}

// Same title and pointer as at registration, so only this window's entry is removed.
CProgressDlg::~CProgressDlg() { registry_.Unregister(title_, this); }

void CProgressDlg::OnProgress(ProgressMessage message, int value) {
  // On the window's thread the update is applied at once, with no queue in between.
  if (QThread::currentThread() == thread()) {
    Apply(message, value);
    return;
  }
  // Queued to the window; dropped if the window is gone by then.
  QMetaObject::invokeMethod(
      this, [this, message, value] { Apply(message, value); }, Qt::QueuedConnection);
}

void CProgressDlg::Apply(ProgressMessage message, int value) {
  // The model decides whether the message moved the position; an ignored message causes no
  // repaint.
  if (model_.OnProgress(message, value)) Show();
}

void CProgressDlg::UpDatePrg(int position) {
  model_.UpDatePrg(position);
  Show();
}

void CProgressDlg::UpDateByStep(int count) {
  model_.UpDateByStep(count);
  Show();
}

void CProgressDlg::Show() {
  bar_->setValue(model_.position());
  percent_->setText(QString::number(model_.position()));
}

// Return, Enter and Escape are accepted and dropped, so QDialog never treats them as accept or
// reject; any other key takes the normal path.
void CProgressDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// Ignoring the event keeps the window open when the close box or a window-manager close is used.
void CProgressDlg::closeEvent(QCloseEvent* event) { event->ignore(); }

// The title is fixed for transfers; the status line comes from the texts of the transfer kind.
CComStsDlg::CComStsDlg(ProgressRegistry& registry, TransferKind mode, QWidget* parent)
    : CProgressDlg(registry, texts::kLinkProgressTitle, TextsOf(mode).status, parent) {
  setObjectName(QStringLiteral("CComStsDlg"));
}

CDlFileMakeDlg::CDlFileMakeDlg(ProgressRegistry& registry, QWidget* parent)
    : CProgressDlg(registry, texts::kFileProgressTitle, texts::kFileProgressText, parent) {
  setObjectName(QStringLiteral("CDlFileMakeDlg"));
}

}  // namespace z7::gui
