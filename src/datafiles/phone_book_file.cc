#include "datafiles/phone_book_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "datafiles/phone_book_csv.h"
#include "datafiles/phone_book_entry.h"
#include "engine/numbering.h"
#include "platform/text.h"
#include "texts.h"

namespace z7 {
namespace {

constexpr int kSpeedDialFields = 7;
constexpr int kExtensionFields = 4;
constexpr size_t kSpeedDialNumberDigits = 4;
constexpr size_t kPositionDigits = 3;
constexpr size_t kExtensionDigits = 4;
constexpr size_t kExtensionNameTaken = 12;  // bytes taken from the file, then cut to 10
constexpr size_t kExtensionNameBytes = 10;
constexpr size_t kExtensionReadingBytes = 10;
constexpr size_t kUseDigitsRead = 4;
constexpr std::string_view kGeneralUseForOthers = "1";

struct NumberRange {
  int first, last;
};
constexpr NumberRange kExtensionBookRanges[] = {
    {101, 160}, {201, 256}, {301, 356}, {401, 456}, {601, 616}, {700, 715}, {720, 725}, {730, 745},
    {750, 754}, {761, 765}, {770, 774}, {781, 782}, {791, 791}, {821, 821}, {831, 846},
};

// "101-160, 201-256, ..., 831-846": the numbers the extension phone book holds.
std::string ExtensionBookRangesText() {
  std::string text;
  for (const NumberRange& range : kExtensionBookRanges) {
    if (!text.empty()) text += ", ";
    text += std::to_string(range.first);
    if (range.last != range.first) text += "-" + std::to_string(range.last);
  }
  return text;
}

std::string Note(int line, const std::string& text) {
  return "line " + std::to_string(line) + ": " + text;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The run of leading digits of a field (at most `limit`).
std::string_view LeadingDigits(std::string_view text, size_t limit) {
  size_t length = 0;
  while (length < text.size() && length < limit && text[length] >= '0' && text[length] <= '9') {
    ++length;
  }
  return text.substr(0, length);
}

// The value of a few checked digits (every line has several: kept inline).
int DecimalOf(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool OnlyDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Control bytes (a line break inside a quoted field) would break every file the text is written
// to: they become blanks. No trail byte of a double-byte character is a control byte.
std::string BlankControls(std::string_view text) {
  std::string clean(text);
  for (char& c : clean) {
    if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return clean;
}

// At most `limit` bytes of a CP932 text, never ending inside a double-byte character.
std::string_view CutWhole(std::string_view text, size_t limit) {
  size_t i = 0;
  while (i < text.size()) {
    size_t width = IsCp932LeadByte(text[i]) ? 2 : 1;
    if (i + width > limit || i + width > text.size()) break;
    i += width;
  }
  return text.substr(0, i);
}

uint8_t* Row(SystemData& data, int row) { return data.staging_table[row]; }

// Copies a text of at most 32 bytes with two fixed-size copies that may overlap: the export
// copies some 110,000 such texts, and a call to memcpy for each costs more than the copy.
void CopyShort(void* to, std::string_view text) {
  char* out = static_cast<char*>(to);
  const char* in = text.data();
  const size_t n = text.size();
  if (n >= 16) {
    std::memcpy(out, in, 16);
    std::memcpy(out + n - 16, in + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(out, in, 8);
    std::memcpy(out + n - 8, in + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(out, in, 4);
    std::memcpy(out + n - 4, in + n - 4, 4);
  } else if (n > 0) {
    out[0] = in[0];
    out[n / 2] = in[n / 2];
    out[n - 1] = in[n - 1];
  }
}

void PutRowText(uint8_t* row, size_t at, std::string_view text) {
  std::memcpy(row + at, text.data(), text.size());
  row[at + text.size()] = '\0';
}

// The same for the short texts of the speed-dial export (at most 24 bytes).
void PutShortRowText(uint8_t* row, size_t at, std::string_view text) {
  CopyShort(row + at, text);
  row[at + text.size()] = '\0';
}

std::string_view RowText(const uint8_t* row, size_t at, size_t limit) {
  return FieldText(row + at, limit);
}

void PutField(EntryRecord& record, size_t at, size_t bytes, std::string_view text) {
  std::memcpy(record.data() + at, text.data(), std::min(bytes, text.size()));
}

// A text of at most 20 bytes that a reader rule made: kept on the stack, since every line of a
// phone book goes through the rules.
struct LineText {
  char bytes[kEntryTextLimit];
  size_t size = 0;
  std::string_view View() const { return std::string_view(bytes, size); }
};

bool IsControl(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

// A name as the reader takes it, control bytes blank as in BlankControls: of a user's file at
// most 20 bytes never ending inside a double-byte character (CutWhole, in the same pass), of the
// tool's own work file its first 20 bytes.
void LineName(std::string_view field, bool cut_whole, LineText& clean) {
  auto put = [&clean](char c) {
    clean.bytes[clean.size++] = IsControl(static_cast<uint8_t>(c)) ? ' ' : c;
  };
  clean.size = 0;
  if (!cut_whole) {
    for (char c : field.substr(0, kEntryTextLimit)) put(c);
    return;
  }
  for (size_t i = 0; i < field.size();) {
    if (!IsCp932LeadByte(field[i])) {
      if (i + 1 > kEntryTextLimit) break;
      put(field[i++]);
      continue;
    }
    if (i + 2 > kEntryTextLimit || i + 2 > field.size()) break;
    put(field[i]);
    put(field[i + 1]);
    i += 2;
  }
}

// A reading as the reader takes it from a phone-book line: at most 20 bytes, delimiters and
// control bytes blank, bytes 0xE0-0xFF left out.
void SpeedDialReading(std::string_view field, LineText& reading) {
  reading.size = 0;
  for (char c : field.substr(0, kEntryTextLimit)) {
    uint8_t byte = static_cast<uint8_t>(c);
    if (byte >= 0xE0) continue;
    reading.bytes[reading.size++] =
        (IsDelimiterCharacter(byte) && c != ',') || IsControl(byte) ? ' ' : c;
  }
}

// The use as the reader stores it: a one- or three-digit value of 1-8 as that digit, 9-100 as 1,
// an extension number as it stands, anything else (two or four digits count as 0) as 1.
std::string_view ValidatedUse(std::string_view field) {
  std::string_view digits = LeadingDigits(field, kUseDigitsRead);
  int value = digits.size() == 1 || digits.size() == 3 ? DecimalOf(digits) : 0;
  if (value >= 1 && value <= kLastGeneralUse) return digits.substr(digits.size() - 1);
  if (PersonalRowOf(value) >= 0) return digits;
  return kGeneralUseForOthers;
}

// The group as the reader stores it: two digits, 01 for a cell that is not one of 01-30.
std::string_view GroupOf(std::string_view field) {
  static constexpr char kGroups[] =
      "00010203040506070809101112131415161718192021222324252627282930";
  std::string_view digits = LeadingDigits(field, kEntryGroupCharacters);
  int group = digits.empty() ? 0 : DecimalOf(digits);
  if (group < kFirstGroup || group > kLastGroup) group = kFirstGroup;
  return std::string_view(kGroups + 2 * group, 2);
}

// What a user's line becomes when it is stored differently from what it holds: one text per
// field changed, naming the column, the value given and the value stored.
void NoteChange(std::vector<std::string>& changes, int column, std::string_view title,
                std::string_view given, std::string_view stored, std::string_view why) {
  changes.push_back("column " + std::to_string(column) + " (" + std::string(title) + ") " +
                    Quoted(given) + " is stored as " + Quoted(stored) + ": " + std::string(why));
}

bool HoldsDoubleByte(std::string_view reading) {
  return std::any_of(reading.begin(), reading.end(), [](char c) {
    uint8_t byte = static_cast<uint8_t>(c);
    return byte >= 0x80 && byte <= 0xA0;
  });
}

// The changes a store made to the fields of a user's speed-dial line, read back from the entry
// stored. An empty cell taking its default is no change.
void NoteSpeedDialChanges(std::span<const std::string_view> f, const SpeedDialView& stored,
                          std::vector<std::string>& changes) {
  auto text_reason = [](std::string_view given) {
    if (given.find(',') != std::string_view::npos) return "a comma becomes a space";
    if (given.size() > kEntryTextLimit) return "cut to 20 bytes";
    return "delimiters and control characters become blanks, bytes E0-FF are left out";
  };
  if (stored.name != f[2]) NoteChange(changes, 3, "name", f[2], stored.name, text_reason(f[2]));
  // A reading holding double-byte characters keeps the previous one; that is noted on its own.
  if (stored.reading != f[3] && !HoldsDoubleByte(f[3])) {
    NoteChange(changes, 4, "reading", f[3], stored.reading, text_reason(f[3]));
  }
  if (!f[4].empty() && stored.use != f[4]) {
    NoteChange(changes, 5, "use", f[4], stored.use,
               "a use is 1-8 or the extension of a personal entry; others are 1");
  }
  const bool personal = stored.use.size() == 3;
  if (!f[5].empty()) {
    std::string_view digits = LeadingDigits(f[5], kEntryGroupCharacters);
    if (digits.size() != f[5].size() || DecimalOf(digits) != DecimalOf(stored.group)) {
      NoteChange(changes, 6, "group", f[5], stored.group,
                 personal ? "a personal entry is in group 01"
                          : "a speed-dial group is 01-30; others are 01");
    }
  }
  if (!f[6].empty() && (f[6].size() != 1 || f[6][0] != stored.trunk)) {
    NoteChange(changes, 7, "trunk group", f[6], std::string_view(&stored.trunk, 1),
               personal ? "a personal entry has trunk group 0"
                        : "a trunk group is one digit; others are 0");
  }
}

// One phone-book line into an entry; false with the reason when the line is refused. For a
// user's file, `changes` names every field stored otherwise than it stands.
bool ReadSpeedDialLine(FileContext& state, const CsvRecord& record, bool own_work_file,
                       std::string& reason, int& index, std::vector<std::string>& changes) {
  std::span<const std::string_view> f = record.fields;
  if (f.size() < kSpeedDialFields) {
    reason = "7 fields expected, found " + std::to_string(f.size());
    return false;
  }
  if (f[0].empty() || f[0].size() > kSpeedDialNumberDigits || !OnlyDigits(f[0])) {
    reason = "speed-dial number " + Quoted(f[0]) + " is not 1-4 digits";
    return false;
  }
  index = DecimalOf(f[0]);
  int capacity = SpeedDialCapacity(state.data());
  if (index >= capacity) {
    reason = "speed-dial number " + std::string(f[0]) + " is beyond the " +
             std::to_string(capacity) + " entries of this phone book";
    return false;
  }
  std::string_view number = f[1];
  if (number.size() > kNumberCharacters) {
    reason = "telephone number " + Quoted(number) + " is longer than 24 characters";
    return false;
  }
  for (char c : number) {
    if (!IsDialCharacter(c)) {
      reason = "telephone number " + Quoted(number) + " holds a character other than 0-9 * # P - M";
      return false;
    }
  }
  LineText name;
  LineName(f[2], !own_work_file, name);
  LineText reading;
  SpeedDialReading(f[3], reading);
  SpeedDialFields fields;
  fields.number = number;
  fields.name = name.View();
  fields.reading = reading.View();
  const bool empty = number.empty() && name.size == 0 && reading.size == 0;
  char trunk = '0';
  if (!empty) {
    if (number.empty()) {
      std::string_view use = f[4].substr(0, kEntryUseDigits);
      fields.use = use.substr(0, use.find('\0'));  // the store reads a field up to a zero byte
    } else {
      fields.use = ValidatedUse(f[4]);
    }
    fields.group = GroupOf(f[5]);
    if (own_work_file) {
      if (!f[6].empty()) trunk = f[6].back();
    } else if (f[6].size() == 1) {
      trunk = f[6][0];
    }
  }
  fields.trunk = static_cast<uint8_t>(trunk - '0');
  SpeedDialView stored;
  if (StoreSpeedDialFields(state.data(), state.phone_book(), index, fields, &stored) ==
      StoreResult::kPersonalRefused) {
    reason = "extension " + std::string(fields.use) + " already owns 30 personal entries; entry " +
             std::string(f[0]) + " is left as it was";
    return false;
  }
  if (!own_work_file && !empty) {
    NoteSpeedDialChanges(f, stored, changes);
  }
  return true;
}

void ReadSpeedDial(FileContext& state, std::span<const CsvRecord> records, bool own_work_file,
                   PhoneBookLoad& load) {
  std::vector<int> line_of(kSpeedDialEntries, 0);  // speed-dial number -> the line that gave it
  for (const CsvRecord& record : records) {
    if (record.IsBlank()) continue;
    if (record.unterminated_quote) {
      load.notes.push_back(Note(record.line, "a quoted field is never closed"));
      continue;
    }
    std::string reason;
    int index = -1;
    std::vector<std::string> changes;
    if (!ReadSpeedDialLine(state, record, own_work_file, reason, index, changes)) {
      load.notes.push_back(Note(record.line, reason + "; line skipped"));
      continue;
    }
    ++load.stored;
    for (const std::string& change : changes) {
      load.notes.push_back(Note(record.line, change));
      ++load.changed;
    }
    int& earlier = line_of[index];
    if (earlier != 0) {
      load.notes.push_back(Note(record.line, "speed-dial number " + std::string(record.fields[0]) +
                                                 " was already given on line " +
                                                 std::to_string(earlier) +
                                                 "; this line replaces it"));
    }
    earlier = record.line;
    if (HoldsDoubleByte(record.fields[3])) {
      load.notes.push_back(Note(record.line,
                                "the reading holds double-byte characters; the entry keeps "
                                "its previous reading"));
    }
  }
  std::vector<int> over = RebuildPersonalIndex(state.data(), state.phone_book().personal);
  for (int entry : over) {
    load.notes.push_back("entry " + std::to_string(entry) +
                         ": its extension already owns 30 personal entries");
  }
}

// An extension name: 12 bytes taken, then cut to 10 without splitting a double-byte character.
std::string ExtensionName(std::string_view field) {
  return BlankControls(CutWhole(field.substr(0, kExtensionNameTaken), kExtensionNameBytes));
}

// An extension reading: at most 20 bytes; delimiters blank; only printable single-byte and
// half-width characters taken (never the trail byte of a double-byte character).
std::string ExtensionReading(std::string_view field) {
  std::string reading;
  std::string_view taken = field.substr(0, kEntryTextLimit);
  for (size_t i = 0; i < taken.size(); ++i) {
    char c = taken[i];
    uint8_t byte = static_cast<uint8_t>(c);
    if (IsCp932LeadByte(byte)) {
      ++i;  // a double-byte character is left out whole, its trail byte too
    } else if (IsDelimiterCharacter(byte)) {
      reading += ' ';
    } else if ((byte >= 0x20 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xDF)) {
      reading += c;
    }
  }
  return reading.substr(0, kExtensionReadingBytes);
}

bool ReadExtensionLine(FileContext& state, const CsvRecord& record, std::string& reason) {
  std::span<const std::string_view> f = record.fields;
  if (f.size() < kExtensionFields) {
    reason = "4 fields expected, found " + std::to_string(f.size());
    return false;
  }
  if (f[0].empty() || f[0].size() > kPositionDigits || !AllDigits(f[0]) ||
      DirectoryRowOf(DecimalOf(f[0])) < 0) {
    reason = "column 1 (position) " + Quoted(f[0]) +
             " is not a number of the extension phone book: it must hold one of " +
             ExtensionBookRangesText();
    return false;
  }
  int position = DecimalOf(f[0]);
  std::string extension(f[1]);
  if (extension.size() > kExtensionDigits || !AllDigits(extension)) {
    reason = "extension number " + Quoted(extension) + " is not 1-4 digits";
    return false;
  }
  EntryRecord entry{};
  PutField(entry, kEntryNumberOffset, kExtensionDigits, extension);
  PutField(entry, kEntryNameOffset, kEntryTextLimit, ExtensionName(f[2]));
  PutField(entry, kEntryReadingOffset, kEntryTextLimit, ExtensionReading(f[3]));
  EntryRecord current{};
  GetExtensionEntry(state.engine(), 0, position, current);
  SetExtensionEntry(state.data(), 0, position, entry);
  // A number the position already has is not keyed again (the plan may refuse to re-assign it).
  if (extension.empty() || FieldText(current.data(), kExtensionDigits) == extension) return true;
  char keys[24];
  std::snprintf(keys, sizeof keys, "*0082%03d%s#", position, extension.c_str());
  if (!state.engine().RunCommandString(1, keys)) {
    reason = "the numbering plan refuses extension number " + extension + " for " +
             std::string(f[0]) + "; its name is stored, its number is left as it was";
    return false;
  }
  return true;
}

void ReadExtensions(FileContext& state, std::span<const CsvRecord> records, PhoneBookLoad& load) {
  int lines = 0;
  for (const CsvRecord& record : records) {
    if (record.IsBlank()) continue;
    if (++lines > kExtensionReadLimit) {
      load.notes.push_back(Note(record.line, "more than 385 lines; the rest is not read"));
      break;
    }
    if (record.unterminated_quote) {
      load.notes.push_back(Note(record.line, "a quoted field is never closed"));
      continue;
    }
    std::string reason;
    if (ReadExtensionLine(state, record, reason)) {
      ++load.stored;
    } else {
      load.notes.push_back(Note(record.line, reason));
    }
  }
}

bool HasUserRecord(std::string_view bytes) {
  return bytes.size() >= kWorkUserRecordBytes && bytes[0] == '2' &&
         bytes.substr(kWorkUserRecordBytes - 2, 2) == "\r\n";
}

int LinesIn(std::string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

const std::vector<int>& ExtensionBookNumbers() {
  static const std::vector<int> numbers = [] {
    std::vector<int> list;
    for (const NumberRange& range : kExtensionBookRanges) {
      for (int n = range.first; n <= range.last; ++n) list.push_back(n);
    }
    return list;
  }();
  return numbers;
}

namespace {

// Fills the staging rows of the speed-dial export and, when `file` is given, appends each row's
// work-file line (the line StagingLines reads from the row) with its CR LF: the save builds the
// file in the same pass as the rows, without reading each row back.
void ExportSpeedDialRows(SystemData& data, std::string* file) {
  // Each row is blanked just before its fields are written (one fixed-size fill while the row is
  // in the cache, not a 2 MB fill ahead of the pass), and the blank row after the last.
  std::memset(data.staging_table[kSpeedDialEntries], ' ', kTextRowSize);
  NoteStagingRowsWritten(data, kSpeedDialEntries + 1);
  int capacity = SpeedDialCapacity(data);
  static const uint8_t kEmptyEntry[kPhoneBookEntrySize] = {};
  // A line is at most 4 + 24 + 20 + 20 + 3 + 2 + 1 bytes, six commas and CR LF.
  char line[96];
  for (int n = 0; n < kSpeedDialEntries; ++n) {
    const uint8_t* entry = n < capacity ? data.phone_book + n * kPhoneBookEntrySize : kEmptyEntry;
    char number[kNumberCharacters];
    std::string_view telephone(number, UnpackNumberInto(entry + kEntryNumberOffset, number));
    SpeedDialView text = ViewSpeedDialEntry(entry);
    uint8_t* row = Row(data, n);
    std::memset(row, ' ', kTextRowSize);
    const char digits[kSpeedDialNumberDigits] = {
        static_cast<char>('0' + n / 1000), static_cast<char>('0' + n / 100 % 10),
        static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
    std::memcpy(row + kRowNumberAt, digits, kSpeedDialNumberDigits);
    PutShortRowText(row, kRowTelephoneAt, telephone);
    PutShortRowText(row, kRowNameAt, text.name);
    PutShortRowText(row, kRowReadingAt, text.reading);
    PutShortRowText(row, kRowUseAt, text.use);
    PutShortRowText(row, kRowGroupAt, text.group);
    row[kRowGroupAt + text.group.size()] = static_cast<uint8_t>(text.trunk);
    row[kRowGroupAt + text.group.size() + 1] = '\0';
    if (file == nullptr) continue;
    char* out = line;
    auto add = [&out](std::string_view field) {
      CopyShort(out, field);
      out += field.size();
      *out++ = ',';
    };
    add(std::string_view(digits, kSpeedDialNumberDigits));
    add(telephone);
    add(text.name);
    add(text.reading);
    add(text.use);
    add(text.group);
    *out++ = text.trunk;
    *out++ = '\r';
    *out++ = '\n';
    file->append(line, static_cast<size_t>(out - line));
  }
}

}  // namespace

void ExportSpeedDial(SystemData& data) { ExportSpeedDialRows(data, nullptr); }

void ExportExtensions(ProgramEngine& engine) {
  ExportExtensionNumbers(engine, ExtensionBookNumbers());
}

void ExportExtensionNumbers(ProgramEngine& engine, const std::vector<int>& numbers) {
  SystemData& data = engine.data();
  std::memset(data.staging_table, ' ', kSpeedDialEntries * kTextRowSize);
  NoteStagingRowsWritten(data, kSpeedDialEntries);
  int row_index = 0;
  for (int number : numbers) {
    if (row_index == kSpeedDialEntries) break;
    EntryRecord record{};
    GetExtensionEntry(engine, 0, number, record);
    uint8_t* row = Row(data, row_index++);
    char position[8];
    std::snprintf(position, sizeof position, "%03d", number);
    std::memcpy(row + kRowPositionAt, position, kPositionDigits);
    PutRowText(row, kRowExtensionAt, FieldText(record.data() + kEntryNumberOffset, 4));
    PutRowText(row, kRowExtensionNameAt,
               FieldText(record.data() + kEntryNameOffset, kExtensionNameBytes));
    PutRowText(row, kRowExtensionReadingAt,
               FieldText(record.data() + kEntryReadingOffset, kExtensionReadingBytes));
  }
}

namespace {

// Appends the work-file line of one staging row, without its line end.
void AppendStagingLine(const uint8_t* row, PhoneBookKind kind, std::string& out) {
  auto add = [&out](std::string_view field) {
    out += field;
    out += ',';
  };
  if (kind == PhoneBookKind::kSpeedDial) {
    std::string_view group_and_trunk = RowText(row, kRowGroupAt, kEntryGroupCharacters + 1);
    size_t group_size = group_and_trunk.empty() ? 0 : group_and_trunk.size() - 1;
    add(RowText(row, kRowNumberAt, kSpeedDialNumberDigits));
    add(RowText(row, kRowTelephoneAt, kNumberCharacters));
    add(RowText(row, kRowNameAt, kEntryTextLimit));
    add(RowText(row, kRowReadingAt, kEntryTextLimit));
    add(RowText(row, kRowUseAt, kEntryUseDigits));
    add(group_and_trunk.substr(0, group_size));
    out += group_and_trunk.substr(group_size);
  } else {
    std::string_view position = RowText(row, kRowPositionAt, kPositionDigits);
    add(position.substr(0, position.find(' ')));
    add(RowText(row, kRowExtensionAt, kExtensionDigits));
    add(RowText(row, kRowExtensionNameAt, kExtensionNameTaken));
    out += RowText(row, kRowExtensionReadingAt, kExtensionReadingBytes);
  }
}

}  // namespace

std::vector<std::string> StagingLines(const SystemData& data, PhoneBookKind kind) {
  std::vector<std::string> lines;
  for (int n = 0; n < kSpeedDialEntries; ++n) {
    const uint8_t* row = data.staging_table[n];
    if (row[0] == ' ') break;
    std::string line;
    AppendStagingLine(row, kind, line);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string MakeWorkFile(FileContext& state, PhoneBookKind kind, std::string_view user_record) {
  std::string file;
  // One buffer for the whole file: a full row is at most some 100 bytes.
  file.reserve(user_record.size() + 128 + static_cast<size_t>(kSpeedDialEntries) * 100);
  file += user_record;
  if (kind == PhoneBookKind::kSpeedDial) {
    file += texts::kSpeedDialHeader;
    file += "\r\n";
    ExportSpeedDialRows(state.data(), &file);
    return file;
  }
  ExportExtensions(state.engine());
  file += texts::kExtensionHeader;
  file += "\r\n";
  const SystemData& data = state.data();
  for (int n = 0; n < kSpeedDialEntries; ++n) {
    const uint8_t* row = data.staging_table[n];
    if (row[0] == ' ') break;
    AppendStagingLine(row, kind, file);
    file += "\r\n";
  }
  return file;
}

PhoneBookKind CsvKindOf(std::string_view bytes) {
  if (HasUserRecord(bytes)) bytes.remove_prefix(kWorkUserRecordBytes);
  CsvTable first = ParseCsv(bytes.substr(0, bytes.find_first_of("\r\n")));
  if (!first.empty() && JoinCsv(first.front().fields) == texts::kExtensionHeader) {
    return PhoneBookKind::kExtensions;
  }
  return PhoneBookKind::kSpeedDial;
}

PhoneBookLoad ReadWorkFile(FileContext& state, PhoneBookKind kind, std::string_view bytes,
                           bool own_work_file, const CsvTable* parsed) {
  PhoneBookLoad load;
  int first_line = 1;
  if (HasUserRecord(bytes)) {
    load.user_record = std::string(bytes.substr(0, kWorkUserRecordBytes));
    first_line += LinesIn(*load.user_record);
    bytes.remove_prefix(kWorkUserRecordBytes);
  }
  const bool parse_here = parsed == nullptr || load.user_record;
  CsvTable table;
  if (parse_here) table = ParseCsv(bytes, first_line);
  std::span<const CsvRecord> records = parse_here ? table.records : parsed->records;
  if (!records.empty()) {
    // The first line is the column header whatever it holds; one that reads as an entry (its
    // first field a number) is named, since that entry is not loaded.
    const CsvRecord& header = records.front();
    std::string_view first = header.fields.front();
    if (!first.empty() && first.find_first_not_of("0123456789") == std::string_view::npos) {
      load.notes.push_back("line " + std::to_string(header.line) +
                           ": taken as the column header, but it reads as an entry ('" +
                           JoinCsv(header.fields) + "'); that entry is not loaded");
    }
    records = records.subspan(1);
  }
  if (kind == PhoneBookKind::kSpeedDial) {
    ReadSpeedDial(state, records, own_work_file, load);
  } else {
    ReadExtensions(state, records, load);
  }
  return load;
}

}  // namespace z7
