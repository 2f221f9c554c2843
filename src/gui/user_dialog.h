// CTantouSetDlg: the user information of the installation (user name, person in charge, the
// user's area code and telephone number, installation date, memo). The edits take no more bytes
// than their fields keep; the two number edits ask the input method for dial characters only.
// "登録" stores through the shared entry workflow and stays open on a refused entry.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <array>

#include "app/user_entry.h"
#include "gui/gui_context.h"

namespace z7::gui {

class CTantouSetDlg : public QDialog {
 public:
  explicit CTantouSetDlg(GuiContext& context, QWidget* parent = nullptr);

  void accept() override;

 private:
  UserEntries Entries() const;

  GuiContext& context_;
  std::array<QLineEdit*, 5> lines_{};  // every field but the memo, in field order
  QPlainTextEdit* memo_;
};

}  // namespace z7::gui
