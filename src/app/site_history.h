// What the tool keeps of each main unit it writes to: a site folder per host (under
// $XDG_DATA_HOME/z7/sites, else ~/.local/share/z7/sites, or a folder given) holding the unit's
// configuration as it was before each write, dated, and a history file with one line per write
// (when, what was written, the files kept, how it ended, what changed). Nothing is removed. Also
// where a saved reading came from ("FILE.origin" beside it), so it can serve as a write's base.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace z7 {

class ToolState;

// The moment as UTC ISO 8601 with milliseconds: "2026-12-18T01:26:00.123Z".
std::string UtcNow();

// --- where a reading came from -----------------------------------------------------------------

struct ReadingOrigin {
  std::string host;  // as given to the reading
  std::string when;  // UtcNow() at the end of the reading
};

inline constexpr std::string_view kOriginSuffix = ".origin";

// "host=HOST\nread=WHEN\n" as `path` + ".origin" (saved by temporary name and rename).
bool SaveReadingOrigin(const std::string& path, const ReadingOrigin& origin, std::string& error);
// The origin saved beside `path`; nothing when there is none, or (with `error`) when it is not
// one this tool wrote.
std::optional<ReadingOrigin> LoadReadingOrigin(const std::string& path, std::string& error);

// --- the site folder and its history -----------------------------------------------------------

// A host as a folder name: letters, digits, ".", "-" and "_" stand as they are, every other byte
// (a "/", a control byte, a byte of a double-byte character) as "%XX", and a name of dots alone
// ("." or "..") or an empty one has its dots written so too ("%2E%2E").
std::string SiteFolderName(std::string_view host);

// The folder that holds the sites: `sites` when given, else $XDG_DATA_HOME/z7/sites, else
// $HOME/.local/share/z7/sites. Empty when neither variable is set.
std::string SitesFolder(const std::string& sites);
// The site folder of a host inside it.
std::string SiteFolder(const std::string& sites, std::string_view host);

inline constexpr std::string_view kHistoryFileName = "history.txt";

struct HistoryEntry {
  std::string when;    // UTC ISO 8601, unique within the site: it names the kept files
  std::string what;    // "write-unit", "write-phonebook", "restore 2026-..."
  std::string kept;    // the kept files, by name inside the site folder, separated by " "
  std::string result;  // "ok" or "failed: why"
  std::vector<std::string> changes;  // the lines z7 diff shows (CP932)
};

// The history file: one line an entry, its fields separated by tabs (tabs and line breaks inside
// a field become blanks): when, what, kept, result, then one field per change.
std::string HistoryLine(const HistoryEntry& entry);
std::optional<HistoryEntry> ParseHistoryLine(std::string_view line);

// The entries of the site folder, oldest first; empty when there is no history yet. False with
// `error` for a history file that cannot be read or has a line that is not an entry.
bool ReadHistory(const std::string& site, std::vector<HistoryEntry>& entries, std::string& error);
// Appends the entry (the whole file saved again by temporary name and rename); makes the folder.
// With `replace`, an entry of the same moment is put in its place instead.
bool AppendHistory(const std::string& site, const HistoryEntry& entry, std::string& error,
                   bool replace = false);

// A moment for a new entry: UtcNow(), moved on a millisecond at a time past every entry's and
// every kept file's, so it names the entry's files alone.
std::string NewEntryWhen(const std::string& site);

// The kept file of an entry for one kind of project file: "before-20261218T012600.123Z.z7d1".
std::string KeptFileName(std::string_view when, std::string_view extension);

// The unit's state kept before a write: the site folder, the entry's moment and its files.
struct KeptBefore {
  std::string site;
  std::string when;
  std::string kept;  // the file names, separated by " "
  // What the kept files could not hold of what the unit held, one line each (CP932): "FILE: "
  // and the saver's note. A restore from them cannot bring these back.
  std::vector<std::string> notes;
};

// Saves what `unit` holds (its data settings and buttons with `configuration`, its phone books
// with `books`) into the site folder (made when missing) under a new moment. False with `error`
// naming the file or folder that could not be made (CP932 messages of the savers kept). The
// savers' notes go into kept.notes.
bool KeepBeforeWrite(ToolState& unit, const std::string& site, bool configuration, bool books,
                     KeptBefore& kept, std::string& error);

// The entry of a write kept so, with its result ("ok", "failed: why"): appended, or put in place
// of the entry of the same moment. A write records itself as kUnfinishedResult before it starts
// and its result when it ends, so a write cut short still has its line.
inline constexpr std::string_view kUnfinishedResult = "unfinished: stopped before the end";
bool RecordWrite(const KeptBefore& kept, const std::string& what,
                 const std::vector<std::string>& changes, const std::string& result,
                 std::string& error);

// The entries whose moment is `when` or begins with it.
std::vector<HistoryEntry> EntriesAt(const std::vector<HistoryEntry>& entries,
                                    std::string_view when);

}  // namespace z7
