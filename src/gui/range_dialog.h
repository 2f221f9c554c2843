// CDenwaDlg: which parts of the phone book a phone-book writing sends: the twenty speed-dial
// ranges of 500 numbers and the extension phone book. Every click on a box toggles its flag;
// OK with nothing chosen says so and stays open. It is the writing's confirmation.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <vector>

#include "gui/gui_context.h"
#include "link/link_files.h"

namespace z7::gui {

inline constexpr int kFirstRangeBoxId = 2567;
inline constexpr int kExtensionBoxId = 2601;

class CDenwaDlg : public QDialog {
 public:
  explicit CDenwaDlg(GuiContext& context, QWidget* parent = nullptr);

  const PhoneBookWriteSelection& selection() const { return selection_; }
  void accept() override;

 private:
  GuiContext& context_;
  PhoneBookWriteSelection selection_{};
};

}  // namespace z7::gui
