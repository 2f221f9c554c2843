/*
 * Builds the data script of a settings page. Enumerate picks the page from the script name,
 * expands each PageItem's format and ranges into field names, and adds a FormatBlock only when a
 * sliced item's slice is chosen by the selector. Each name is read by its kind: "h" through a
 * command run on the read terminal, "i" from the buttons, other names by their fourth character as
 * speed-dial, extension or memory entries. EntryCache lets the fields of one entry share a single
 * read. MakePageData joins the values into one bounded JavaScript array, and ReadPageValues
 * returns the same values unbounded.
 */
#include "bridge/page_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bridge/button_fields.h"
#include "bridge/page_table.h"
#include "datafiles/phone_book_entry.h"
#include "engine/command_table.h"
#include "engine/memory_items.h"
#include "platform/text.h"

namespace z7 {
namespace {

constexpr int kReadTerminal = kPageTerminal;
constexpr int kExtensionShowTerminal = 1;
constexpr int kLargestSelector = 1000000;  // any larger selector names nothing either
constexpr int kLargestPageNumber = 100000;
constexpr size_t kShownNumberColumn = 9;  // "0082=101-" precedes the dial number
constexpr size_t kShownNumberCharacters = 4;
constexpr int kSpeedDialValues = 6;
constexpr int kExtensionEntryValues = 3;
constexpr int kMemoryValueBuffer = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The leading decimal digits of text as a number (0 without digits), capped at `cap`.
int LeadingNumber(std::string_view text, int cap) {
  // The value is held in a long and capped after every digit, so it never grows past cap: "12x"
  // gives 12, "" gives 0, "99999999" with cap 1000000 gives 1000000.
  long value = 0;
  for (char c : text) {
    if (!IsDigit(c)) break;
    value = std::min<long>(value * 10 + (c - '0'), cap);
  }
  return static_cast<int>(value);
}

int Selector(std::optional<std::string_view> query) {
  return query ? LeadingNumber(*query, kLargestSelector) : 0;
}

// Index into kPageTable, or nothing.
std::optional<int> ChoosePage(std::string_view script_name) {
  size_t underscore = script_name.find('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  // Both numbers are 1-based in the name: "01hosyu_01m" gives group 1 and page 1 ("01m" stops at
  // "m"), so index 0 and 0; a missing or zero number becomes -1 and is refused.
  int group = LeadingNumber(script_name, kLargestPageNumber) - 1;
  int page = LeadingNumber(script_name.substr(underscore + 1), kLargestPageNumber) - 1;
  if (group < 0 || page < 0 || group >= kPageGroups) return std::nullopt;
  // The page number is checked only against kPages here, not against the count of pages in its own
  // group.
  int index = FirstPageOfGroup(group) + page;
  if (index >= kPages) return std::nullopt;
  return index;
}

std::string PrintName(const char* format, const int (&values)[kPageDimensions]) {
  char name[96];
  // Every format gets four values; a format with fewer conversions ignores the rest, and a name is
  // cut at 95 characters.
  std::snprintf(name, sizeof name, format, values[0], values[1], values[2], values[3]);
  return name;
}

// Appends the names of one item (slice 1-based) to names.
void EnumerateItem(const PageItem& item, int slice, int selector, std::vector<std::string>& names) {
  if (item.set_count == 0) {
    names.emplace_back(item.format);
    return;
  }
  int dimensions = item.dimension_count;
  // A slice of 0 or below names the dimension that takes the selector (slice -2 is dimension 2);
  // it is then left out of the loops, and -1 means that no dimension is fixed.
  int fixed = item.slice <= 0 ? -item.slice : -1;
  // The ranges of slice s start after (s - 1) slices of set_count times dimension_count pairs
  // each.
  const PageRange* sets = item.ranges + (slice - 1) * item.set_count * dimensions;
  for (int set = 0; set < item.set_count; ++set) {
    const PageRange* ranges = sets + set * dimensions;
    int values[kPageDimensions] = {};
    int loops[kPageDimensions];
    int loop_count = 0;
    for (int d = 0; d < dimensions; ++d) {
      values[d] = ranges[d].low;
      if (item.order[d] != fixed) loops[loop_count++] = item.order[d];
    }
    if (fixed >= 0) values[fixed] = selector;
    // An odometer: loops[0] turns fastest, loops[loop_count - 1] slowest.
    while (true) {
      names.push_back(PrintName(item.format, values));
      int level = 0;
      while (level < loop_count) {
        int d = loops[level];
        if (values[d] < ranges[d].high) {
          ++values[d];
          break;
        }
        values[d] = ranges[d].low;
        ++level;
      }
      // The while loop ends only once every dimension has wrapped back to low, so each combination
      // is printed once.
      if (level == loop_count) break;
    }
  }
}

// The arFormat/arSeq/arParam block of a sliced item.
std::string FormatBlock(const PageItem& item, int slice) {
  std::string block = "var arFormat=[";
  std::string_view format = item.format;
  size_t literal = 0;
  bool first = true;
  // Each "%...d" ends a piece made of the literal text before it; a zero-padded width adds that
  // many "0" characters. "h0082_%03d" gives "h0082_000", and "h0070_%dn%d" gives "h0070_" and "n".
  // Text after the last conversion is not written.
  for (size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%', at)) {
    size_t end = format.find('d', at);
    if (end == std::string_view::npos) break;
    std::string piece(format.substr(literal, at - literal));
    std::string_view width = format.substr(at + 1, end - at - 1);
    if (!width.empty() && width[0] == '0') piece.append(LeadingNumber(width, 64), '0');
    block += first ? "" : ",";
    block += '"' + piece + '"';
    first = false;
    literal = at = end + 1;
  }
  block += "];\r\nvar arSeq=[";
  // All kPageDimensions order entries are written, and a closing 0 ends the list.
  for (uint8_t d : item.order) block += std::to_string(d) + ",";
  block += "0];\r\nvar arParam=[";
  const PageRange* ranges = item.ranges + (slice - 1) * item.set_count * item.dimension_count;
  for (int i = 0; i < item.set_count * item.dimension_count; ++i) {
    block += std::to_string(ranges[i].low) + "," + std::to_string(ranges[i].high) + ",";
  }
  // The last character is the comma after the final high value; it becomes the closing bracket.
  block.back() = ']';
  block += ";\r\n\r\n";
  return block;
}

struct Enumeration {
  std::vector<std::string> names;
  std::string format_block;
};

std::optional<Enumeration> Enumerate(std::string_view script_name,
                                     std::optional<std::string_view> query) {
  std::optional<int> page = ChoosePage(script_name);
  if (!page) return std::nullopt;
  const PageItem* items = kPageTable[*page];
  int selector = Selector(query);
  Enumeration enumeration;
  // A page with no items is not a failure: it gives an empty name list, and so a script with an
  // empty array.
  if (items[0].format == nullptr) return enumeration;
  // When the first item is sliced, it alone makes the page. A selector from 1 to the slice count
  // picks that slice and adds the format block; any other selector falls back to slice 1, with no
  // block.
  if (items[0].slice >= 2) {
    const PageItem& item = items[0];
    bool chosen = selector >= 1 && selector <= item.slice;
    EnumerateItem(item, chosen ? selector : 1, selector, enumeration.names);
    if (chosen) enumeration.format_block = FormatBlock(item, selector);
    return enumeration;
  }
  // A plain page takes no selector: any value other than 0 fails the whole request. Items with
  // slice 0 or below pass the selector into their fixed dimension.
  if (items[0].slice == 1 && selector != 0) return std::nullopt;
  for (const PageItem* item = items; item->format != nullptr; ++item) {
    EnumerateItem(*item, 1, selector, enumeration.names);
  }
  return enumeration;
}

// ---- values ------------------------------------------------------------------------------------

using Values = std::vector<std::string>;

// The field number of a name ending "n" + digit, else 0.
int FieldNumber(std::string_view name) {
  // "h0070_1n2" gives 2. Only one digit is read, so fields 1-9 are possible.
  if (name.size() >= 2 && name[name.size() - 2] == 'n' && IsDigit(name.back())) {
    return name.back() - '0';
  }
  return 0;
}

// The command number of an "h" name.
std::string_view CommandOf(std::string_view name) {
  if (name.size() < 2 || !IsDigit(name[1])) return {};
  // NumberDigits, given the first digit, tells how long the command number is; the length is
  // clipped to what the name still holds.
  return name.substr(1, std::min<size_t>(name.size() - 1, NumberDigits(name[1])));
}

Values ReadCommandValues(BridgeContext& state, std::string_view name) {
  const CommandAttributes& layout = kCommandAttributeTable[LookupCommandNumber(CommandOf(name))];
  Values empty(static_cast<size_t>(layout.DataFields()));
  // "_" left out, "#" for each "s" and one "#" for the "n" marker or the end of the name.
  std::string keys = "*";
  for (size_t i = 1; i < name.size(); ++i) {
    char c = name[i];
    if (c == '_') continue;
    if (c == 's') {
      keys += '#';
      continue;
    }
    if (c == 'n' && i + 2 == name.size()) break;
    keys += c;
  }
  keys += '#';
  std::optional<std::string> line = state.engine().RunCommandString(kReadTerminal, keys);
  if (!line) return empty;
  std::string_view shown = *line;
  // Trailing blanks are cut; on an all-blank line, npos + 1 gives 0 and the view is empty.
  shown = shown.substr(0, shown.find_last_not_of(' ') + 1);
  size_t equals = shown.find('=');
  // Only a line with "=" and a final "c" holds values; a line ending "--c" counts as empty.
  if (equals == std::string_view::npos || shown.empty() || shown.back() != 'c' ||
      shown.ends_with("--c")) {
    return empty;
  }
  size_t start = equals + 1;
  // For commands with address fields, the values begin after the first "-" past the "=", so the
  // echoed address is skipped.
  if (layout.AddressFields() > 0) {
    size_t dash = shown.find('-', start);
    if (dash == std::string_view::npos) return empty;
    start = dash + 1;
  }
  std::string_view text = shown.substr(start, shown.size() - 1 - start);
  Values values;
  for (std::string_view field : CommaFields(text)) values.emplace_back(field);
  // A single value for a name with a field number counts as no reading. The empty result has one
  // entry for each data field of the command.
  if (values.empty() || (values.size() == 1 && FieldNumber(name) != 0)) return empty;
  return values;
}

bool AnyCheckRaised(const PhoneBookChecks& checks) {
  return checks.missing_use.raised || checks.general_group.raised || checks.shared_group.raised;
}

Values ReadSpeedDialValues(BridgeContext& state, std::string_view name) {
  Values empty(kSpeedDialValues);
  if (name.size() < 9) return empty;
  // Characters 5-8 of the name are the entry index. They must all be digits, and the index must
  // lie below the book's current capacity.
  std::string_view digits = name.substr(5, 4);
  if (!std::all_of(digits.begin(), digits.end(), IsDigit)) return empty;
  int index = LeadingNumber(digits, kSpeedDialEntries);
  SystemData& data = state.data();
  if (index >= SpeedDialCapacity(data)) return empty;
  bool from_edit_copy = false;
  const uint8_t* book = data.phone_book;
  // With the duplicate check on, the page shows a copy of the book. The edit copy is used only
  // while none of the three phone-book checks is raised.
  if (state.bridge().duplicate_check_enabled) {
    from_edit_copy = !AnyCheckRaised(state.phone_book().checks);
    book = PhoneBookPageCopy(data, from_edit_copy);
  }
  size_t offset = static_cast<size_t>(index) * kPhoneBookEntrySize;
  const uint8_t* entry = book + offset;
  SpeedDialText text = ReadSpeedDialEntry(entry);
  if (text.use == "0") {
    // An entry without a use is no entry: it reads empty and leaves the edit copy (an entry
    // that is all zero already has).
    if (from_edit_copy &&
        std::any_of(entry, entry + kPhoneBookEntrySize, [](uint8_t byte) { return byte != 0; })) {
      EnsurePhoneBookCopies(data);
      std::memset(data.phone_book_edit_copy + offset, 0, kPhoneBookEntrySize);
      MarkPhoneBookChanged(data, offset, kPhoneBookEntrySize);
    }
    return empty;
  }
  // Six values, always in this order: number, name, reading, use, group and trunk.
  return {text.number, text.name, text.reading, text.use, text.group, std::string(1, text.trunk)};
}

Values ReadExtensionValues(BridgeContext& state, std::string_view name) {
  // ReadValues calls this only with four or more characters, so name[3] exists. "2" adds the name
  // and the reading to the dial number.
  bool with_names = name[3] == '2';
  Values empty(with_names ? kExtensionEntryValues : 1);
  if (name.size() < 8 || !std::all_of(name.begin() + 5, name.begin() + 8, IsDigit)) return empty;
  int number = LeadingNumber(name.substr(5, 3), kLargestSelector);
  char keys[16];
  // Number 101 gives "*0082101#".
  std::snprintf(keys, sizeof keys, "*0082%03d#", number);
  std::optional<std::string> line = state.engine().RunCommandString(kExtensionShowTerminal, keys);
  std::string dial;
  // The dial number is at most four characters from column 9, cut at "c": "0082=101-21c" gives
  // "21".
  if (line && line->size() > kShownNumberColumn) {
    std::string_view shown =
        std::string_view(*line).substr(kShownNumberColumn, kShownNumberCharacters);
    dial = shown.substr(0, shown.find('c'));
  }
  if (!with_names) return {dial};
  EntryRecord record{};
  // When no entry record is found, the dial number stands in all three fields.
  if (!GetExtensionEntry(state.engine(), 0, number, record)) return {dial, dial, dial};
  return {dial, std::string(FieldText(record.data() + kEntryNameOffset, kEntryTextLimit)),
          std::string(FieldText(record.data() + kEntryReadingOffset, kEntryTextLimit))};
}

Values ReadMemoryValues(BridgeContext& state, std::string_view name) {
  // The item number follows the first character. Each "_" then starts an index, and there may be
  // at most kMostMemoryIndexes of them; too many, or none, gives one empty value.
  int item = LeadingNumber(name.substr(1), kLargestSelector);
  int indexes[kMostMemoryIndexes] = {};
  int count = 0;
  for (size_t at = name.find('_'); at != std::string_view::npos; at = name.find('_', at + 1)) {
    if (count == kMostMemoryIndexes) return {std::string()};
    indexes[count++] = LeadingNumber(name.substr(at + 1), kLargestSelector);
  }
  if (count == 0) return {std::string()};
  char buffer[kMemoryValueBuffer];
  int length = ReadMemoryItem(state.data(), item, indexes, count, buffer, sizeof buffer);
  // A negative length from ReadMemoryItem gives an empty value.
  return {std::string(buffer, length > 0 ? length : 0)};
}

Values ReadValues(BridgeContext& state, std::string_view name) {
  // Callers pass only names that NameYieldsValue accepts, so name[0] exists and is "h", "i" or
  // "m".
  switch (name[0]) {
    case 'h':
      return ReadCommandValues(state, name);
    case 'i':
      return ReadButtonValues(state.data(), name);
    default:
      break;
  }
  if (name.size() < 4) return {std::string()};
  if (name[3] == '0') return ReadSpeedDialValues(state, name);
  if (name[3] == '1' || name[3] == '2') return ReadExtensionValues(state, name);
  return ReadMemoryValues(state, name);
}

// One read serves all the fields of an entry, whether a page lists them entry by entry or field
// by field.
class EntryCache {
 public:
  explicit EntryCache(BridgeContext& state) : state_(state) {}

  // A new read happens only when the cache is idle or finished and the name is outside the current
  // prefix (the name up to and including its first "n"). Entry by entry ("1n1", "1n2", "2n1"): the
  // second name matches and uses the last read, and the third reads again. Field by field ("1n1",
  // "2n1", "1n2", "2n2"): the second name is read into the same list, and the third and fourth
  // walk the results in order.
  std::string ValueOf(std::string_view name) {
    const Values* chosen;
    bool matches = has_prefix_ && name.starts_with(prefix_);
    if ((cursor_ == kIdle || cursor_ == kFinished) && !matches) {
      if (cursor_ == kFinished) {
        cursor_ = kIdle;
        multiple_ = 0;
      }
      // The list is restarted only after a finished walk, or when no earlier read held several
      // values; otherwise a field-by-field page keeps gathering entries under the first prefix.
      if (multiple_ == 0) {
        results_.clear();
        size_t n = name.find('n');
        prefix_ = std::string(name.substr(0, n == std::string_view::npos ? name.size() : n + 1));
        has_prefix_ = true;
      }
      results_.push_back(ReadValues(state_, name));
      // Only reads with more than one value count, so a run of single-value names never starts a
      // walk.
      if (results_.back().size() > 1) ++multiple_;
      chosen = &results_.back();
    } else if (multiple_ <= 1) {
      chosen = &results_.back();
      cursor_ = kFinished;
    } else {
      // With two or more multi-value reads, each matching name takes the next read in order, and
      // the walk finishes after the last one.
      at_ = cursor_ == kAt ? at_ + 1 : 0;
      cursor_ = kAt;
      chosen = &results_[std::min<size_t>(at_, results_.size() - 1)];
      if (at_ + 1 >= static_cast<size_t>(multiple_)) cursor_ = kFinished;
    }
    // A name without "n" and a digit takes the first value; a field past the end of the read gives
    // an empty text.
    size_t field = static_cast<size_t>(std::max(FieldNumber(name), 1));
    return field <= chosen->size() ? (*chosen)[field - 1] : std::string();
  }

 private:
  enum Cursor { kIdle, kFinished, kAt };
  BridgeContext& state_;
  std::string prefix_;
  bool has_prefix_ = false;
  std::vector<Values> results_;
  // Decides whether matching names reuse the last read (0 or 1) or walk results_ (2 or more).
  int multiple_ = 0;  // results that held more than one value
  Cursor cursor_ = kIdle;
  // The index into results_ of the walk in progress.
  size_t at_ = 0;
};

}  // namespace

bool NameYieldsValue(std::string_view name) {
  // Other names, such as "cmd", are still enumerated, but they take no place in the value array.
  return !name.empty() && (name[0] == 'h' || name[0] == 'i' || name[0] == 'm');
}

std::optional<std::vector<std::string>> EnumeratePageNames(std::string_view script_name,
                                                           std::optional<std::string_view> query) {
  std::optional<Enumeration> enumeration = Enumerate(script_name, query);
  if (!enumeration) return std::nullopt;
  return std::move(enumeration->names);
}

std::optional<std::vector<std::string>> ReadPageValues(BridgeContext& state,
                                                       std::string_view script_name,
                                                       std::optional<std::string_view> query) {
  std::optional<Enumeration> enumeration = Enumerate(script_name, query);
  if (!enumeration) return std::nullopt;
  std::vector<std::string> values;
  EntryCache cache(state);
  for (const std::string& name : enumeration->names) {
    // Using the same cache walk as MakePageData keeps these values in the same order as the
    // script's array.
    if (NameYieldsValue(name)) values.push_back(cache.ValueOf(name));
  }
  return values;
}

int MakePageData(BridgeContext& state, std::string_view script_name, char* buffer, int size,
                 std::optional<std::string_view> query) {
  if (buffer == nullptr || size <= 0) return -1;
  // The buffer is cleared before the size check, so every failure leaves an empty text behind.
  buffer[0] = '\0';
  if (size < kSmallestPageBuffer) return -1;
  std::optional<Enumeration> enumeration = Enumerate(script_name, query);
  if (!enumeration) return -1;
  // The format block is empty unless a sliced item's slice was chosen.
  std::string script = "<!--\r\n" + enumeration->format_block + "arVals=[";
  EntryCache cache(state);
  bool first = true;
  // The script, with its terminating zero, may use no more than the smaller of the buffer and
  // kPageDataLimit.
  size_t limit = static_cast<size_t>(std::min(size, kPageDataLimit));
  for (const std::string& name : enumeration->names) {
    if (!NameYieldsValue(name)) continue;
    // The first value follows a blank, and each later one a comma. AppendScriptString writes the
    // value between the quotes.
    script += first ? " \"" : ",\"";
    first = false;
    AppendScriptString(script, cache.ValueOf(name));
    script += '"';
    // A script that cannot be whole is not answered at all: a cut array would shift every later
    // value into another field.
    if (script.size() >= limit) return -1;
  }
  script += "];\r\n//-->";
  // The test is >= because the zero needs a byte of its own. Nothing is copied before this point,
  // so a failure leaves only the cleared first byte.
  if (script.size() >= limit) return -1;
  std::memcpy(buffer, script.data(), script.size());
  buffer[script.size()] = '\0';
  // With limit 65536 and a 100-byte script, this returns 65436, which includes the byte that holds
  // the zero.
  return static_cast<int>(limit - script.size());
}

std::string MakePageScript(BridgeContext& state, std::string_view script_name,
                           std::optional<std::string_view> query) {
  std::vector<char> buffer(kPageDataLimit);
  if (MakePageData(state, script_name, buffer.data(), kPageDataLimit, query) < 0) return {};
  // The text ends at the zero that MakePageData wrote.
  return buffer.data();
}

}  // namespace z7
