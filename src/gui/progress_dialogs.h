// The two progress windows, CComStsDlg ("データ通信実行中", a transfer) and CDlFileMakeDlg
// ("ファイル作成中", the files of a writing): modeless, registered under their titles in the
// progress registry while they exist, so the link and the file makers reach them by title from
// whatever thread they run on (a post from another thread is queued to the window's thread).
// Neither can be closed from the keyboard or the close box: they end with their workflow.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "app/menu_transfers.h"
#include "app/progress_window.h"

namespace z7::gui {

class CProgressDlg : public QDialog, public ProgressSink {
 public:
  ~CProgressDlg() override;

  // Any thread.
  void OnProgress(ProgressMessage message, int value) override;

  void UpDatePrg(int position);
  void UpDateByStep(int count);
  int position() const { return model_.position(); }

 protected:
  CProgressDlg(ProgressRegistry& registry, std::string_view title, std::string_view text,
               QWidget* parent);
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override {}

  QLabel* status_;

 private:
  void Apply(ProgressMessage message, int value);
  void Show();

  ProgressRegistry& registry_;
  std::string title_;
  ProgressWindowModel model_;
  QProgressBar* bar_;
  QLineEdit* percent_;
};

class CComStsDlg : public CProgressDlg {
 public:
  CComStsDlg(ProgressRegistry& registry, TransferKind mode, QWidget* parent = nullptr);
};

class CDlFileMakeDlg : public CProgressDlg {
 public:
  explicit CDlFileMakeDlg(ProgressRegistry& registry, QWidget* parent = nullptr);
};

}  // namespace z7::gui
