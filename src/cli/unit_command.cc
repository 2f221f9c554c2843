// z7 read-unit and z7 write-unit: the main unit's configuration read into the state (then saved
// with --save, an origin file beside each saved file) or the state (after --load) written into
// the main unit. Every write reads the unit first and keeps what it held in the host's site
// folder, with a history entry (write_history.h). --base FILE checks the write against the reading
// the edit started from: what changed only at the unit is carried into the write, a change on
// both sides to different values stops it (--take-unit, --take-edit, --force resolve it).
// --backup FILE also saves what the unit held there; --dry-run prints what the write would change
// ("command address (name): unit -> written", then the phone-book fields and the buttons), writing
// nothing.
#include <memory>
#include <string>

#include "app/book_differences.h"
#include "app/button_write_notes.h"
#include "app/load_notes.h"
#include "app/menu_session.h"
#include "app/project_file_kinds.h"
#include "app/unit_workflows.h"
#include "cli/check_gate.h"
#include "cli/key_strings.h"
#include "cli/link_options.h"
#include "cli/reading_notes.h"
#include "cli/subcommands.h"
#include "cli/unit_writes.h"
#include "cli/write_history.h"
#include "datafiles/configuration_records.h"
#include "platform/text.h"
#include "texts.h"

namespace z7::cli {
namespace {

// The items of the reading that were refused or not taken are named on err.
int ReadUnit(ToolState& state, const LinkOptions& options, std::ostream& out, std::ostream& err) {
  int status = RunTransfer(state, options, "z7 read-unit", texts::kLinkStatusReadUnit,
                           texts::kReadUnitDone, RunMainUnitRead, out, err,
                           "nothing was read into the tool or saved; the main unit is unchanged");
  PrintReadingNotes(state.reading(), "z7 read-unit", err);
  state.reading().notes.clear();
  if (status == kExitSuccess) NoteReadingOrigin({options.host, UtcNow()});
  return status;
}

// Reads the main unit into a state of its own (the one to be written stays as it is): its
// configuration, then its phone books.
int ReadUnitAside(ToolState& state, ToolState& unit, const LinkOptions& options,
                  std::string_view name, std::ostream& out, std::ostream& err) {
  StartMenuRun(unit);
  unit.pacing() = state.pacing();
  Status ended;
  int read = RunTransfer(
      unit, options, name, texts::kLinkStatusReadUnit, "",
      [](ToolState& into, CTCPFileTransfer& transfer, const std::string& folder) {
        return RunMainUnitRead(into, transfer, folder);
      },
      out, err, "nothing was written to the main unit or saved", &ended);
  if (read != kExitSuccess) {
    err << name << ": nothing written: the main unit could not be read first" << Because(ended)
        << "\n";
    return read;
  }
  // The write sends the phone books too: read what the unit holds of them as well.
  int books =
      RunTransfer(unit, options, name, texts::kLinkStatusReadPhoneBook, "", RunPhoneBookRead, out,
                  err, "nothing was written to the main unit", &ended);
  if (books != kExitSuccess) {
    err << name << ": nothing written: the main unit's phone book could not be read first"
        << Because(ended) << "\n";
  }
  return books;
}

}  // namespace

int WriteUnit(ToolState& state, const UnitWriteOptions& options, std::ostream& out,
              std::ostream& err) {
  constexpr std::string_view kName = "z7 write-unit";
  if (options.check && !options.dry_run && !PassesWriteCheck(state, kName, options.force, err)) {
    return kExitNoResult;
  }
  auto unit = std::make_unique<ToolState>();
  int read = ReadUnitAside(state, *unit, options.link, kName, out, err);
  if (read != kExitSuccess) return read;
  // The tool holds a value of its own for each button of the unit it could not take: the write
  // would send that over the unit's, so they are named and need --force.
  std::vector<std::string> not_taken = ButtonsNotTaken(unit->reading());
  for (const std::string& line : not_taken) {
    err << kName << ": the main unit's button was not read: " << Cp932ToTerminal(line) << "\n";
  }
  if (!not_taken.empty() && !options.dry_run) {
    if (!options.force) {
      err << kName << ": nothing written: " << not_taken.size()
          << " button(s) of the main unit were not read, and the write would replace them with "
             "the tool's; --force writes anyway\n";
      return kExitNoResult;
    }
    err << kName << ": " << not_taken.size()
        << " button(s) of the main unit were not read; writing anyway: the tool's replace them\n";
  }
  if (!options.bases.empty()) {
    ConflictChoice choice = options.take_unit                    ? ConflictChoice::kTakeUnit
                            : options.take_edit || options.force ? ConflictChoice::kTakeEdit
                                                                 : ConflictChoice::kRefuse;
    if (!CheckAgainstBase(*unit, state, options.bases, choice, options.force, options.link.host,
                          kName, err)) {
      return kExitNoResult;
    }
  }
  // What the button files cannot carry is named before anything is sent; the unit keeps its own
  // value there (or takes the bytes the line gives), which is no fault of the configuration, so
  // the write goes on.
  for (const std::string& note : ButtonsNotWritten(state)) {
    err << kName << ": " << Cp932ToTerminal(note) << "\n";
  }
  if (!options.backup.empty()) {
    std::string error;
    if (!ProjectFileKindOf(options.backup)->save(*unit, options.backup, error)) {
      err << kName << ": nothing written: the backup " << options.backup
          << " was not saved: " << OneLine(error) << "\n";
      return kExitNoResult;
    }
    err << kName << ": the main unit's configuration is saved in " << options.backup << "\n";
  }
  if (options.dry_run) {
    std::vector<std::string> settings =
        DifferingRecords(CaptureConfiguration(*unit), CaptureConfiguration(state));
    std::vector<std::string> book = SpeedDialDifferences(*unit, state);
    std::vector<std::string> extensions = ExtensionBookDifferences(*unit, state);
    std::vector<std::string> buttons = ButtonDifferences(*unit, state);
    for (const auto* lines : {&settings, &book, &extensions, &buttons}) {
      for (const std::string& line : *lines) out << Cp932ToUtf8(WithSettingName(line)) << "\n";
    }
    if (!not_taken.empty()) {
      err << kName << ": dry run: the write would replace the " << not_taken.size()
          << " button(s) of the main unit that were not read with the tool's\n";
    }
    err << kName << ": dry run: " << settings.size() << " data setting(s), "
        << book.size() + extensions.size() << " phone-book field(s) and " << buttons.size()
        << " button(s) would change; nothing written\n";
    return kExitSuccess;
  }
  KeptBefore kept;
  if (!KeepBeforeWrite(*unit, options.sites, options.link.host, true, true, kName, kept, err)) {
    return kExitNoResult;
  }
  std::vector<std::string> changes = ChangesOfWrite(*unit, state);
  unit.reset();
  const std::string advice =
      "the main unit may now hold part of the new configuration. To recover, write back what it "
      "held (z7 restore " +
      options.link.host + " " + kept.when + "), or run the write again";
  RecordWrite(kept, options.what, changes, kStillRunning, kName, err);
  Status ended;
  int status = RunTransfer(state, options.link, kName, texts::kLinkStatusWriteUnit,
                           texts::kWriteUnitDone, RunMainUnitWrite, out, err, advice, &ended);
  RecordWrite(kept, options.what, changes, status, kName, err, ended);
  return status;
}

namespace {

CLI::Validator DataSettingsFileCheck() {
  return CLI::Validator(
      [](std::string& value) {
        const ProjectFileKind* kind = ProjectFileKindOf(value);
        return kind != nullptr && kind->extension == ".z7d1"
                   ? std::string()
                   : "'" + value + "' is not a .z7d1 file";
      },
      "", "FILE");
}

}  // namespace

void AddReadUnitCommand(CommandLine& command_line) {
  auto options = std::make_shared<LinkOptions>();
  CLI::App* command = command_line.Add(
      "read-unit",
      "Read the main unit's configuration (data-set and button-setting files) into the tool; "
      "the password comes from Z7_PASSWORD or a prompt",
      {"--host HOST [--port N] [--listen-port N] [--work-dir DIR]"},
      [options](ToolState& state, std::ostream& out, std::ostream& err) {
        return ReadUnit(state, *options, out, err);
      });
  AddLinkOptions(command, *options);
}

void AddWriteUnitCommand(CommandLine& command_line) {
  auto options = std::make_shared<UnitWriteOptions>();
  CLI::App* command = command_line.Add(
      "write-unit",
      "Write the tool's configuration (data-set, phone-book split and button-setting files) "
      "into the main unit, keeping what the unit held in its site folder (z7 history, z7 "
      "restore); --base FILE checks the write against the reading the edit started from, "
      "--backup FILE.z7d1 also saves what the unit held, --dry-run prints what would change and "
      "writes nothing. The configuration check (z7 check) runs first: a configuration with an "
      "error is not written unless --force",
      {"--host HOST [--port N] [--listen-port N] [--work-dir DIR] [--base FILE]... "
       "[--take-unit|--take-edit|--force] [--backup FILE.z7d1] [--dry-run] [--site-dir DIR]"},
      [options](ToolState& state, std::ostream& out, std::ostream& err) {
        return WriteUnit(state, *options, out, err);
      });
  AddLinkOptions(command, options->link);
  CLI::Option* base =
      command
          ->add_option("--base", options->bases,
                       "the reading the edit started from (read-unit --save; repeatable: .z7d1, "
                       ".z7d2, .qxd3, .qxd4, .csv): a change made only at the unit since is "
                       "kept, a change made on both sides to different values stops the write")
          ->allow_extra_args(false)
          ->type_name("FILE")
          ->option_text("FILE");
  CLI::Option* take_unit = command
                               ->add_flag("--take-unit", options->take_unit,
                                          "resolve every conflict with the unit's value")
                               ->needs(base);
  CLI::Option* take_edit = command
                               ->add_flag("--take-edit", options->take_edit,
                                          "resolve every conflict with the edit's value")
                               ->needs(base);
  take_unit->excludes(take_edit);
  CLI::Option* force = command->add_flag(
      "--force", options->force,
      "write anyway: a configuration in which the check (z7 check) finds an error is written, "
      "every conflict writes the edit's value, a base read from another host is taken");
  force->excludes(take_unit);
  command
      ->add_option("--backup", options->backup,
                   "read the main unit first and save its configuration in FILE.z7d1")
      ->check(DataSettingsFileCheck())
      ->type_name("FILE")
      ->option_text("FILE");
  command->add_flag("--dry-run", options->dry_run,
                    "read the main unit and print what the write would change; write nothing");
  AddSiteDirOption(command, options->sites);
}

}  // namespace z7::cli
