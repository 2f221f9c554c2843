/*
 * Builds the phone-book selection dialog: one check box per split file, laid out four to a row,
 * and one box for the extension phone book. Each box's click handler flips its slot in selection_,
 * which starts all zero; accept closes only when some slot is 1, and otherwise warns and stays
 * open. The choices are read afterwards through selection().
 */
#include "gui/range_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "datafiles/phone_book_split.h"
#include "gui/qt_text.h"
#include "texts.h"

namespace z7::gui {
namespace {

constexpr int kRangeColumns = 4;

// Index i covers i*kSplitRows to i*kSplitRows+kSplitRows-1, each zero-padded to four digits; with
// kSplitRows at 500, index 2 reads 1000 and 1499 around the separator.
QString RangeCaption(int index) {
  int first = index * kSplitRows;
  return QStringLiteral("%1").arg(first, 4, 10, QLatin1Char('0')) +
         FromCp932(texts::kRangeSeparator) +
         QStringLiteral("%1").arg(first + kSplitRows - 1, 4, 10, QLatin1Char('0'));
}

}  // namespace

CDenwaDlg::CDenwaDlg(GuiContext& context, QWidget* parent) : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("CDenwaDlg"));
  setWindowTitle(FromCp932(texts::kRangeDialogCaption));
  auto* first_text = new QLabel(FromCp932(texts::kRangeText1), this);
  first_text->setWordWrap(true);
  auto* ranges = new QGroupBox(FromCp932(texts::kRangeSpeedDialGroup), this);
  auto* grid = new QGridLayout(ranges);
  // clicked fires only on user toggles, and each one flips the slot with XOR, so a slot stays 0 or
  // 1 and matches its box's check mark.
  auto add_box = [this](QWidget* owner, const QString& caption, int id, int index) {
    auto* box = new QCheckBox(caption, owner);
    box->setObjectName(ControlName(id));
    connect(box, &QCheckBox::clicked, this, [this, index] { selection_[index] ^= 1; });
    return box;
  };
  // Box i gets id kFirstRangeBoxId+i and sits at row i/4, column i%4: box 5 lands at row 1, column
  // 1.
  for (int i = 0; i < kSplitFiles; ++i) {
    grid->addWidget(add_box(ranges, RangeCaption(i), kFirstRangeBoxId + i, i), i / kRangeColumns,
                    i % kRangeColumns);
  }
  auto* extensions = new QGroupBox(FromCp932(texts::kRangeExtensionGroup), this);
  auto* extension_layout = new QVBoxLayout(extensions);
  // The extension box writes slot kExtensionSelection, after the range slots.
  extension_layout->addWidget(add_box(extensions, FromCp932(texts::kRangeExtensionBox),
                                      kExtensionBoxId, kExtensionSelection));
  auto* second_text = new QLabel(FromCp932(texts::kRangeText2), this);
  second_text->setWordWrap(true);
  QPushButton* ok = MakeButton(texts::kOkButton, 1, this);
  QPushButton* cancel = MakeButton(texts::kCancelButtonHalfWidth, 2, this);
  connect(ok, &QPushButton::clicked, this, &CDenwaDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CDenwaDlg::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(first_text);
  layout->addWidget(ranges);
  layout->addWidget(extensions);
  layout->addWidget(second_text);
  layout->addLayout(buttons);
  // The explanations wrap at the width of the range grid rather than stretching the window.
  setMinimumWidth(ranges->sizeHint().width() + 40);
}

// Any slot set to 1 is enough to close with Accepted; with none set the warning is shown and the
// dialog stays open.
void CDenwaDlg::accept() {
  for (int flag : selection_) {
    if (flag == 1) {
      QDialog::accept();
      return;
    }
  }
  context_.ui.ShowMessage(texts::kNothingToWrite, texts::kErrorCaption, MessageIcon::kWarning);
}

}  // namespace z7::gui
