// A print run as the print-type dialog and the command line start it: one kind of data sheet, to
// a preview window, a printer (with or without the print dialog) or a PDF file. PrintSession is
// what the dialog holds while it is open: the kind, whether a run is going, and the preview it
// left on screen. Each run finds and checks the kind's template, fills every page into the
// output and answers with the message the user is to see (none after a cancelled print dialog).
// Engine thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/tool_state.h"
#include "print/page_output.h"
#include "print/sheets.h"

namespace z7 {

enum class PrintMode {
  kPreview = 1,      // プレビュー表示: a window that stays open after the run
  kPrinter = 3,      // 印刷実行: the default (or named) printer with the fixed set-up
  kPrintDialog = 4,  // ダイアログ表示: the print dialog's choices apply
  kPdf = 5,          // a PDF file
};

enum class PrintIcon { kInformation, kExclamation };

struct PrintMessage {
  std::string_view text;  // CP932
  std::string_view caption;
  PrintIcon icon = PrintIcon::kExclamation;
};

struct PrintTarget {
  std::string pdf_path;      // kPdf
  std::string printer_name;  // kPrinter, kPrintDialog: empty for the default printer
};

inline constexpr int kPrintDone = 0;
inline constexpr int kPrintFailed = -1;

struct PrintOutcome {
  int result = kPrintDone;
  PrintError error = PrintError::kNone;
  std::optional<PrintMessage> message;  // to show; none on success and after a cancelled dialog
  std::string detail;                   // the cause, naming the file, printer or object
  int pages = 0;
};

// Today's local date, as the sheets print it.
SheetDate TodaysSheetDate();

// The message of a failure, as the tool shows it (none for a cancelled print dialog).
std::optional<PrintMessage> MessageOf(PrintError error);

// The outputs a run may open. The Qt implementation draws; tests record.
class PrintDevices {
 public:
  virtual ~PrintDevices() = default;
  virtual std::unique_ptr<PageOutput> Open(PrintMode mode, const PrintTarget& target) = 0;
  // A preview window opened by an earlier run is still on screen.
  virtual bool PreviewOpen() const = 0;
};

// Where the templates are looked for, in order: the report folder of the start folder, then those
// of the program's data folders (beside the program, then the installed layout's share/z7/). A
// template found in a folder is the one used: a malformed file is reported, never passed over for
// another.
std::vector<std::filesystem::path> ReportFolders(const std::filesystem::path& start_folder,
                                                 const std::filesystem::path& program_folder);

class PrintSession {
 public:
  PrintSession(ToolState& state, ReportKind kind, PrintDevices& devices,
               std::vector<std::filesystem::path> report_folders);

  ReportKind kind() const { return kind_; }
  // The category list applies to the command lists only.
  bool CategoryListEnabled() const { return kind_ == ReportKind::kCommandLists; }

  // category: kind 0 only (0-11 or kAllCategories). date: printed on every page.
  PrintOutcome Run(PrintMode mode, int category, const PrintTarget& target, const SheetDate& date);

  // What "戻る" shows instead of closing the dialog: a message while the preview is open.
  std::optional<PrintMessage> LeaveCheck() const;

 private:
  PrintOutcome Fail(PrintError error, std::string detail) const;

  ToolState& state_;
  ReportKind kind_;
  PrintDevices& devices_;
  std::vector<std::filesystem::path> report_folders_;
  bool busy_ = false;
};

}  // namespace z7
