// z7 read-unit and z7 write-unit: the main unit's configuration read into the state (then saved
// with --save) or the state (after --load) written into the main unit. write-unit --backup FILE
// first reads the unit and saves what it held, so a write can be undone; --dry-run reads the
// unit (its configuration and its phone books) and prints what the write would change
// ("command address: unit -> written", then the phone-book fields and the buttons), writing
// nothing.
#include <memory>
#include <string>

#include "app/book_differences.h"
#include "app/project_file_kinds.h"
#include "app/unit_workflows.h"
#include "cli/check_gate.h"
#include "cli/key_strings.h"
#include "cli/link_options.h"
#include "cli/reading_notes.h"
#include "cli/subcommands.h"
#include "datafiles/configuration_records.h"
#include "platform/text.h"
#include "texts.h"

namespace z7::cli {
namespace {

struct WriteOptions {
  LinkOptions link;
  std::string backup;
  bool dry_run = false;
  bool force = false;  // write even when the configuration check finds an error
};

// The items of the reading that were refused or not taken are named on err.
int ReadUnit(ToolState& state, const LinkOptions& options, std::ostream& out, std::ostream& err) {
  int status = RunTransfer(state, options, "z7 read-unit", texts::kLinkStatusReadUnit,
                           texts::kReadUnitDone, RunMainUnitRead, out, err,
                           "nothing was read into the tool or saved; the main unit is unchanged");
  PrintReadingNotes(state.reading(), "z7 read-unit", err);
  state.reading().notes.clear();
  return status;
}

// Reads the main unit into a state of its own (the one to be written stays as it is).
int ReadUnitAside(ToolState& state, ToolState& unit, const LinkOptions& options,
                  std::string_view name, std::ostream& out, std::ostream& err) {
  StartMenuRun(unit);
  unit.pacing() = state.pacing();
  return RunTransfer(
      unit, options, name, texts::kLinkStatusReadUnit, "",
      [](ToolState& into, CTCPFileTransfer& transfer, const std::string& folder) {
        return RunMainUnitRead(into, transfer, folder);
      },
      out, err, "nothing was written to the main unit or saved");
}

int WriteUnit(ToolState& state, const WriteOptions& options, std::ostream& out, std::ostream& err) {
  constexpr std::string_view kName = "z7 write-unit";
  if (!options.dry_run && !PassesWriteCheck(state, kName, options.force, err)) return kExitNoResult;
  if (!options.backup.empty() || options.dry_run) {
    auto unit = std::make_unique<ToolState>();
    int read = ReadUnitAside(state, *unit, options.link, kName, out, err);
    if (read != kExitSuccess) {
      err << kName << ": nothing written: the main unit could not be read first\n";
      return read;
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
      // The write sends the phone books too: read what the unit holds of them as well.
      int books = RunTransfer(*unit, options.link, kName, texts::kLinkStatusReadPhoneBook, "",
                              RunPhoneBookRead, out, err, "nothing was written to the main unit");
      if (books != kExitSuccess) {
        err << kName << ": nothing written: the main unit's phone book could not be read first\n";
        return books;
      }
      std::vector<std::string> settings =
          DifferingRecords(CaptureConfiguration(*unit), CaptureConfiguration(state));
      std::vector<std::string> book = SpeedDialDifferences(*unit, state);
      std::vector<std::string> extensions = ExtensionBookDifferences(*unit, state);
      std::vector<std::string> buttons = ButtonDifferences(*unit, state);
      for (const auto* lines : {&settings, &book, &extensions, &buttons}) {
        for (const std::string& line : *lines) out << Cp932ToUtf8(line) << "\n";
      }
      err << kName << ": dry run: " << settings.size() << " data setting(s), "
          << book.size() + extensions.size() << " phone-book field(s) and " << buttons.size()
          << " button(s) would change; nothing written\n";
      return kExitSuccess;
    }
  }
  const std::string advice =
      "the main unit may now hold part of the new configuration. To recover, " +
      (options.backup.empty()
           ? std::string("run the write again, or read the unit (z7 read-unit --save unit.z7d1) "
                         "and compare it with what was to be written (z7 diff)")
           : "write the backup back (z7 write-unit --load " + options.backup +
                 " ...), or run the write again");
  return RunTransfer(state, options.link, kName, texts::kLinkStatusWriteUnit, texts::kWriteUnitDone,
                     RunMainUnitWrite, out, err, advice);
}

CLI::Validator DataSettingsFileCheck() {
  return CLI::Validator(
      [](std::string& value) {
        const ProjectFileKind* kind = ProjectFileKindOf(value);
        return kind != nullptr && kind->extension == ".z7d1" && kind->save != nullptr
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
  auto options = std::make_shared<WriteOptions>();
  CLI::App* command = command_line.Add(
      "write-unit",
      "Write the tool's configuration (data-set, phone-book split and button-setting files) "
      "into the main unit; --backup FILE.z7d1 first saves what the unit held, --dry-run prints "
      "what would change and writes nothing. The configuration check (z7 check) runs first: a "
      "configuration with an error is not written unless --force",
      {"--host HOST [--port N] [--listen-port N] [--work-dir DIR] [--backup FILE.z7d1] "
       "[--dry-run] [--force]"},
      [options](ToolState& state, std::ostream& out, std::ostream& err) {
        return WriteUnit(state, *options, out, err);
      });
  AddLinkOptions(command, options->link);
  command
      ->add_option("--backup", options->backup,
                   "read the main unit first and save its configuration in FILE.z7d1")
      ->check(DataSettingsFileCheck())
      ->type_name("FILE")
      ->option_text("FILE");
  command->add_flag("--dry-run", options->dry_run,
                    "read the main unit and print what the write would change; write nothing");
  command->add_flag("--force", options->force,
                    "write even when the configuration check (z7 check) finds an error");
}

}  // namespace z7::cli
