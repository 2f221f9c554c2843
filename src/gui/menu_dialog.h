// CVorsaDlg, the engineer's menu: the hub of a menu run. Its buttons start the user information,
// the data sheets, the four transfers, the list of the host's recorded writings (CHistoryDlg),
// the data-setting menu and the exit question; in file-creation mode the four transfer buttons
// and the history are disabled from the start. A transfer runs
// on a worker thread while this window keeps painting and its progress window follows the
// posts; the menu's buttons stay disabled until the transfer has ended.
#pragma once

#include <QDialog>
#include <map>

#include "app/menu_transfers.h"
#include "gui/gui_context.h"

namespace z7::gui {

// The menu's buttons by resource number.
enum MenuButtonId {
  kUserInformationId = 1082,
  kPrintId = 1081,
  kReadUnitId = 1080,
  kWriteUnitId = 2132,
  kReadPhoneBookId = 1083,
  kWritePhoneBookId = 2133,
  kDataSettingId = 1077,
  kMenuExitId = 1076,
  kHistoryId = 2140,
};

class CVorsaDlg : public QDialog {
 public:
  explicit CVorsaDlg(GuiContext& context, QWidget* parent = nullptr);

  // The exit question; closes the menu on Yes.
  void reject() override;
  // Runs a transfer as its button does.
  TransferOutcome RunTransfer(TransferKind kind);
  // Enables or disables the buttons together (the transfer buttons stay disabled in
  // file-creation mode).
  void EnableMenuButtons(bool enabled);

 private:
  GuiContext& context_;
  std::map<int, QPushButton*> buttons_;
  bool transferring_ = false;  // the menu cannot be closed under a running transfer
};

// Runs `work` on a worker thread while the calling (GUI) thread keeps handling events; returns
// the work's result once it has ended.
int RunOnWorker(const std::function<int()>& work);

}  // namespace z7::gui
