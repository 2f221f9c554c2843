// The print dialogs: CPrintDlg chooses the kind of data sheet, CPrintWRDlg how it is output
// (preview, print dialog, the printer with the fixed set-up) and, for the command lists, the
// category. Runs go through the print session of the data sheets; their messages reach the user
// through the Ui. The print-type dialog cannot be left while its preview window is open.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <memory>

#include "gui/gui_context.h"
#include "print/print_run.h"
#include "print/qt_devices.h"

namespace z7::gui {

class CPrintWRDlg : public QDialog {
 public:
  CPrintWRDlg(GuiContext& context, ReportKind kind, QWidget* parent = nullptr);
  ~CPrintWRDlg() override;

  // One run in `mode` with the selected category; the outcome's message is shown.
  PrintOutcome Run(PrintMode mode);
  void reject() override;

  QtPrintDevices& devices() { return *devices_; }

 private:
  GuiContext& context_;
  std::unique_ptr<QtPrintDevices> devices_;
  std::unique_ptr<PrintSession> session_;
  QComboBox* categories_;
};

class CPrintDlg : public QDialog {
 public:
  explicit CPrintDlg(GuiContext& context, QWidget* parent = nullptr);

 private:
  GuiContext& context_;
};

}  // namespace z7::gui
