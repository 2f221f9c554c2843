// The two small boxes of the tool: CNumErrDlg, the error box whose text the caller sets before
// running it (the web server's error reports), and CAboutDlg, the about box of the engineer's
// menu.
#pragma once

#include <QDialog>
#include <string_view>

namespace z7::gui {

class CNumErrDlg : public QDialog {
 public:
  // `text` is CP932.
  explicit CNumErrDlg(std::string_view text, QWidget* parent = nullptr);
};

class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace z7::gui
