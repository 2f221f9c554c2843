// CMainDlg, the main dialog: main-unit mode (the host and password, then the engineer's menu)
// or file-creation mode (the menu without the main unit), the version lines, and the exit
// question, asked alike from "終了", Escape and the close box. Each menu run begins and ends
// with the factory state.
#pragma once

#include <QDialog>

#include "gui/gui_context.h"

namespace z7::gui {

class CMainDlg : public QDialog {
 public:
  explicit CMainDlg(GuiContext& context, QWidget* parent = nullptr);

  // A menu run in `mode`, as the mode's button starts it.
  void RunMenu(MenuMode mode);
  // Escape and the close box: the exit question; the dialog ends on Yes.
  void reject() override;

 private:
  GuiContext& context_;
};

}  // namespace z7::gui
