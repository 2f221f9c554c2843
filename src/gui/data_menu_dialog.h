// CMenuDlg, the data-setting menu: "詳細設定" starts the browser editing (and is re-enabled by a
// timer whenever the editing is not running), "内線ごとの一覧" opens the page of the extension
// chosen beside it (starting the editing when needed), "ファイルデータ読込" and
// "ファイルデータ保存" open the file-kind dialog CFileSelectDlg, "戻る" stops the editing and
// commits the page edits. CFileSelectDlg runs the save or load workflow of the kind chosen and
// stays open until "キャンセル"; while a workflow runs its buttons are disabled and the wait cursor
// shows.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <vector>

#include "app/project_workflows.h"
#include "gui/gui_context.h"

namespace z7::gui {

enum class FileSelectMode { kLoad, kSave };

class CFileSelectDlg : public QDialog {
 public:
  CFileSelectDlg(GuiContext& context, FileSelectMode mode, QWidget* parent = nullptr);

  // The workflow of one kind, as its button runs it.
  void RunKind(FileKind kind);

 private:
  void SetBusy(bool busy);

  GuiContext& context_;
  FileSelectMode mode_;
  std::vector<QPushButton*> buttons_;
  bool busy_ = false;

 protected:
  void reject() override;
};

class CMenuDlg : public QDialog {
 public:
  explicit CMenuDlg(GuiContext& context, QWidget* parent = nullptr);

  void reject() override;

 private:
  GuiContext& context_;
  QPushButton* detail_;
  QComboBox* extension_;
  QTimer timer_;
};

}  // namespace z7::gui
