// z7 print: the data sheets of the state (after the --load files) as a PDF file, on a printer or
// in a preview window: KIND is settings (the command lists of one category, or of all twelve
// into one file), phonebook, extensions or buttons. The templates are looked for in Z7Report/ of
// the current folder, then beside the program, then in the installed layout's share/z7/. A failure
// prints the tool's message and its cause on stderr and exits with status 1; a malformed choice of
// output exits with status 2.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "cli/decimal.h"
#include "cli/subcommands.h"
#include "platform/program_folder.h"
#include "platform/text.h"
#include "print/print_run.h"
#include "print/qt_devices.h"
#include "print/sheet_categories.h"

namespace z7::cli {
namespace {

struct Options {
  std::string kind;
  std::string category;
  std::string pdf;
  std::string printer;
  bool preview = false;
  bool print_dialog = false;
};

const std::map<std::string, ReportKind> kKinds = {
    {"settings", ReportKind::kCommandLists},
    {"phonebook", ReportKind::kPhoneBook},
    {"extensions", ReportKind::kExtensionBook},
    {"buttons", ReportKind::kButtons},
};

// The category as given: 0-11 or "all"; false with a message otherwise.
bool CategoryOf(const Options& options, int& category, std::string& message) {
  if (options.category.empty()) {
    category = 0;
    return true;
  }
  if (options.kind != "settings") {
    message = "--category is only for the settings sheets";
    return false;
  }
  if (options.category == "all") {
    category = kAllCategories;
    return true;
  }
  std::optional<int> number = ParseDecimal(options.category, 0, kSheetCategoryCount - 1);
  if (!number) {
    message = "--category: '" + options.category + "' is not 0-11 or all";
    return false;
  }
  category = *number;
  return true;
}

int Run(ToolState& state, const Options& options, bool printer_given, std::ostream& out,
        std::ostream& err) {
  int outputs = !options.pdf.empty() + printer_given + options.preview + options.print_dialog;
  if (outputs != 1) {
    err << "z7 print: give one of --pdf FILE, --printer NAME, --print-dialog, --preview\n";
    return kExitMalformed;
  }
  int category = 0;
  std::string message;
  if (!CategoryOf(options, category, message)) {
    err << "z7 print: " << message << "\n";
    return kExitMalformed;
  }
  PrintMode mode = !options.pdf.empty() ? PrintMode::kPdf
                   : printer_given      ? PrintMode::kPrinter
                   : options.preview    ? PrintMode::kPreview
                                        : PrintMode::kPrintDialog;
  std::string reason;
  if (!ScreenAvailableFor(mode, reason)) {
    err << "z7 print: " << reason << "\n";
    return kExitNoResult;
  }
  QtPrintDevices devices;
  std::error_code error;
  PrintSession session(state, kKinds.at(options.kind), devices,
                       ReportFolders(std::filesystem::current_path(error), ProgramFolder()));
  PrintOutcome outcome =
      session.Run(mode, category, {options.pdf, options.printer}, TodaysSheetDate());
  if (outcome.message) {
    err << "z7 print: " << Cp932ToTerminal(outcome.message->text) << "\n";
  }
  if (outcome.result != kPrintDone) {
    // The detail may quote a line of a report template.
    if (!outcome.detail.empty()) err << "z7 print: " << VisibleControls(outcome.detail) << "\n";
    return kExitNoResult;
  }
  out << outcome.pages << (outcome.pages == 1 ? " page" : " pages");
  if (mode == PrintMode::kPdf) out << " written to " << options.pdf;
  out << "\n" << std::flush;
  if (mode == PrintMode::kPreview) devices.WaitForPreview();
  return kExitSuccess;
}

}  // namespace

void AddPrintCommand(CommandLine& command_line) {
  auto options = std::make_shared<Options>();
  auto printer_option = std::make_shared<CLI::Option*>(nullptr);
  CLI::App* command = command_line.Add(
      "print",
      "The data sheets: 'settings' (the command lists of a category, 0-11, or of all twelve), "
      "'phonebook', 'extensions' (the extension phone book) or 'buttons' (the button settings), "
      "as a PDF file, on a printer (the fixed set-up, or the print dialog's choices) or in a "
      "preview window that stays open until it is closed. Templates come from Z7Report/ of the "
      "current folder, else from beside the program, else from ../share/z7/Z7Report/ from it (as "
      "installed).",
      {"KIND [--category C|all] (--pdf FILE | --printer NAME | --print-dialog | --preview)"},
      [options, printer_option](ToolState& state, std::ostream& out, std::ostream& err) {
        return Run(state, *options, (*printer_option)->count() > 0, out, err);
      });
  command->add_option("KIND", options->kind, "settings, phonebook, extensions or buttons")
      ->required()
      ->check(CLI::IsMember({"settings", "phonebook", "extensions", "buttons"}));
  command
      ->add_option("--category", options->category,
                   "settings only: the category 0-11 (default 0) or all, into one file")
      ->option_text("C|all");
  command->add_option("--pdf", options->pdf, "write the sheets into this PDF file")
      ->option_text("FILE");
  *printer_option =
      command
          ->add_option("--printer", options->printer,
                       "print on this printer with the fixed set-up ('' for the default printer)")
          ->option_text("NAME");
  command->add_flag("--print-dialog", options->print_dialog,
                    "print through the print dialog, whose choices apply");
  command->add_flag("--preview", options->preview,
                    "show the sheets in a preview window (printable from there)");
}

}  // namespace z7::cli
