/*
 * Keeps a per-host history of writes on disk. Each host gets a folder under the sites folder,
 * holding a tab-separated history file with one line per write and the files saved from the unit
 * just before that write. KeepBeforeWrite picks an unused timestamp and saves the chosen project
 * files under names derived from it. RecordWrite then adds or rewrites the history line keyed by
 * that same timestamp. A reading's host and time are kept in a small file beside a saved project.
 */
#include "app/site_history.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/project_file_kinds.h"
#include "app/tool_state.h"
#include "platform/file_read.h"
#include "platform/file_write.h"

namespace z7 {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHostField = "host=";
constexpr std::string_view kReadField = "read=";
constexpr int kHistoryFixedFields = 4;

// Renders the moment as zero-padded UTC year-month-dayThour:minute:second.millisecondsZ.
std::string Format(std::chrono::sys_time<std::chrono::milliseconds> moment) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  auto milliseconds = (moment.time_since_epoch() % std::chrono::seconds(1)).count();
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(milliseconds));
  return text;
}

// Tabs separate history fields and newlines separate lines, so neither may survive inside a field.
std::string Flattened(std::string_view text) {
  std::string flat(text);
  for (char& c : flat) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return flat;
}

}  // namespace

std::string UtcNow() {
  return Format(
      std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()));
}

bool SaveReadingOrigin(const std::string& path, const ReadingOrigin& origin, std::string& error) {
  std::string text = std::string(kHostField) + Flattened(origin.host) + "\n" +
                     std::string(kReadField) + Flattened(origin.when) + "\n";
  return SaveFileReplacing(path + std::string(kOriginSuffix), text, error);
}

std::optional<ReadingOrigin> LoadReadingOrigin(const std::string& path, std::string& error) {
  const std::string origin_path = path + std::string(kOriginSuffix);
  std::error_code missing;
  // A missing origin file is not an error: the result is nullopt and `error` is left untouched,
  // whereas the failures below set `error`.
  if (!fs::exists(origin_path, missing)) return std::nullopt;
  std::string bytes;
  if (!ReadWholeFile(origin_path, bytes).ok()) {
    error = origin_path + ": cannot be read";
    return std::nullopt;
  }
  ReadingOrigin origin;
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(kHostField)) {
      origin.host = line.substr(kHostField.size());
    } else if (line.starts_with(kReadField)) {
      origin.when = line.substr(kReadField.size());
    } else if (!line.empty()) {
      error = origin_path + ": '" + line + "' is neither host= nor read=";
      return std::nullopt;
    }
  }
  if (origin.host.empty() || origin.when.empty()) {
    error = origin_path + ": host= or read= is missing";
    return std::nullopt;
  }
  return origin;
}

std::string SiteFolderName(std::string_view host) {
  bool dots_only = true;
  // Only a host made entirely of dots has its dots escaped, so the name can never be "." or "..".
  // Every other byte outside letters, digits, '-' and '_' becomes %XX, '%' included: "a b" gives
  // "a%20b" and ".." gives "%2E%2E".
  for (char c : host) dots_only = dots_only && c == '.';
  std::string name;
  for (char c : host) {
    unsigned char byte = static_cast<unsigned char>(c);
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || (c == '.' && !dots_only);
    if (plain) {
      name += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      name += escaped;
    }
  }
  // An empty host maps to "%", which no non-empty host can produce because each escape is three
  // characters long.
  return name.empty() ? "%" : name;
}

std::string SitesFolder(const std::string& sites) {
  if (!sites.empty()) return sites;
  const char* data = std::getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME counts only when it is an absolute path. An empty result means no folder was
  // found, and SiteFolder passes that on as empty.
  if (data != nullptr && *data == '/') return (fs::path(data) / "z7" / "sites").string();
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    return (fs::path(home) / ".local" / "share" / "z7" / "sites").string();
  }
  return "";
}

std::string SiteFolder(const std::string& sites, std::string_view host) {
  std::string folder = SitesFolder(sites);
  return folder.empty() ? folder : (fs::path(folder) / SiteFolderName(host)).string();
}

std::string HistoryLine(const HistoryEntry& entry) {
  std::string line = Flattened(entry.when) + "\t" + Flattened(entry.what) + "\t" +
                     Flattened(entry.kept) + "\t" + Flattened(entry.result);
  for (const std::string& change : entry.changes) line += "\t" + Flattened(change);
  return line + "\n";
}

std::optional<HistoryEntry> ParseHistoryLine(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  // Starting from one empty field, each tab opens a new one, so n tabs give n + 1 fields. An entry
  // needs at least four fields and a non-empty time.
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (fields.size() < kHistoryFixedFields || fields[0].empty()) return std::nullopt;
  HistoryEntry entry{fields[0], fields[1], fields[2], fields[3], {}};
  entry.changes.assign(fields.begin() + kHistoryFixedFields, fields.end());
  return entry;
}

bool ReadHistory(const std::string& site, std::vector<HistoryEntry>& entries, std::string& error) {
  entries.clear();
  const std::string path = (fs::path(site) / kHistoryFileName).string();
  std::error_code missing;
  // A site without a history file has an empty history.
  if (!fs::exists(path, missing)) return true;
  std::string bytes;
  if (!ReadWholeFile(path, bytes).ok()) {
    error = path + ": cannot be read";
    return false;
  }
  std::istringstream lines(bytes);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    // Blank lines are counted too, so the error names the line as it stands in the file. On a bad
    // line, the entries read before it stay in `entries`.
    ++number;
    if (line.empty()) continue;
    std::optional<HistoryEntry> entry = ParseHistoryLine(line);
    if (!entry) {
      error = path + ": line " + std::to_string(number) + " is not a history entry";
      return false;
    }
    entries.push_back(std::move(*entry));
  }
  return true;
}

bool AppendHistory(const std::string& site, const HistoryEntry& entry, std::string& error,
                   bool replace) {
  std::error_code made;
  fs::create_directories(site, made);
  if (made) {
    error = site + ": " + made.message();
    return false;
  }
  const std::string path = (fs::path(site) / kHistoryFileName).string();
  std::string bytes;
  std::error_code missing;
  if (fs::exists(path, missing) && !ReadWholeFile(path, bytes).ok()) {
    error = path + ": cannot be read";
    return false;
  }
  // After this, every line ends in '\n', so the find below always succeeds and `end` stays inside
  // the text.
  if (!bytes.empty() && !bytes.ends_with('\n')) bytes += '\n';
  // The first line that starts with the entry's time and a tab is rewritten in place. When no line
  // matches, the entry is appended.
  if (replace) {
    const std::string start = Flattened(entry.when) + "\t";
    for (size_t at = 0; at < bytes.size();) {
      size_t end = bytes.find('\n', at) + 1;
      if (bytes.compare(at, start.size(), start) == 0) {
        bytes.replace(at, end - at, HistoryLine(entry));
        return SaveFileReplacing(path, bytes, error);
      }
      at = end;
    }
  }
  return SaveFileReplacing(path, bytes + HistoryLine(entry), error);
}

std::string NewEntryWhen(const std::string& site) {
  std::vector<HistoryEntry> entries;
  std::string ignored;
  // Read errors are ignored here, and the kept files on disk are still checked.
  ReadHistory(site, entries, ignored);
  auto moment =
      std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  // Steps one millisecond at a time until no history entry and no kept file of the four extensions
  // uses the time, so the time can key a history line and its files.
  for (;; moment += std::chrono::milliseconds(1)) {
    std::string when = Format(moment);
    bool taken = false;
    for (const HistoryEntry& entry : entries) taken = taken || entry.when == when;
    std::error_code error;
    for (std::string_view extension : {".z7d1", ".z7d2", ".qxd3", ".qxd4"}) {
      taken = taken || fs::exists(fs::path(site) / KeptFileName(when, extension), error);
    }
    if (!taken) return when;
  }
}

// When "YYYY-MM-DDThh:mm:ss.mmmZ" with ".z7d1" gives "before-YYYYMMDDThhmmss.mmmZ.z7d1".
std::string KeptFileName(std::string_view when, std::string_view extension) {
  std::string name = "before-";
  for (char c : when) {
    if (c != '-' && c != ':') name += c;
  }
  return name + std::string(extension);
}

std::vector<HistoryEntry> EntriesAt(const std::vector<HistoryEntry>& entries,
                                    std::string_view when) {
  std::vector<HistoryEntry> found;
  for (const HistoryEntry& entry : entries) {
    // An exact match is returned alone. Otherwise every entry whose time starts with `when` is
    // returned, and an empty `when` matches nothing.
    if (entry.when == when) return {entry};
    if (!when.empty() && entry.when.starts_with(when)) found.push_back(entry);
  }
  return found;
}

bool KeepBeforeWrite(ToolState& unit, const std::string& site, bool configuration, bool books,
                     KeptBefore& kept, std::string& error) {
  kept.site = site;
  std::error_code made;
  fs::create_directories(site, made);
  if (made) {
    error = site + ": " + made.message();
    return false;
  }
  kept.when = NewEntryWhen(site);
  std::vector<std::string_view> extensions;
  if (configuration) extensions.insert(extensions.end(), {".z7d1", ".z7d2"});
  if (books) extensions.insert(extensions.end(), {".qxd3", ".qxd4"});
  kept.kept.clear();
  kept.notes.clear();
  for (std::string_view extension : extensions) {
    std::string file = KeptFileName(kept.when, extension);
    std::string path = (fs::path(site) / file).string();
    std::string message;
    // Clearing the save notes around each save ties every note to the file that produced it. A
    // failed save stops the loop, and files saved before it remain on disk.
    unit.save_notes().clear();
    if (!ProjectFileKindOf(path)->save(unit, path, message)) {
      error = path + ": " + message;
      return false;
    }
    kept.kept += (kept.kept.empty() ? "" : " ") + file;
    for (const std::string& note : unit.save_notes()) kept.notes.push_back(file + ": " + note);
    unit.save_notes().clear();
  }
  return true;
}

bool RecordWrite(const KeptBefore& kept, const std::string& what,
                 const std::vector<std::string>& changes, const std::string& result,
                 std::string& error) {
  // With replace set, recording again for the same kept time rewrites that history line instead of
  // adding a second one.
  return AppendHistory(kept.site, {kept.when, what, kept.kept, result, changes}, error, true);
}

}  // namespace z7
