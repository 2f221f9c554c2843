/*
 * Registers and runs the options that every subcommand shares. Before the run, the --load files
 * are loaded in an order that moves button files (.z7d2) after the last phone-book file. With
 * --strict, a phone-book load that changes or skips a value is rolled back and refused. After a
 * successful run, the --save and --save-extensions files are written in turn, stopping at the
 * first failure. Tool messages are CP932 and are turned into single UTF-8 lines on stderr. A
 * failed load or save exits with kExitNoResult.
 */
#include "cli/project_options.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "app/phone_book_files.h"
#include "app/project_file_kinds.h"
#include "cli/key_strings.h"
#include "cli/reading_notes.h"
#include "cli/write_history.h"
#include "platform/text.h"

namespace z7::cli {
namespace {

// The empty string is CLI11's sign of a valid value; any name whose extension ProjectFileKindOf
// recognises passes.
CLI::Validator ProjectFileCheck() {
  return CLI::Validator(
      [](std::string& value) {
        return ProjectFileKindOf(value) != nullptr
                   ? std::string()
                   : "'" + value + "' is not a project file (its name must end in one of " +
                         KnownProjectFileExtensions() + ")";
      },
      "", "FILE");
}

// Only the project kind whose extension is .csv passes, so --save-extensions never reaches another
// kind's save.
CLI::Validator CsvFileCheck() {
  return CLI::Validator(
      [](std::string& value) {
        const ProjectFileKind* kind = ProjectFileKindOf(value);
        return kind != nullptr && kind->extension == ".csv" ? std::string()
                                                            : "'" + value + "' is not a .csv file";
      },
      "", "FILE");
}

// The tool's messages are CP932 and may begin or end with line breaks: one line on stderr.
std::string MessageLine(const std::string& message) {
  std::string line = Cp932ToUtf8(message);
  // Leading and trailing line breaks are cut off and inner ones become ": ". For example,
  // "\nA\nB\n" gives "A: B". A message made only of line breaks gives "".
  size_t first = line.find_first_not_of('\n');
  if (first == std::string::npos) return "";
  line = line.substr(first, line.find_last_not_of('\n') - first + 1);
  // The search goes on from the replaced position; ": " holds no '\n', so it finds the next break.
  for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at)) {
    line.replace(at, 1, ": ");
  }
  return VisibleControls(line);
}

// The kind's extension, empty for a file of no kind (which its load names).
std::string_view ExtensionOf(const std::string& path) {
  const ProjectFileKind* kind = ProjectFileKindOf(path);
  return kind == nullptr ? std::string_view() : kind->extension;
}

bool IsPhoneBookFile(const std::string& path) {
  std::string_view extension = ExtensionOf(path);
  return extension == ".qxd3" || extension == ".qxd4" || extension == ".csv";
}

}  // namespace

// Button files that come before the last phone-book file are held back and placed right after it.
// Every other file keeps its place. For example, [a.z7d2, b.csv, c.qxd3] gives [b.csv, c.qxd3,
// a.z7d2]. With no phone-book file, last_book stays at size() and the order is unchanged.
std::vector<std::string> LoadOrder(const std::vector<std::string>& loads) {
  size_t last_book = loads.size();
  for (size_t i = 0; i < loads.size(); ++i) {
    if (IsPhoneBookFile(loads[i])) last_book = i;
  }
  std::vector<std::string> order, held;
  for (size_t i = 0; i < loads.size(); ++i) {
    const bool buttons = ExtensionOf(loads[i]) == ".z7d2";
    if (buttons && last_book != loads.size() && i < last_book) {
      held.push_back(loads[i]);
      continue;
    }
    order.push_back(loads[i]);
    if (i == last_book) order.insert(order.end(), held.begin(), held.end());
  }
  return order;
}

bool SaveProjectFile(ToolState& state, const std::string& path, std::ostream& err) {
  const ProjectFileKind* kind = ProjectFileKindOf(path);
  if (kind == nullptr) {
    err << "z7: " << path << " not saved: its name must end in one of "
        << KnownProjectFileExtensions() << "\n";
    return false;
  }
  std::string error;
  // Notes left over from an earlier save are cleared, so only this file's notes are printed, and
  // only after it saved.
  state.save_notes().clear();
  if (!kind->save(state, path, error)) {
    err << "z7: " << path << " not saved: " << MessageLine(error) << "\n";
    return false;
  }
  // Saved, but what the file cannot keep is named: the user learns it now, not at the next load.
  for (const std::string& note : state.save_notes()) {
    err << "z7: " << path << ": " << Cp932ToTerminal(note) << "\n";
  }
  state.save_notes().clear();
  // A file saved after a reading says where it came from, so that a write can use it as a base.
  return SaveNotedOrigin(path, err);
}

void AddSharedOptions(CLI::App* subcommand, SharedOptions& options) {
  subcommand
      ->add_option("--load", options.loads,
                   "load a project file before the subcommand runs (repeatable, in order)")
      ->check(ProjectFileCheck())
      ->type_name("FILE")
      ->option_text("FILE")
      ->allow_extra_args(false);
  subcommand
      ->add_option("--save", options.saves,
                   "save a project file after the subcommand succeeded (repeatable)")
      ->check(ProjectFileCheck())
      ->type_name("FILE")
      ->option_text("FILE")
      ->allow_extra_args(false);
  subcommand
      ->add_option("--save-extensions", options.extension_saves,
                   "save the extension phone book as a .csv file after the subcommand succeeded")
      ->check(CsvFileCheck())
      ->type_name("FILE")
      ->option_text("FILE")
      ->allow_extra_args(false);
  subcommand->add_flag("--strict", options.strict,
                       "refuse a phone-book file (.csv, .qxd3, .qxd4) whose load would change or "
                       "skip any value, instead of loading it with each change named");
  subcommand->add_flag("--no-wait", options.no_wait,
                       "take none of the pauses meant for people watching (also Z7_NO_WAIT=1)");
}

int RunWithSharedOptions(ToolState& state, const SharedOptions& options, const SubcommandRun& run,
                         std::ostream& out, std::ostream& err) {
  // --no-wait sets the pacing before the menu run starts.
  if (options.no_wait) state.pacing() = Pacing::NoWait();
  StartMenuRun(state);
  // The loads are noted in the order given, not in LoadOrder's order.
  NoteLoadedFiles(options.loads);
  for (const std::string& path : LoadOrder(options.loads)) {
    std::string error;
    // With --strict the state before the load comes back when the load changed a value.
    std::unique_ptr<SystemData> data_before;
    std::optional<PhoneBookState> book_before;
    // The copies are taken only under --strict; without it these pointers stay empty and are never
    // read.
    if (options.strict) {
      data_before = std::make_unique<SystemData>(state.data());
      book_before = state.phone_book();
    }
    // The ProjectFileCheck validator on --load guarantees that ProjectFileKindOf finds a kind
    // here.
    if (!ProjectFileKindOf(path)->load(state, path, error)) {
      err << "z7: " << path << " not loaded: " << MessageLine(error) << "\n";
      if (!options.saves.empty() || !options.extension_saves.empty()) {
        err << "z7: nothing saved\n";
      }
      return kExitNoResult;
    }
    for (const std::string& note : state.phone_book().notes) {
      err << "z7: " << path << ": " << Cp932ToTerminal(note) << "\n";
    }
    const std::vector<std::string>& notes = state.phone_book().notes;
    // The UTF-8 conversion note alone does not count as a change; any other note makes --strict
    // restore both copies.
    if (options.strict && std::any_of(notes.begin(), notes.end(), [](const std::string& note) {
          return note != kConvertedFromUtf8Note;
        })) {
      state.data() = *data_before;
      state.phone_book() = *book_before;
      err << "z7: " << path << " not loaded: --strict refuses a file whose load changes or skips "
          << "values (named above)\n";
      if (!options.saves.empty() || !options.extension_saves.empty()) {
        err << "z7: nothing saved\n";
      }
      return kExitNoResult;
    }
    // The phone-book notes and the reading notes are cleared after each file, so the next file
    // prints only its own notes.
    state.phone_book().notes.clear();
    PrintReadingNotes(state.reading(), "z7: " + path, err);
    state.reading().notes.clear();
  }
  int status = run(state, out, err);
  if (status != kExitSuccess) {
    if (!options.saves.empty() || !options.extension_saves.empty()) {
      err << "z7: nothing saved: the subcommand failed\n";
    }
    return status;
  }
  // Saves stop at the first failure; files saved before it stay written, and later ones are not
  // tried.
  for (const std::string& path : options.saves) {
    if (!SaveProjectFile(state, path, err)) return kExitNoResult;
  }
  for (const std::string& path : options.extension_saves) {
    std::string error;
    if (!SaveExtensionCsv(state, path, error)) {
      err << "z7: " << path << " not saved: " << MessageLine(error) << "\n";
      return kExitNoResult;
    }
  }
  return kExitSuccess;
}

}  // namespace z7::cli
