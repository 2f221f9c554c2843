/*
 * Builds the user-information dialog: five line edits and a memo, each filled from the stored
 * entries and held to its field's byte limit by cutting the text back on every change. Store
 * gathers all six texts as CP932 and passes them to StoreUserEntries; a returned text is shown as
 * a warning and the dialog stays open, otherwise it closes as accepted.
 */
#include "gui/user_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/qt_text.h"
#include "texts.h"

namespace z7::gui {
namespace {

// Resource numbers of the edits, in the order of kUserFields.
constexpr int kEditIds[] = {1296, 1297, 2653, 2176, 1299, 1300};
// Index of the memo in kEditIds and in UserEntries; indices 0 to 4 are the line edits.
constexpr size_t kMemo = 5;
constexpr int kMemoLines = 4;

// What an edit's text stores as: the memo's line breaks become CR LF and count two bytes.
size_t StoredBytes(const QString& text, bool memo) {
  // "ab\ncd" in the memo counts 5 here plus 1 for its break, 6 in all, the size of "ab\r\ncd"; a
  // character CP932 lacks counts as the two bytes of its placeholder.
  size_t bytes = Cp932Bytes(text);
  if (memo) bytes += static_cast<size_t>(text.count(QLatin1Char('\n')));
  return bytes;
}

// Cuts `text` back, one character at a time from its end, until it fits `limit` bytes.
QString Fitted(QString text, size_t limit, bool memo) {
  while (!text.isEmpty() && StoredBytes(text, memo) > limit) text.chop(1);
  // With a 4-byte limit, "あいう" takes 6 bytes, loses its last character and comes back as "あい".
  return text;
}

}  // namespace

CTantouSetDlg::CTantouSetDlg(GuiContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("CTantouSetDlg"));
  setWindowTitle(FromCp932(texts::kUserDialogCaption));
  for (size_t i = 0; i < lines_.size(); ++i) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(ControlName(kEditIds[i]));
    size_t limit = RuleOf(kUserFields[i]).limit;
    // setText fires textChanged again, but then the text already fits, so the handler stops after
    // one round. The cut is always made at the end, wherever the typing happened.
    connect(edit, &QLineEdit::textChanged, edit, [edit, limit](const QString& text) {
      QString fitted = Fitted(text, limit, false);
      if (fitted != text) edit->setText(fitted);
    });
    // Only fields whose rule asks for dial characters get these hints.
    if (RuleOf(kUserFields[i]).dial_characters) {
      // In place of switching the input method to fixed alphanumeric entry.
      edit->setInputMethodHints(Qt::ImhDialableCharactersOnly | Qt::ImhPreferLatin |
                                Qt::ImhNoPredictiveText);
    }
    lines_[i] = edit;
  }
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(ControlName(kEditIds[kMemo]));
  memo_->setTabChangesFocus(true);
  // Tall enough for four lines plus a margin for the frame.
  memo_->setFixedHeight(memo_->fontMetrics().lineSpacing() * kMemoLines + 12);
  // setPlainText puts the cursor at the start, so it is moved back to the end after a cut.
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
    QString text = memo_->toPlainText();
    QString fitted = Fitted(text, RuleOf(UserField::kMemo).limit, true);
    if (fitted != text) {
      memo_->setPlainText(fitted);
      memo_->moveCursor(QTextCursor::End);
    }
  });

  UserEntries shown = ShownUserEntries(context_.state.data().defaults.user_information);
  for (size_t i = 0; i < lines_.size(); ++i) lines_[i]->setText(FromCp932(shown[i]));
  QString memo = FromCp932(shown[kMemo]);
  // The edit keeps line breaks as a single LF, which StoredBytes counts as two.
  memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  memo_->setPlainText(memo);

  auto* grid = new QGridLayout;
  auto label = [this](std::string_view text) { return new QLabel(FromCp932(text), this); };
  grid->addWidget(label(texts::kUserNameLabel), 0, 0);
  grid->addWidget(lines_[0], 0, 1, 1, 4);
  grid->addWidget(label(texts::kPersonLabel), 1, 0);
  grid->addWidget(lines_[1], 1, 1, 1, 4);
  grid->addWidget(label(texts::kUserTelephoneLabel), 2, 0);
  grid->addWidget(label(texts::kAreaCodeLabel), 2, 1);
  grid->addWidget(lines_[2], 2, 2);
  grid->addWidget(label(texts::kTelephoneLabel), 2, 3);
  grid->addWidget(lines_[3], 2, 4);
  grid->addWidget(label(texts::kInstallationDateLabel), 3, 0);
  grid->addWidget(lines_[4], 3, 1, 1, 4);
  grid->addWidget(label(texts::kMemoLabel), 4, 0, Qt::AlignTop);
  grid->addWidget(memo_, 4, 1, 1, 4);
  grid->setColumnStretch(4, 1);
  // The area-code edit is sized for seven digits.
  lines_[2]->setMaximumWidth(lines_[2]->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) +
                             16);

  QPushButton* store = MakeButton(texts::kStoreButton, 1, this);
  QPushButton* back = MakeButton(texts::kBackButton, 2, this);
  connect(store, &QPushButton::clicked, this, &CTantouSetDlg::accept);
  connect(back, &QPushButton::clicked, this, &CTantouSetDlg::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(store);
  buttons->addWidget(back);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  lines_[0]->setFocus();
}

UserEntries CTantouSetDlg::Entries() const {
  UserEntries entries;
  // A character CP932 lacks comes back as the placeholder, so the entry checks can refuse it.
  for (size_t i = 0; i < lines_.size(); ++i) entries[i] = ToCp932(lines_[i]->text());
  entries[kMemo] = ToCp932(memo_->toPlainText());
  return entries;
}

void CTantouSetDlg::accept() {
  // A returned text is the refusal; with none, the dialog closes.
  if (std::optional<std::string> refusal =
          StoreUserEntries(context_.state.data().defaults.user_information, Entries())) {
    context_.ui.ShowMessage(*refusal, texts::kErrorCaption, MessageIcon::kWarning);
    return;
  }
  QDialog::accept();
}

}  // namespace z7::gui
