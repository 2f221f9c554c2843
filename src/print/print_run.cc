/*
 * Runs one print of a data sheet kind. PrintSession finds and checks the kind's template across
 * the report folders, opens the output that PrintDevices gives for the mode, has FillSheets fill
 * every page into it, and turns any PrintError into the outcome and message the caller shows. The
 * busy flag refuses a second run while one is going and is cleared however Run returns. Once Begin
 * has been called on an output, End is called on it on every path, with false when Begin or the
 * filling failed.
 */
#include "print/print_run.h"

#include "datafiles/user_information.h"
#include "platform/program_folder.h"
#include "platform/text.h"
#include "print/report.h"
#include "texts.h"

namespace z7 {
namespace {

// Finds the kind's template in the first folder that holds it and checks that it has every
// object the kind's pages are filled into.
PrintStatus LoadSheetTemplate(const std::vector<std::filesystem::path>& folders, ReportKind kind,
                              ReportTemplate& layout) {
  // SheetTemplateName gives CP932 text; the path is built from its UTF-8 form.
  std::string file_name = Cp932ToUtf8(SheetTemplateName(kind));
  std::string tried;
  for (const std::filesystem::path& folder : folders) {
    std::filesystem::path path = folder / file_name;
    std::error_code error;
    // The error_code overload of exists() returns false instead of throwing, so a folder that
    // cannot be checked counts as lacking the file and is only recorded in `tried`.
    if (!std::filesystem::exists(path, error)) {
      tried += (tried.empty() ? "" : ", ") + path.string();
      continue;
    }
    std::string detail;
    // The first folder that holds the file decides: a file that fails to load is reported, and
    // later folders are not searched.
    if (!LoadReportTemplate(path, layout, detail)) {
      return PrintStatus::Failed(PrintError::kTemplateMissing, detail);
    }
    for (const std::string& name : SheetObjectNames(kind)) {
      // Find answers below 0 for a name the template lacks, so every object the kind's pages fill
      // must be present or the template is refused.
      if (layout.Find(name) < 0) {
        return PrintStatus::Failed(PrintError::kTemplateMissing,
                                   path.string() + ": no text object " + name);
      }
    }
    return {};
  }
  // With two folders F1 and F2 both lacking the file, the detail reads "no template N (looked for
  // F1/N, F2/N)".
  return PrintStatus::Failed(PrintError::kTemplateMissing,
                             "no template " + file_name + " (looked for " + tried + ")");
}

}  // namespace

SheetDate TodaysSheetDate() {
  std::tm now = LocalNow();
  // std::tm counts years from 1900 and months from 0, hence the two offsets.
  return SheetDate{now.tm_year + 1900, now.tm_mon + 1, now.tm_mday};
}

// kNone and kDialogCancelled give no message; kFailed falls out of the switch to the print-failed
// message, as any value outside the enum would.
std::optional<PrintMessage> MessageOf(PrintError error) {
  switch (error) {
    case PrintError::kNone:
    case PrintError::kDialogCancelled:
      return std::nullopt;
    case PrintError::kTemplateMissing:
      return PrintMessage{texts::kReportFileMissing, texts::kErrorCaption, PrintIcon::kExclamation};
    case PrintError::kCancelled:
      return PrintMessage{texts::kPrintCancelled, texts::kToolCaption, PrintIcon::kInformation};
    case PrintError::kPreviewOpen:
      return PrintMessage{texts::kPreviewAlreadyShown, texts::kToolCaption,
                          PrintIcon::kInformation};
    case PrintError::kFailed:
      break;
  }
  return PrintMessage{texts::kPrintFailed, texts::kErrorCaption, PrintIcon::kExclamation};
}

std::vector<std::filesystem::path> ReportFolders(const std::filesystem::path& start_folder,
                                                 const std::filesystem::path& program_folder) {
  std::string folder = Cp932ToUtf8(texts::kReportFolder);
  std::vector<std::filesystem::path> folders = {start_folder / folder};
  for (const std::filesystem::path& data : DataFolders(program_folder)) {
    std::error_code error;
    // A data folder equivalent to the start folder is skipped so it is not searched twice;
    // equivalent() with an error_code returns false on error, so such a folder is still added.
    if (!std::filesystem::equivalent(start_folder, data, error)) folders.push_back(data / folder);
  }
  return folders;
}

PrintSession::PrintSession(ToolState& state, ReportKind kind, PrintDevices& devices,
                           std::vector<std::filesystem::path> report_folders)
    : state_(state), kind_(kind), devices_(devices), report_folders_(std::move(report_folders)) {}

PrintOutcome PrintSession::Fail(PrintError error, std::string detail) const {
  PrintOutcome outcome;
  outcome.result = kPrintFailed;
  outcome.error = error;
  outcome.message = MessageOf(error);
  outcome.detail = std::move(detail);
  return outcome;
}

PrintOutcome PrintSession::Run(PrintMode mode, int category, const PrintTarget& target,
                               const SheetDate& date) {
  // A nested call while a run is going fails at once and leaves the running run's state alone.
  if (busy_) return Fail(PrintError::kFailed, "a print run is already going");
  busy_ = true;
  // Idle's destructor clears busy_ on every return below, the early failures included.
  struct Idle {
    bool& busy;
    ~Idle() { busy = false; }
  } idle{busy_};

  ReportTemplate layout;
  PrintStatus status = LoadSheetTemplate(report_folders_, kind_, layout);
  if (!status.ok()) return Fail(status.error, status.detail);
  // The preview check comes after the template check, so a missing template is reported even while
  // a preview is open.
  if (mode == PrintMode::kPreview && devices_.PreviewOpen()) {
    return Fail(PrintError::kPreviewOpen, "a preview is already open");
  }
  Report report(std::move(layout));
  // Until the output has begun, only the edit layer and those below it are left as the report had
  // them; every layer above it is hidden.
  report.SetLayerVisible(kEditLayer, true);
  for (int layer = kEditLayer + 1; layer <= kReportLayers; ++layer) {
    report.SetLayerVisible(layer, false);
  }

  std::unique_ptr<PageOutput> output = devices_.Open(mode, target);
  // Open answers null for a mode it does not handle.
  if (output == nullptr) return Fail(PrintError::kFailed, "this output is not available");
  status = output->Begin(report.layout());
  if (!status.ok()) {
    // End(false) lets the output release what Begin set up; a file output leaves no file.
    output->End(false);
    return Fail(status.error, status.detail);
  }
  // Every output shows the texts and the rules; layers 3-5 stay hidden.
  report.SetLayerVisible(kRuleLayer, true);

  PrintOutcome outcome;
  SheetRequest request{kind_, category, date};
  status = FillSheets(state_, request, report, *output, outcome.pages);
  // End learns whether filling succeeded; its own failure replaces only a successful status, so
  // the first cause is the one reported.
  PrintStatus end = output->End(status.ok());
  if (status.ok() && !end.ok()) status = end;
  if (!status.ok()) {
    PrintOutcome failed = Fail(status.error, status.detail);
    // The pages filled before a failure are still counted in the outcome.
    failed.pages = outcome.pages;
    return failed;
  }
  return outcome;
}

std::optional<PrintMessage> PrintSession::LeaveCheck() const {
  // Only a preview still on screen holds the dialog back.
  if (!devices_.PreviewOpen()) return std::nullopt;
  return PrintMessage{texts::kPreviewShowing, texts::kToolCaption, PrintIcon::kInformation};
}

}  // namespace z7
