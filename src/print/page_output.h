// Where the filled pages of a print run go: a PDF file, a printer, a preview window, or (in tests)
// a recorder. A run calls Begin once, AddPage for every page as the report stands, then End once,
// also after a failure. Every call answers with a PrintStatus; an output never throws.
#pragma once

#include <string>

#include "print/report.h"

namespace z7 {

enum class PrintError {
  kNone,
  kTemplateMissing,  // the template is missing, unreadable or malformed
  kCancelled,        // the user stopped the printing or the preview
  kDialogCancelled,  // the print dialog was cancelled: nothing is reported
  kPreviewOpen,      // a preview of this dialog is already open
  kFailed,           // any other failure of the output or the data
};

struct PrintStatus {
  PrintError error = PrintError::kNone;
  std::string detail;  // what went wrong, naming the file, printer or object (for logs, stderr)

  bool ok() const { return error == PrintError::kNone; }
  static PrintStatus Failed(PrintError error, std::string detail) {
    return PrintStatus{error, std::move(detail)};
  }
};

class PageOutput {
 public:
  virtual ~PageOutput() = default;
  virtual PrintStatus Begin(const ReportTemplate& layout) = 0;
  virtual PrintStatus AddPage(const Report& report) = 0;
  // success false: the run failed; a file output then leaves no file behind.
  virtual PrintStatus End(bool success) = 0;
};

}  // namespace z7
