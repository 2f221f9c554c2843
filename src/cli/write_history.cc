/*
 * Keeps the state that the writing subcommands share around one write to the main unit, held
 * process-wide in function-local statics: the origin of the reading just made and the files loaded
 * with --load. KeepBeforeWrite saves what the unit holds into the host's site folder and fills the
 * KeptBefore that RecordWrite later needs for the history entry. CheckAgainstBase checks each
 * base's saved origin and loads the bases through LoadBases. It then plans a three-way comparison
 * of base, unit and edit, and carries the unit's own changes into the state to be written.
 * NoteLoadedFiles has to run before RecordWrite for the loaded files to appear in the entry.
 */
#include "cli/write_history.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/menu_session.h"
#include "app/project_file_kinds.h"
#include "cli/link_options.h"
#include "datafiles/phone_book_file.h"
#include "platform/text.h"

namespace z7::cli {
namespace {

namespace fs = std::filesystem;

// This stays empty until NoteReadingOrigin runs, so SaveNotedOrigin writes nothing before a
// reading is noted.
std::optional<ReadingOrigin>& NotedOrigin() {
  static std::optional<ReadingOrigin> origin;
  return origin;
}

// This is an empty list until NoteLoadedFiles runs; RecordWrite appends each path to the history
// line.
std::vector<std::string>& LoadedFiles() {
  static std::vector<std::string> paths;
  return paths;
}

// The cast to unsigned char keeps bytes above 127 away from tolower's negative-value case.
// Extensions then compare without case, so ".Z7D1" matches ".z7d1".
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// What a base file carries, by its kind (a .csv file by its column header).
bool AddCarried(const std::string& path, SafeWriteParts& parts) {
  // extension() keeps the dot, and a path without one gives "", which falls through to the
  // refusal.
  std::string extension = Lower(fs::path(path).extension().string());
  if (extension == ".z7d1") {
    parts.settings = true;
  } else if (extension == ".z7d2") {
    parts.buttons = true;
  } else if (extension == ".qxd3") {
    parts.speed_dial = true;
  } else if (extension == ".qxd4") {
    parts.extensions = true;
  } else if (extension == ".csv") {
    // The whole CSV is read so its header can decide the part; any kind other than extensions
    // counts as speed dial.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    (CsvKindOf(bytes.str()) == PhoneBookKind::kExtensions ? parts.extensions : parts.speed_dial) =
        true;
  } else {
    // An unknown extension makes LoadBases refuse the base.
    return false;
  }
  return true;
}

}  // namespace

void AddSiteDirOption(CLI::App* command, std::string& sites) {
  command
      ->add_option("--site-dir", sites,
                   "the folder holding each host's site folder (default $XDG_DATA_HOME/z7/sites, "
                   "else ~/.local/share/z7/sites)")
      ->type_name("DIR")
      ->option_text("DIR");
}

void NoteReadingOrigin(const ReadingOrigin& origin) { NotedOrigin() = origin; }

void NoteLoadedFiles(const std::vector<std::string>& paths) { LoadedFiles() = paths; }

bool SaveNotedOrigin(const std::string& path, std::ostream& err) {
  // With no reading noted, there is nothing to save, and that counts as success.
  if (!NotedOrigin()) return true;
  std::string error;
  if (SaveReadingOrigin(path, *NotedOrigin(), error)) return true;
  // The file that was not saved is named as the path followed by kOriginSuffix.
  err << "z7: " << path << std::string(kOriginSuffix) << " not saved: " << error << "\n";
  return false;
}

bool KeepBeforeWrite(ToolState& unit, const std::string& sites, const std::string& host,
                     bool configuration, bool books, std::string_view name, KeptBefore& kept,
                     std::ostream& err) {
  const std::string site = SiteFolder(sites, host);
  // An empty folder means no site folder could be derived, neither from --site-dir nor from the
  // environment.
  if (site.empty()) {
    err << name << ": nothing written: no site folder to keep the unit's configuration in (set "
        << "XDG_DATA_HOME or HOME, or give --site-dir DIR)\n";
    return false;
  }
  std::string error;
  // The z7:: qualification reaches the library function, not this cli wrapper of the same name.
  if (!z7::KeepBeforeWrite(unit, site, configuration, books, kept, error)) {
    err << name << ": nothing written: what the unit held was not kept: " << OneLine(error) << "\n";
    return false;
  }
  err << name << ": what the main unit held is kept in " << kept.site << " (" << kept.when << ")\n";
  // The kept files are the way back: what they cannot hold, a restore cannot bring back.
  for (const std::string& note : kept.notes) {
    err << name << ": kept copy " << Cp932ToTerminal(note) << "; a restore cannot bring it back\n";
  }
  return true;
}

void RecordWrite(const KeptBefore& kept, const std::string& what,
                 const std::vector<std::string>& changes, int status, std::string_view name,
                 std::ostream& err, const Status& ended) {
  std::string written = what;
  // For example, what "buttons" with loaded a.z7d1 is recorded as "buttons a.z7d1".
  for (const std::string& path : LoadedFiles()) written += " " + path;
  std::string error;
  // kStillRunning gives the unfinished result and 0 gives "ok". Otherwise the transfer's message
  // wins; status 3 with no message gives "failed: exit status 3".
  const std::string result = status == kStillRunning ? std::string(kUnfinishedResult)
                             : status == 0           ? "ok"
                             : !ended.message().empty()
                                 ? "failed: " + ended.message()
                                 : "failed: exit status " + std::to_string(status);
  // A failure to record is only reported, and the write's outcome is left as it is.
  if (!z7::RecordWrite(kept, written, changes, result, error)) {
    err << name << ": the write is not in the site's history: " << error << "\n";
  }
}

bool LoadBases(ToolState& base, const std::vector<std::string>& paths, SafeWriteParts& parts,
               std::string_view name, std::ostream& err) {
  // Every base is loaded, in the given order, onto this one fresh run.
  StartMenuRun(base);
  for (const std::string& path : paths) {
    const ProjectFileKind* kind = ProjectFileKindOf(path);
    // The kind is checked before loading, and AddCarried marks the parts as it checks; the first
    // rejected file stops everything.
    if (kind == nullptr || kind->load == nullptr || !AddCarried(path, parts)) {
      err << name << ": nothing written: the base " << path << " is not a reading this tool "
          << "loads (" << KnownProjectFileExtensions() << ")\n";
      return false;
    }
    std::string error;
    if (!kind->load(base, path, error)) {
      err << name << ": nothing written: the base " << path << " not loaded: " << OneLine(error)
          << "\n";
      return false;
    }
    // Notes from loading a base are dropped, so only its data remain.
    base.phone_book().notes.clear();
    base.reading().notes.clear();
  }
  return true;
}

bool CheckAgainstBase(ToolState& unit, ToolState& state, const std::vector<std::string>& bases,
                      ConflictChoice choice, bool force, const std::string& host,
                      std::string_view name, std::ostream& err) {
  for (const std::string& path : bases) {
    std::string error;
    std::optional<ReadingOrigin> origin = LoadReadingOrigin(path, error);
    // An unreadable origin file stops the write, while a missing one is accepted with a warning.
    if (!error.empty()) {
      err << name << ": nothing written: " << error << "\n";
      return false;
    }
    if (!origin) {
      err << name << ": " << path << " has no " << path << std::string(kOriginSuffix)
          << ": taken as the reading the edit started from\n";
    } else if (origin->host != host) {
      if (!force) {
        err << name << ": nothing written: the base " << path << " was read from " << origin->host
            << ", not from " << host << " (--force writes anyway)\n";
        return false;
      }
      err << name << ": the base " << path << " was read from " << origin->host << ", not from "
          << host << "; taken anyway (--force)\n";
    }
  }
  auto base = std::make_unique<ToolState>();
  // The base gets the state's pacing before its files are loaded.
  base->pacing() = state.pacing();
  SafeWriteParts parts;
  if (!LoadBases(*base, bases, parts, name, err)) return false;
  SafeWritePlan plan = PlanSafeWrite(*base, unit, state, parts, choice);
  // Only the plan is needed from here, so the base is freed.
  base.reset();
  for (const Change& change : plan.changes) {
    // Items the edit writes outright are not named; only kept changes and conflicts are.
    if (change.kind == ChangeKind::kWritten) continue;
    err << name << ": " << Cp932ToUtf8(DescribeChange(change, choice)) << "\n";
  }
  // Conflicts stop the write only under kRefuse; the other choices settle them in
  // CarryUnitChanges.
  if (plan.conflicts > 0 && choice == ConflictChoice::kRefuse) {
    err << name << ": nothing written: " << plan.conflicts
        << " conflict(s) between the edit and changes made at the unit since the reading (named "
           "above); --take-unit keeps the unit's values, --take-edit or --force writes the "
           "edit's\n";
    return false;
  }
  std::string error;
  if (!CarryUnitChanges(unit, state, parts, plan, choice, error)) {
    err << name << ": nothing written: " << Cp932ToUtf8(error) << "\n";
    return false;
  }
  if (plan.kept > 0) {
    err << name << ": " << plan.kept
        << " change(s) made at the unit since the reading are carried into the write\n";
  }
  return true;
}

}  // namespace z7::cli
