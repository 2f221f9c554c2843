// z7 read-phonebook and z7 write-phonebook: the main unit's phone book and extension phone book
// read into the tool, or the chosen ranges of the tool's phone book (500 numbers each) and, with
// --extensions, its extension phone book written into the main unit. A write first reads what the
// unit holds of its phone books and keeps it in the host's site folder, with a history entry.
#include <memory>
#include <sstream>
#include <string>

#include "app/book_differences.h"
#include "app/menu_session.h"
#include "app/safe_write.h"
#include "app/unit_workflows.h"
#include "cli/decimal.h"
#include "cli/link_options.h"
#include "cli/subcommands.h"
#include "cli/unit_writes.h"
#include "cli/write_history.h"
#include "datafiles/phone_book_split.h"
#include "texts.h"

namespace z7::cli {
namespace {

// ranges is kept as text and only parsed in WritePhoneBook. sites names the folder where the
// unit's phone books are kept before a write.
struct WriteOptions {
  LinkOptions link;
  std::string ranges;
  bool extensions = false;
  std::string sites;
};

// "all", or ranges "0-499,500-999,..." each exactly one range of 500 numbers (leading zeros
// allowed). Empty when the text is fine, else what is wrong.
std::string ParseRanges(const std::string& text, PhoneBookWriteSelection& selection) {
  // "all" selects every split file and never reads the text further.
  if (text == "all") {
    for (int i = 0; i < kSplitFiles; ++i) selection[i] = 1;
    return "";
  }
  std::istringstream list(text);
  // Each comma piece must be FIRST-LAST on a block boundary. With 500 rows, "500-999" passes (500
  // % 500 == 0 and 999 == 500 + 499) and selects slot 1, while "500-998" or "250-749" is refused.
  // Repeating a range only sets the same slot again. Empty text selects nothing here and is caught
  // later as nothing to write.
  for (std::string range; std::getline(list, range, ',');) {
    size_t dash = range.find('-');
    std::optional<int> first =
        dash == std::string::npos ? std::nullopt : ParseDecimal(range.substr(0, dash), 0, 9999);
    std::optional<int> last =
        dash == std::string::npos ? std::nullopt : ParseDecimal(range.substr(dash + 1), 0, 9999);
    if (!first || !last || *first % kSplitRows != 0 || *last != *first + kSplitRows - 1 ||
        *first / kSplitRows >= kSplitFiles) {
      return "'" + range + "' is not a range of the phone book (0-499, 500-999, ..., 9500-9999)";
    }
    selection[*first / kSplitRows] = 1;
  }
  return "";
}

int WritePhoneBook(ToolState& state, const WriteOptions& options, std::ostream& out,
                   std::ostream& err) {
  constexpr std::string_view kName = "z7 write-phonebook";
  // Zero-initialised, so only the ranges named and the extension slot are set.
  PhoneBookWriteSelection selection{};
  std::string wrong = ParseRanges(options.ranges, selection);
  if (!wrong.empty()) {
    err << kName << ": --ranges: " << wrong << "\n";
    return kExitMalformed;
  }
  if (options.extensions) selection[kExtensionSelection] = 1;
  // When neither --ranges nor --extensions selected anything, the command refuses with status 2
  // before any connection.
  if (PhoneBookWriteList(selection).empty()) {
    err << kName << ": " << OneLine(texts::kNothingToWriteCommandLine) << "\n";
    return kExitMalformed;
  }
  return WritePhoneBookRanges(state, options.link, selection, options.sites, "write-phonebook", out,
                              err);
}

}  // namespace

// Two transfers run in order. The unit's phone books are first read into a separate ToolState,
// leaving the tool's state untouched. That copy is kept with a history entry, the changes are
// worked out, and only then is the selection written from the tool's state.
int WritePhoneBookRanges(ToolState& state, const LinkOptions& link,
                         const PhoneBookWriteSelection& selection, const std::string& sites,
                         const std::string& what, std::ostream& out, std::ostream& err) {
  constexpr std::string_view kName = "z7 write-phonebook";
  // What the unit holds of its phone books is kept before they are written.
  auto unit = std::make_unique<ToolState>();
  StartMenuRun(*unit);
  // The copied pacing lets --no-wait apply to the preliminary read as well.
  unit->pacing() = state.pacing();
  Status ended;
  // The read prints no finish message; its stop advice says nothing was written, since the write
  // has not started yet.
  int read = RunTransfer(*unit, link, kName, texts::kLinkStatusReadPhoneBook, "", RunPhoneBookRead,
                         out, err, "nothing was written to the main unit", &ended);
  if (read != kExitSuccess) {
    err << kName << ": nothing written: the main unit's phone book could not be read first"
        << Because(ended) << "\n";
    // The read's own status is passed on, so a refused host or password still exits 2 and a failed
    // read exits 1.
    return read;
  }
  KeptBefore kept;
  if (!KeepBeforeWrite(*unit, sites, link.host, false, true, kName, kept, err)) {
    // If the unit's copy cannot be kept, nothing is written and the command exits 1.
    return kExitNoResult;
  }
  // The changes need both the unit's copy and the tool's state; after this the copy is no longer
  // used and is freed.
  std::vector<std::string> changes = ChangesOfPhoneBookWrite(*unit, state, selection);
  unit.reset();
  // The history entry is recorded as still running before the write starts, then recorded again
  // after it with the final status and the communication error.
  RecordWrite(kept, what, changes, kStillRunning, kName, err);
  int status = RunTransfer(
      state, link, kName, texts::kLinkStatusWritePhoneBook, texts::kWritePhoneBookDone,
      [selection](ToolState& into, CTCPFileTransfer& transfer, const std::string& folder) {
        return RunPhoneBookWrite(into, transfer, folder, selection);
      },
      out, err,
      "the main unit may now hold part of the phone book: run the write again, or write back "
      "what it held (z7 restore " +
          link.host + " " + kept.when + ")",
      &ended);
  RecordWrite(kept, what, changes, status, kName, err, ended);
  return status;
}

void AddReadPhonebookCommand(CommandLine& command_line) {
  auto options = std::make_shared<LinkOptions>();
  CLI::App* command = command_line.Add(
      "read-phonebook",
      "Read the main unit's phone book and extension phone book into the tool; the password "
      "comes from Z7_PASSWORD or a prompt",
      {"--host HOST [--port N] [--listen-port N] [--work-dir DIR]"},
      [options](ToolState& state, std::ostream& out, std::ostream& err) {
        int status =
            RunTransfer(state, *options, "z7 read-phonebook", texts::kLinkStatusReadPhoneBook,
                        texts::kReadPhoneBookDone, RunPhoneBookRead, out, err,
                        "nothing was read into the tool or saved; the main unit is unchanged");
        // Only a successful read notes the host and the UTC time as the origin of what is now in
        // the tool.
        if (status == kExitSuccess) NoteReadingOrigin({options->host, UtcNow()});
        return status;
      });
  AddLinkOptions(command, *options);
}

void AddWritePhonebookCommand(CommandLine& command_line) {
  auto options = std::make_shared<WriteOptions>();
  CLI::App* command = command_line.Add(
      "write-phonebook",
      "Write ranges of the tool's phone book (500 numbers each) and, with --extensions, its "
      "extension phone book into the main unit",
      {"--host HOST --ranges 0-499,500-999,...|all [--extensions] [--port N] [--listen-port N] "
       "[--work-dir DIR]",
       "--host HOST --extensions [--port N] [--listen-port N] [--work-dir DIR]"},
      [options](ToolState& state, std::ostream& out, std::ostream& err) {
        return WritePhoneBook(state, *options, out, err);
      });
  AddLinkOptions(command, options->link);
  command
      ->add_option("--ranges", options->ranges,
                   "the speed-dial ranges to write: 0-499,500-999,... or all")
      ->type_name("RANGES")
      ->option_text("RANGES");
  command->add_flag("--extensions", options->extensions, "also write the extension phone book");
  AddSiteDirOption(command, options->sites);
}

}  // namespace z7::cli
