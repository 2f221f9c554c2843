// z7 phonebook: the phone books of the state (after the --load files). "list" prints the
// speed-dial entries and "extensions" the extension phone book, one a line in UTF-8, with the
// work file's columns; "split DIR" writes the files the main unit fetches (sys-tan0000.txt ...
// sys-tan9500.txt and naisen101.txt) into DIR, creating it when missing.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/subcommands.h"
#include "datafiles/phone_book_file.h"
#include "datafiles/phone_book_split.h"
#include "datafiles/user_information.h"
#include "platform/file_write.h"
#include "platform/text.h"

namespace z7::cli {
namespace {

// The extension split's comma mode before any main unit has told its firmware: commas stay.
constexpr int kSplitCommaMode = 0;

// The defaults of from and count list the whole speed-dial book; folder is taken only by split.
struct Options {
  std::string action;
  std::string folder;
  int from = 0;
  int count = kSpeedDialEntries;
};

// Prints lines[from, from + count), cut at the end of the vector. The test n - from < count never
// forms from + count. For example, from 9990 and count 100 over 10,000 lines prints 10 lines.
void PrintLines(const std::vector<std::string>& lines, size_t from, size_t count,
                std::ostream& out) {
  for (size_t n = from; n < lines.size() && n - from < count; ++n) {
    out << Cp932ToUtf8(lines[n]) << '\n';
  }
}

// An existing folder is not an error for create_directories, so only a real failure stops the
// split before any file is written.
int Split(ToolState& state, const std::string& folder, std::ostream& out, std::ostream& err) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    err << "z7 phonebook: cannot make the folder " << folder << ": " << error.message() << "\n";
    return kExitNoResult;
  }
  // One user record, made with a single LocalNow, goes into both work files, so every split file
  // carries the same record.
  std::string record = MakeUserRecord(state.data().defaults.user_information, LocalNow());
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> speed_dial =
      SplitSpeedDialFile(MakeWorkFile(state, PhoneBookKind::kSpeedDial, record));
  // The position in the split list gives each file its name, so the i-th piece becomes
  // SpeedDialSplitName(i).
  for (size_t i = 0; i < speed_dial.size(); ++i) {
    files.emplace_back(SpeedDialSplitName(static_cast<int>(i)), std::move(speed_dial[i]));
  }
  files.emplace_back(
      kExtensionSplitName,
      SplitExtensionFile(MakeWorkFile(state, PhoneBookKind::kExtensions, record), kSplitCommaMode));
  // A failed file does not stop the rest. Each path written is printed on out, and the status ends
  // as kExitNoResult if any file failed.
  int status = kExitSuccess;
  for (const auto& [name, bytes] : files) {
    std::string path = (std::filesystem::path(folder) / name).string();
    std::string reason;
    if (SaveFileReplacing(path, bytes, reason)) {
      out << path << '\n';
    } else {
      err << "z7 phonebook: not written: " << reason << "\n";
      status = kExitNoResult;
    }
  }
  return status;
}

int Run(ToolState& state, const Options& options, std::ostream& out, std::ostream& err) {
  bool split = options.action == "split";
  // One comparison refuses both split without DIR and DIR with list or extensions, with exit
  // status 2.
  if (split == options.folder.empty()) {
    err << "z7 phonebook: " << (split ? "split needs the folder DIR" : "DIR is only for split")
        << "\n";
    return kExitMalformed;
  }
  if (split) return Split(state, options.folder, out, err);
  if (options.action == "extensions") {
    // The work file returned is dropped; the call counts only for what it leaves in the state that
    // StagingLines reads next.
    MakeWorkFile(state, PhoneBookKind::kExtensions, "");
    // The extension book always prints from 0 to kExtensionBookNumbers; --from and --count apply
    // only to list.
    PrintLines(StagingLines(state.data(), PhoneBookKind::kExtensions), 0, kExtensionBookNumbers,
               out);
    return kExitSuccess;
  }
  MakeWorkFile(state, PhoneBookKind::kSpeedDial, "");
  PrintLines(StagingLines(state.data(), PhoneBookKind::kSpeedDial),
             static_cast<size_t>(options.from), static_cast<size_t>(options.count), out);
  return kExitSuccess;
}

}  // namespace

void AddPhonebookCommand(CommandLine& command_line) {
  auto options = std::make_shared<Options>();
  CLI::App* command = command_line.Add(
      "phonebook",
      "The phone books: 'list' prints the speed-dial entries and 'extensions' the extension "
      "phone book (one a line, the columns of the phone-book CSV file); 'split DIR' writes the "
      "files the main unit fetches into DIR",
      {"list [--from N] [--count N]", "extensions", "split DIR"},
      [options](ToolState& state, std::ostream& out, std::ostream& err) {
        return Run(state, *options, out, err);
      });
  command->add_option("ACTION", options->action, "list, extensions or split")
      ->required()
      ->check(CLI::IsMember({"list", "extensions", "split"}));
  command->add_option("DIR", options->folder, "the folder of the split files");
  // DecimalIn holds --from to 0-9999 and --count to 1-10000 at parse time, so Run never sees a
  // value out of range.
  command->add_option("--from", options->from, "the first speed-dial number listed (0-9999)")
      ->transform(DecimalIn(0, kSpeedDialEntries - 1, "0-9999"))
      ->type_name("N")
      ->option_text("N");
  command->add_option("--count", options->count, "how many entries are listed (1-10000)")
      ->transform(DecimalIn(1, kSpeedDialEntries, "1-10000"))
      ->type_name("N")
      ->option_text("N");
}

}  // namespace z7::cli
