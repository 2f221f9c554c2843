// The outputs of the print runs on Qt: a PDF file (QPdfWriter), a printer (QPrinter, with the
// print dialog when asked) and a preview window (QPrintPreviewDialog) that stays open, not modal,
// after its run until the user closes it, and from which the pages can be printed. Creates the
// Qt application object when the process has none (offscreen when there is no display and only
// files are written). Qt stays behind this header. Main (GUI) thread only.
#pragma once

#include <memory>
#include <string>

#include "print/print_run.h"

namespace z7 {

class QtPrintDevices : public PrintDevices {
 public:
  QtPrintDevices();
  ~QtPrintDevices() override;

  std::unique_ptr<PageOutput> Open(PrintMode mode, const PrintTarget& target) override;
  bool PreviewOpen() const override;

  // Runs the event loop until the preview is closed (the command line's --preview).
  void WaitForPreview();
  // Closes the preview window, if one is open.
  void ClosePreview();
  // The number of pages the open preview holds (0 when none).
  int PreviewPages() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// False, with the reason, when the mode needs a screen and the process has none (a preview or
// a print dialog without DISPLAY or WAYLAND_DISPLAY, unless QT_QPA_PLATFORM names a platform).
bool ScreenAvailableFor(PrintMode mode, std::string& reason);

}  // namespace z7
