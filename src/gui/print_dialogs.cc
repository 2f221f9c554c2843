/*
 * Builds the dialog that picks a report kind and the dialog that prints one kind. CPrintDlg opens
 * a CPrintWRDlg for each kind button. CPrintWRDlg owns a QtPrintDevices and a PrintSession built
 * on it and on the report folders of the start directory and program folder. It runs the session
 * in the chosen mode and category and shows any message the outcome carries. Leaving is checked
 * through the session's LeaveCheck, and the destructor closes the preview.
 */
#include "gui/print_dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/qt_text.h"
#include "platform/text.h"
#include "print/sheet_categories.h"
#include "texts.h"

namespace z7::gui {
namespace {

struct KindButton {
  ReportKind kind;
  int id;
  std::string_view caption;
};
constexpr KindButton kKindButtons[] = {
    {ReportKind::kCommandLists, 1000, texts::kPrintSettingsButton},
    {ReportKind::kPhoneBook, 1002, texts::kPrintPhoneBookButton},
    {ReportKind::kExtensionBook, 1004, texts::kPrintExtensionBookButton},
    {ReportKind::kButtons, 1007, texts::kPrintButtonsButton},
};

struct ModeButton {
  PrintMode mode;
  int id;
  std::string_view caption;
};
constexpr ModeButton kModeButtons[] = {
    {PrintMode::kPreview, 1001, texts::kPreviewButton},
    {PrintMode::kPrintDialog, 1003, texts::kPrintDialogButton},
    {PrintMode::kPrinter, 1005, texts::kPrintNowButton},
};

// Any print icon other than information is shown as a warning.
MessageIcon IconOf(PrintIcon icon) {
  return icon == PrintIcon::kInformation ? MessageIcon::kInformation : MessageIcon::kWarning;
}

}  // namespace

CPrintWRDlg::CPrintWRDlg(GuiContext& context, ReportKind kind, QWidget* parent)
    : QDialog(parent), context_(context), devices_(std::make_unique<QtPrintDevices>()) {
  setObjectName(QStringLiteral("CPrintWRDlg"));
  setWindowTitle(FromCp932(texts::kPrintTypeCaption));
  session_ = std::make_unique<PrintSession>(
      context_.state, kind, *devices_,
      ReportFolders(context_.session.start_directory, context_.program_folder));
  auto* layout = new QVBoxLayout(this);
  for (const ModeButton& row : kModeButtons) {
    QPushButton* button = MakeButton(row.caption, row.id, this);
    button->setMinimumHeight(button->sizeHint().height() * 3 / 2);
    PrintMode mode = row.mode;
    connect(button, &QPushButton::clicked, this, [this, mode] { Run(mode); });
    layout->addWidget(button);
  }
  auto* category_row = new QHBoxLayout;
  category_row->addWidget(new QLabel(FromCp932(texts::kCategoryLabel), this));
  categories_ = new QComboBox(this);
  categories_->setObjectName(ControlName(2565));
  // The combo's indexes follow kSheetCategories, and Run passes currentIndex straight to the
  // session, so the order of this list is the category numbering.
  for (const SheetCategory& category : kSheetCategories) {
    categories_->addItem(FromCp932(category.name));
  }
  categories_->setCurrentIndex(0);
  // The session decides, for this report kind, whether choosing a category applies.
  categories_->setEnabled(session_->CategoryListEnabled());
  category_row->addWidget(categories_, 1);
  layout->addLayout(category_row);
  QPushButton* back = MakeButton(texts::kBackButton, 2, this);
  connect(back, &QPushButton::clicked, this, &CPrintWRDlg::reject);
  layout->addSpacing(8);
  layout->addWidget(back);
}

CPrintWRDlg::~CPrintWRDlg() { devices_->ClosePreview(); }

PrintOutcome CPrintWRDlg::Run(PrintMode mode) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  PrintOutcome outcome =
      session_->Run(mode, categories_->currentIndex(), PrintTarget{}, TodaysSheetDate());
  QApplication::restoreOverrideCursor();
  if (outcome.message) {
    std::string text(outcome.message->text);
    // The detail is added only when printing did not finish. It is converted from UTF-8 to CP932
    // and kept unchanged if that conversion fails.
    if (outcome.result != kPrintDone && !outcome.detail.empty()) {
      text += "\n" + Utf8ToCp932(outcome.detail).value_or(outcome.detail);
    }
    context_.ui.ShowMessage(text, outcome.message->caption, IconOf(outcome.message->icon));
  }
  return outcome;
}

void CPrintWRDlg::reject() {
  // While LeaveCheck returns a message, the dialog shows it and stays open; only an empty result
  // lets it close.
  if (std::optional<PrintMessage> showing = session_->LeaveCheck()) {
    context_.ui.ShowMessage(showing->text, showing->caption, IconOf(showing->icon));
    return;
  }
  QDialog::reject();
}

CPrintDlg::CPrintDlg(GuiContext& context, QWidget* parent) : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("CPrintDlg"));
  setWindowTitle(FromCp932(texts::kPrintSelectCaption));
  auto* layout = new QVBoxLayout(this);
  std::vector<QPushButton*> kinds;
  for (const KindButton& row : kKindButtons) {
    QPushButton* button = MakeButton(row.caption, row.id, this);
    ReportKind kind = row.kind;
    connect(button, &QPushButton::clicked, this,
            [this, kind] { CPrintWRDlg(context_, kind, this).exec(); });
    layout->addWidget(button);
    kinds.push_back(button);
  }
  // Only the kind buttons share a size; cancel keeps its own.
  EvenHeights(kinds);
  QPushButton* cancel = MakeButton(texts::kCancelButton, 2, this);
  connect(cancel, &QPushButton::clicked, this, &CPrintDlg::reject);
  layout->addSpacing(8);
  layout->addWidget(cancel);
}

}  // namespace z7::gui
