// z7 history HOST and z7 restore HOST WHEN: the writes recorded in a host's site folder, oldest
// first, each with what it changed; and the configuration kept before one of them written back
// into the main unit (a write of its own, kept and recorded like any other). WHEN is an entry's
// moment as history shows it, or the start of one ("2026-12-18T01:26") that names one entry.
// A configuration restore runs the configuration check and names what it finds, but is not
// stopped by an error: what it writes is what the unit held and ran with, and a restore is the
// way back after a write gone wrong, which a refusal would block.
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/book_differences.h"
#include "app/menu_session.h"
#include "app/project_file_kinds.h"
#include "app/site_history.h"
#include "app/unit_workflows.h"
#include "bridge/configuration_check.h"
#include "cli/link_options.h"
#include "cli/project_options.h"
#include "cli/reading_notes.h"
#include "cli/subcommands.h"
#include "cli/unit_writes.h"
#include "cli/write_history.h"
#include "datafiles/phone_book_split.h"
#include "platform/text.h"
#include "texts.h"

namespace z7::cli {
namespace {

namespace fs = std::filesystem;

// The site's entries; false with the reason on err.
bool Entries(const std::string& sites, const std::string& host, std::string_view name,
             std::string& site, std::vector<HistoryEntry>& entries, std::ostream& err) {
  site = SiteFolder(sites, host);
  if (site.empty()) {
    err << name << ": no site folder (set XDG_DATA_HOME or HOME, or give --site-dir DIR)\n";
    return false;
  }
  std::string error;
  if (!ReadHistory(site, entries, error)) {
    err << name << ": " << error << "\n";
    return false;
  }
  return true;
}

int ListHistory(const std::string& host, const std::string& sites, std::ostream& out,
                std::ostream& err) {
  std::string site;
  std::vector<HistoryEntry> entries;
  if (!Entries(sites, host, "z7 history", site, entries, err)) return kExitNoResult;
  if (entries.empty()) {
    err << "z7 history: no write to " << host << " is recorded in " << site << "\n";
    return kExitNoResult;
  }
  for (const HistoryEntry& entry : entries) {
    out << entry.when << "  " << entry.what << "  " << entry.result << "  " << entry.changes.size()
        << " change(s); kept: " << entry.kept << "\n";
    for (const std::string& change : entry.changes) out << "  " << Cp932ToUtf8(change) << "\n";
  }
  return kExitSuccess;
}

// The configuration check of what a restore writes back: every finding on err, and after an
// error that the restore goes on regardless.
void ReportRestoreCheck(ToolState& state, std::string_view name, std::ostream& err) {
  CheckReport report = CheckConfiguration(state.engine());
  for (const CheckFinding& finding : report.findings) {
    err << name << ": " << Cp932ToUtf8(FindingLine(finding)) << "\n";
  }
  if (report.errors() == 0) return;
  err << name << ": the configuration check found " << SummaryLine(report)
      << " in the configuration to be restored (z7 check lists them); a restore puts back what "
         "the unit held and is not stopped by it\n";
}

struct RestoreOptions {
  LinkOptions link;
  std::string when;
  bool dry_run = false;
  std::string sites;
};

int Restore(ToolState& state, const RestoreOptions& options, std::ostream& out, std::ostream& err) {
  constexpr std::string_view kName = "z7 restore";
  std::string site;
  std::vector<HistoryEntry> entries;
  if (!Entries(options.sites, options.link.host, kName, site, entries, err)) return kExitNoResult;
  std::vector<HistoryEntry> found = EntriesAt(entries, options.when);
  if (found.size() != 1) {
    err << kName << ": " << (found.empty() ? "no write at " : "more than one write begins with ")
        << options.when << " in " << site
        << (found.empty() ? " (z7 history " + options.link.host + " lists them)" : ":") << "\n";
    for (const HistoryEntry& entry : found) err << kName << ":   " << entry.when << "\n";
    return kExitNoResult;
  }
  const HistoryEntry& entry = found.front();
  std::istringstream names(entry.kept);
  std::vector<std::string> kept_files;
  for (std::string file; names >> file;) kept_files.push_back((fs::path(site) / file).string());
  bool configuration = false;
  // The kept buttons after the kept phone books: a button that dials an entry needs it.
  for (const std::string& path : LoadOrder(kept_files)) {
    const ProjectFileKind* kind = ProjectFileKindOf(path);
    std::string error;
    if (kind == nullptr || kind->load == nullptr || !kind->load(state, path, error)) {
      err << kName << ": nothing written: the kept file " << path
          << " not loaded: " << (error.empty() ? "not a project file" : OneLine(error)) << "\n";
      return kExitNoResult;
    }
    state.phone_book().notes.clear();
    PrintReadingNotes(state.reading(), kName, err);
    state.reading().notes.clear();
    configuration = configuration || kind->extension == ".z7d1";
  }
  const std::string what = "restore " + entry.when;
  if (configuration) {
    ReportRestoreCheck(state, kName, err);
    UnitWriteOptions write;
    write.link = options.link;
    write.dry_run = options.dry_run;
    write.sites = options.sites;
    write.what = what;
    write.check = false;  // reported above: an undo puts back what the unit held
    return WriteUnit(state, write, out, err);
  }
  if (options.dry_run) {
    auto unit = std::make_unique<ToolState>();
    StartMenuRun(*unit);
    unit->pacing() = state.pacing();
    int read = RunTransfer(*unit, options.link, kName, texts::kLinkStatusReadPhoneBook, "",
                           RunPhoneBookRead, out, err, "nothing was written to the main unit");
    if (read != kExitSuccess) return read;
    size_t count = 0;
    for (auto lines :
         {SpeedDialDifferences(*unit, state), ExtensionBookDifferences(*unit, state)}) {
      for (const std::string& line : lines) out << Cp932ToUtf8(line) << "\n";
      count += lines.size();
    }
    err << kName << ": dry run: " << count
        << " phone-book field(s) would change; nothing written\n";
    return kExitSuccess;
  }
  PhoneBookWriteSelection selection{};
  for (int i = 0; i < kSplitFiles; ++i) selection[i] = 1;
  selection[kExtensionSelection] = 1;
  return WritePhoneBookRanges(state, options.link, selection, options.sites, what, out, err);
}

}  // namespace

void AddHistoryCommand(CommandLine& command_line) {
  struct Options {
    std::string host;
    std::string sites;
  };
  auto options = std::make_shared<Options>();
  CLI::App* command = command_line.Add(
      "history",
      "List the writes recorded for a main unit, oldest first: when (UTC), what was written, how "
      "it ended, the files kept of what the unit held before, and what changed",
      {"HOST [--site-dir DIR]"}, [options](ToolState&, std::ostream& out, std::ostream& err) {
        return ListHistory(options->host, options->sites, out, err);
      });
  command->add_option("HOST", options->host, "the main unit's host name or IPv4 address")
      ->required();
  AddSiteDirOption(command, options->sites);
}

void AddRestoreCommand(CommandLine& command_line) {
  auto options = std::make_shared<RestoreOptions>();
  CLI::App* command = command_line.Add(
      "restore",
      "Write back into the main unit what it held before the write recorded at WHEN (see z7 "
      "history); itself a write, kept and recorded; --dry-run prints what it would change. A "
      "configuration restore runs the configuration check (z7 check) and names what it finds, "
      "but an error does not stop it: it puts back what the unit held (a phone-book restore "
      "writes only the books and is not checked)",
      {"HOST WHEN [--dry-run] [--site-dir DIR] [--port N] [--listen-port N] [--work-dir DIR]"},
      [options](ToolState& state, std::ostream& out, std::ostream& err) {
        return Restore(state, *options, out, err);
      });
  command->add_option("HOST", options->link.host, "the main unit's host name or IPv4 address")
      ->required();
  command->add_option("WHEN", options->when, "the write's moment as z7 history shows it")
      ->required();
  AddLinkOptions(command, options->link, false);
  command->add_flag("--dry-run", options->dry_run,
                    "read the main unit and print what the restore would change; write nothing");
  AddSiteDirOption(command, options->sites);
}

}  // namespace z7::cli
