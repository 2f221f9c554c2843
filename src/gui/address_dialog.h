// CIPAddrInpDlg: the main unit's host name or IP address and its password, asked before each
// run of the engineer's menu in main-unit mode. OK runs the checks in order and stays open with
// the entered values on the first that fails; on success the session holds both.
#pragma once

#include <QDialog>
#include <QLineEdit>

#include "gui/gui_context.h"

namespace z7::gui {

class CIPAddrInpDlg : public QDialog {
 public:
  explicit CIPAddrInpDlg(GuiContext& context, QWidget* parent = nullptr);

  void accept() override;

 private:
  GuiContext& context_;
  QLineEdit* host_;
  QLineEdit* password_;
};

}  // namespace z7::gui
