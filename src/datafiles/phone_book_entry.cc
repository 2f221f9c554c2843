/*
 * Stores speed-dial entries into the fixed-size byte entries of a phone book and reads them back,
 * and keeps extension directory entries. Store runs every variant: it cleans the name and reading,
 * packs the number into four-bit dial codes, works out the use and group, applies the personal-row
 * limit and the optional checks, and only then writes each field in place. PhoneBookState holds
 * two things: the personal index, which Store and RebuildPersonalIndex keep so that each entry
 * sits in at most one row, and the checks, which only the checked variants on the edit copy
 * update. Extension entries sit after DirectoryStart in the same book and are found through
 * DirectoryRowOf.
 */
#include "datafiles/phone_book_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "engine/numbering.h"
#include "platform/text.h"

namespace z7 {
namespace {

// The byte that replaces delimiters and commas in stored text.
constexpr uint8_t kBlank = ' ';
constexpr int kExtensionNumberDigits = 4;
constexpr size_t kDirectoryNameBytes = 10;
constexpr size_t kDirectoryReadingBytes = 10;
// The reading of an extension entry is taken over 12 bytes, but CleanReading keeps at most
// kDirectoryReadingBytes of it.
constexpr size_t kDirectoryReadingExamined = 12;
constexpr size_t kDisplayNumberColumn = 9;  // "0082=NNN-" then the shown number

// Plain offset arithmetic with no bounds check: each caller keeps `index` below the book's
// capacity.
uint8_t* EntryAt(uint8_t* book, int index) { return book + index * kPhoneBookEntrySize; }
const uint8_t* EntryAt(const uint8_t* book, int index) {
  return book + index * kPhoneBookEntrySize;
}

// The leading decimal digits of a field (at most `digits`) as a number; -1 when there are none.
int LeadingNumber(std::string_view text, size_t digits) {
  // Starts at -1 so that "no digits" can be told apart from zero. With digits 3, "12a" gives 12,
  // "0" gives 0 and "abc" gives -1.
  int value = -1;
  for (size_t i = 0; i < text.size() && i < digits; ++i) {
    if (text[i] < '0' || text[i] > '9') break;
    value = (value < 0 ? 0 : value * 10) + (text[i] - '0');
  }
  return value;
}

// -1 when the stored use field is empty or does not begin with a digit.
int StoredUse(const uint8_t* entry) {
  return LeadingNumber(FieldText(entry + kEntryUseOffset, kEntryUseDigits), kEntryUseDigits);
}

// When the text fills all `bytes`, no zero follows it.
void PutText(uint8_t* field, size_t bytes, std::string_view text) {
  std::memset(field, 0, bytes);
  std::memcpy(field, text.data(), std::min(bytes, text.size()));
}

// A text a store rule made from at most 20 bytes: kept on the stack, since every entry of a
// phone-book load goes through the rules.
// The bytes after the text are zero, so that the whole field (the text and its zeros) is written
// with one fixed-size copy.
struct ShortText {
  // One byte more than the longest text, so a full 20-byte text still ends in a zero.
  char bytes[kEntryTextLimit + 1] = {};
  size_t size = 0;
  std::string_view View() const { return std::string_view(bytes, size); }
};

// A name as the store keeps it: at most `limit` (<= 20) bytes examined, delimiters blank, trail
// bytes of double-byte characters untouched, and never a lead byte without its trail byte at the
// end.
void CleanName(std::string_view name, size_t limit, ShortText& clean) {
  // A lead byte counts two toward `limit`: with limit 10 and a lead byte at index 9, the loop
  // stops with 9 bytes kept.
  clean.size = 0;
  for (size_t i = 0; i < name.size() && i < limit; ++i) {
    uint8_t byte = static_cast<uint8_t>(name[i]);
    if (IsCp932LeadByte(byte)) {
      if (i + 1 >= name.size() || i + 1 >= limit) break;  // half a character: cut before it
      clean.bytes[clean.size++] = name[i];
      clean.bytes[clean.size++] = name[i + 1];
      ++i;
      continue;
    }
    clean.bytes[clean.size++] = IsDelimiterCharacter(byte) ? static_cast<char>(kBlank) : name[i];
  }
}

// A reading: nothing when it holds a byte 0x80-0xA0 (a double-byte character), else the text
// (at most `limit` <= 20 bytes) with its delimiters blank.
bool CleanReading(std::string_view reading, size_t limit, ShortText& clean) {
  clean.size = 0;
  for (size_t i = 0; i < reading.size() && i < limit; ++i) {
    uint8_t byte = static_cast<uint8_t>(reading[i]);
    // One such byte refuses the whole reading. Each caller then keeps the reading already stored.
    if (byte >= 0x80 && byte <= 0xA0) return false;
    clean.bytes[clean.size++] = IsDelimiterCharacter(byte) ? static_cast<char>(kBlank) : reading[i];
  }
  return true;
}

// `row_of` names the one row to search, so no other row is scanned. Each slot holding the entry is
// freed and counted off, and the entry is left in no row.
void RemoveEverywhere(PersonalEntryIndex& index, int entry) {
  int row = index.row_of[entry];
  if (row < 0) return;
  for (int& slot : index.slots[row]) {
    if (slot == entry) {
      slot = -1;
      --index.count[row];
      --index.total;
    }
  }
  index.row_of[entry] = -1;
}

// Answered from `row_of` alone, without scanning the slots.
bool RowHolds(const PersonalEntryIndex& index, int row, int entry) {
  return index.row_of[entry] == row;
}

// Takes the first free (-1) slot. When the row is full nothing changes, so callers check `count`
// first.
void AddToRow(PersonalEntryIndex& index, int row, int entry) {
  for (int& slot : index.slots[row]) {
    if (slot == -1) {
      slot = entry;
      ++index.count[row];
      ++index.total;
      index.row_of[entry] = static_cast<int16_t>(row);
      return;
    }
  }
}

// Compares the entry's packed number with every other entry of the book. An entry with an empty
// number is skipped. Each pair is kept as (smaller, larger), so a pair found from either side is
// listed once, and the list stops growing at kMaxDuplicatePairs.
void AddDuplicatesOf(const uint8_t* book, int capacity, int index, PhoneBookChecks& checks) {
  const uint8_t* number = EntryAt(book, index) + kEntryNumberOffset;
  static constexpr uint8_t kEmpty[kPackedNumberBytes] = {};
  if (std::memcmp(number, kEmpty, kPackedNumberBytes) == 0) return;
  for (int other = 0; other < capacity; ++other) {
    if (other == index) continue;
    if (std::memcmp(EntryAt(book, other) + kEntryNumberOffset, number, kPackedNumberBytes) != 0) {
      continue;
    }
    std::pair<int, int> pair{std::min(index, other), std::max(index, other)};
    auto& list = checks.duplicates;
    if (std::find(list.begin(), list.end(), pair) != list.end()) continue;
    if (static_cast<int>(list.size()) >= kMaxDuplicatePairs) return;
    list.push_back(pair);
  }
}

// The use as the store writes it: 0-999, without leading zeros.
std::string_view UseText(int use, char (&digits)[kEntryUseDigits + 1]) {
  // 57 gives "57" and 305 gives "305". The caller's buffer is zeroed, so the bytes after the
  // digits stay zero.
  if (use >= 100) {
    digits[0] = static_cast<char>('0' + use / 100);
    digits[1] = static_cast<char>('0' + use / 10 % 10);
    digits[2] = static_cast<char>('0' + use % 10);
    return std::string_view(digits, 3);
  }
  if (use >= 10) {
    digits[0] = static_cast<char>('0' + use / 10);
    digits[1] = static_cast<char>('0' + use % 10);
    return std::string_view(digits, 2);
  }
  digits[0] = static_cast<char>('0' + use);
  return std::string_view(digits, 1);
}

// The store shared by every variant; `checks` is null for the plain store. Every rule is decided
// before the entry is written, so the entry is written in place (a refused entry keeps its bytes).
StoreResult Store(SystemData& data, PhoneBookState& state, uint8_t* book, int index,
                  const SpeedDialFields& fields, PhoneBookChecks* checks, bool store,
                  SpeedDialView* stored = nullptr) {
  // The range is checked before anything is marked. From here on, the entry's bytes are marked
  // changed even when the entry is refused or only checked.
  if (index < 0 || index >= SpeedDialCapacity(data)) return StoreResult::kOutOfRange;
  uint8_t* entry = EntryAt(book, index);
  MarkPhoneBookChanged(data, static_cast<size_t>(index) * kPhoneBookEntrySize, kPhoneBookEntrySize);

  ShortText name;
  CleanName(fields.name, kEntryTextLimit, name);
  ShortText reading;
  // When the reading is refused, the stored reading stays.
  const bool reading_taken = CleanReading(fields.reading, kEntryTextLimit, reading);

  std::string_view number = fields.number;
  uint8_t packed[kPackedNumberBytes];
  // An empty number packs to all zeros and clears the field. A number with a character outside the
  // dial set leaves the stored number as it is.
  const bool number_packed = PackNumber(number, packed);

  std::string_view use_text = fields.use;
  // An empty use counts as 0. A use with no leading digit gives -1, which falls to the last branch
  // below and keeps the stored use.
  int use = use_text.empty() ? 0 : LeadingNumber(use_text, kEntryUseDigits);
  std::string_view group = fields.group;
  char group_text[kEntryGroupCharacters];
  size_t group_size = group.size();
  for (size_t i = 0; i < group_size; ++i) {
    group_text[i] = group[i] == ',' ? static_cast<char>(kBlank) : group[i];
  }
  // Forces a two-character group and sets the group's length to the whole field.
  auto set_group = [&](const char* text) {
    group_text[0] = text[0];
    group_text[1] = text[1];
    group_size = kEntryGroupCharacters;
  };
  // A trunk outside 0 to kTrunkGroups-1 is stored as 0.
  uint8_t trunk = fields.trunk < kTrunkGroups ? fields.trunk : 0;

  // The use is read as an extension number: 150, for example, gives personal row 49.
  int personal_row = PersonalRowOf(use);
  if (personal_row >= 0) {
    PersonalEntryIndex& personal = state.personal;
    // The entry is refused when its row is full and it is not already one of that row's entries.
    // When storing, a refused entry whose group is empty gets group "01" and trunk 0, and its
    // other bytes stay.
    if (personal.count[personal_row] >= kPersonalSlots &&
        !RowHolds(personal, personal_row, index)) {
      if (checks) checks->ng_marks[index] = 1;
      if (store && entry[kEntryGroupOffset] == 0) {
        PutText(entry + kEntryGroupOffset, kEntryGroupCharacters + 1, "01");
        entry[kEntryTrunkOffset] = 0;
      }
      return StoreResult::kPersonalRefused;
    }
    // The entry moves from any earlier row into this one. A check-only call leaves the index as it
    // is.
    if (store) {
      RemoveEverywhere(personal, index);
      AddToRow(personal, personal_row, index);
    }
    // A personal entry is always stored with group 01 and trunk 0.
    set_group("01");
    trunk = 0;
  } else if (use >= 0 && use <= kLastGeneralUse) {
    if (store) RemoveEverywhere(state.personal, index);
  } else {
    use = StoredUse(entry);  // a use the store does not know: the old use stays
    if (use < 0) use = 0;
  }
  // Each flag records only the first entry that raises it (Flag::Raise). `flagged` marks this
  // entry until a later store finds no rule that applies to it. The group is compared as the steps
  // above left it.
  if (checks) {
    checks->ng_marks[index] = 0;
    checks->flagged[index] = 1;
    int group_value =
        LeadingNumber(std::string_view(group_text, group_size), kEntryGroupCharacters);
    if (use >= 1 && use < kSharedUse && group_value > kLastGeneralGroup &&
        group_value <= kLastGroup) {
      checks->general_group.Raise(index);
      set_group("01");
    } else if (use == kSharedUse && group_value >= kFirstGroup &&
               group_value <= kLastGeneralGroup) {
      checks->shared_group.Raise(index);
      set_group("16");
    } else if (use == 0 && !number.empty()) {
      checks->missing_use.Raise(index);
    } else {
      checks->flagged[index] = 0;
    }
  }
  // A check-only call ends here, having updated the marks and flags, with no bytes written.
  if (!store) return StoreResult::kStored;

  // Each field whole, its text and the zeros after it, by fixed-size copies (no library call for
  // each of a load's 50,000 fields).
  std::memcpy(entry + kEntryNameOffset, name.bytes, kEntryTextLimit + 1);
  // An untaken reading or number keeps the bytes already in the entry.
  if (reading_taken) std::memcpy(entry + kEntryReadingOffset, reading.bytes, kEntryTextLimit + 1);
  if (number_packed) std::memcpy(entry + kEntryNumberOffset, packed, kPackedNumberBytes);
  char use_digits[kEntryUseDigits + 1] = {};
  std::string_view use_stored = UseText(use, use_digits);
  std::memcpy(entry + kEntryUseOffset, use_digits, kEntryUseDigits + 1);
  // When the group is empty, the field is all zeros. ViewSpeedDialEntry shows that as "01", and so
  // does `stored`.
  char group_field[kEntryGroupCharacters + 1] = {};
  std::memcpy(group_field, group_text, group_size);
  std::memcpy(entry + kEntryGroupOffset, group_field, kEntryGroupCharacters + 1);
  entry[kEntryTrunkOffset] = trunk;
  // The views point into the book's bytes, not into copies.
  if (stored != nullptr) {
    // What ViewSpeedDialEntry reads back, from the lengths just written (no text holds a zero).
    auto at = [entry](size_t offset, size_t size) {
      return std::string_view(reinterpret_cast<const char*>(entry + offset), size);
    };
    stored->name = at(kEntryNameOffset, name.size);
    stored->reading = reading_taken ? at(kEntryReadingOffset, reading.size)
                                    : FieldText(entry + kEntryReadingOffset, kEntryTextLimit);
    stored->use = at(kEntryUseOffset, use_stored.size());
    stored->group = group_size == 0 ? std::string_view("01") : at(kEntryGroupOffset, group_size);
    stored->trunk = static_cast<char>('0' + trunk);
  }
  // Duplicates are looked for after the write, so the new number is the one compared.
  if (checks) AddDuplicatesOf(book, SpeedDialCapacity(data), index, *checks);
  return StoreResult::kStored;
}

// The fields of an edit record as the store reads them.
SpeedDialFields FieldsOf(const EntryRecord& record) {
  // An edit record has an entry's layout, but its number is text of up to kNumberCharacters, not
  // packed codes, and its trunk is a raw byte.
  return SpeedDialFields{
      .number = FieldText(record.data() + kEntryNumberOffset, kNumberCharacters),
      .name = FieldText(record.data() + kEntryNameOffset, kEntryTextLimit),
      .reading = FieldText(record.data() + kEntryReadingOffset, kEntryTextLimit),
      .use = FieldText(record.data() + kEntryUseOffset, kEntryUseDigits),
      .group = FieldText(record.data() + kEntryGroupOffset, kEntryGroupCharacters),
      .trunk = record[kEntryTrunkOffset],
  };
}

}  // namespace

// The low nibble comes first and code c stands for kDialCharacters[c - 1]. A zero nibble ends the
// number. Byte 0x21 gives the first and then the second dial character. No terminator is written,
// and the count is kNumberCharacters when no nibble is zero.
size_t UnpackNumberInto(const uint8_t* packed, char* number) {
  for (size_t pair = 0; pair < kPackedNumberBytes; ++pair) {
    const uint8_t low = packed[pair] & 0x0F, high = packed[pair] >> 4;
    if (low == 0) return pair * 2;
    number[pair * 2] = kDialCharacters[low - 1];
    if (high == 0) return pair * 2 + 1;
    number[pair * 2 + 1] = kDialCharacters[high - 1];
  }
  return kNumberCharacters;
}

std::string UnpackNumber(const uint8_t* packed) {
  char number[kNumberCharacters];
  return std::string(number, UnpackNumberInto(packed, number));
}

// The reverse of UnpackNumberInto: "123" gives codes[0] = code('1') | code('2') << 4 and codes[1]
// = code('3'). Any character without a code, or a number that is too long, refuses the whole
// number and leaves `packed` untouched. An empty number packs to all zeros.
bool PackNumber(std::string_view number, uint8_t* packed) {
  if (number.size() > kNumberCharacters) return false;
  uint8_t codes[kPackedNumberBytes] = {};
  const size_t pairs = number.size() / 2;
  // Two characters a byte; a zero code marks a character outside the set.
  uint8_t missing = 0;
  for (size_t pair = 0; pair < pairs; ++pair) {
    uint8_t low = kDialCodeOf[static_cast<uint8_t>(number[pair * 2])];
    uint8_t high = kDialCodeOf[static_cast<uint8_t>(number[pair * 2 + 1])];
    missing |= (low == 0) | (high == 0);
    codes[pair] = static_cast<uint8_t>(low | high << 4);
  }
  if (number.size() % 2 != 0) {
    uint8_t last = kDialCodeOf[static_cast<uint8_t>(number.back())];
    missing |= last == 0;
    codes[pairs] = last;
  }
  if (missing != 0) return false;
  std::memcpy(packed, codes, kPackedNumberBytes);
  return true;
}

// Empties every row. It must come before a rebuild, because AddToRow only fills free slots.
void PersonalEntryIndex::Clear() {
  for (auto& row : slots) row.fill(-1);
  count.fill(0);
  total = 0;
  std::fill(row_of.begin(), row_of.end(), -1);
}

// Maps four extension ranges onto one run of rows: 101-160 to 0-59, 201-256 to 60-115, 301-356 to
// 116-171 and 401-456 to 172-227. Any other value gives -1.
int PersonalRowOf(int extension) {
  if (extension >= 101 && extension <= 160) return extension - 101;
  if (extension >= 201 && extension <= 256) return extension - 141;
  if (extension >= 301 && extension <= 356) return extension - 185;
  if (extension >= 401 && extension <= 456) return extension - 229;
  return -1;
}

// Later entries that raise the flag do not replace the first.
void PhoneBookChecks::Flag::Raise(int index) {
  if (raised) return;
  raised = true;
  entry = index;
}

// Clears the flags, but not `ng_marks` or `duplicates`.
void PhoneBookChecks::ClearFlags() {
  missing_use = {};
  general_group = {};
  shared_group = {};
  std::fill(flagged.begin(), flagged.end(), 0);
}

// Writes the live phone book with no checks.
StoreResult StoreSpeedDialEntry(SystemData& data, PhoneBookState& state, int index,
                                const EntryRecord& record) {
  return Store(data, state, data.phone_book, index, FieldsOf(record), nullptr, true);
}

StoreResult StoreSpeedDialFields(SystemData& data, PhoneBookState& state, int index,
                                 const SpeedDialFields& fields, SpeedDialView* stored) {
  return Store(data, state, data.phone_book, index, fields, nullptr, true, stored);
}

// Works on the edit copy and updates `state.checks`. With `refresh_only` the rules are decided and
// the checks updated, but no bytes or personal slots change.
StoreResult CheckSpeedDialEntry(SystemData& data, PhoneBookState& state, int index,
                                const EntryRecord& record, bool refresh_only) {
  EnsurePhoneBookCopies(data);
  return Store(data, state, data.phone_book_edit_copy, index, FieldsOf(record), &state.checks,
               !refresh_only);
}

StoreResult StoreSpeedDialEntryChecked(SystemData& data, PhoneBookState& state, int index,
                                       const EntryRecord& record) {
  EnsurePhoneBookCopies(data);
  return CheckSpeedDialEntry(data, state, index, record, false);
}

// Goes through the entries in book order, so the first kPersonalSlots entries of a row win. Every
// later entry for a full row is returned in `over` and left out of the index.
std::vector<int> RebuildPersonalIndex(const SystemData& data, PersonalEntryIndex& index) {
  index.Clear();
  std::vector<int> over;
  int capacity = SpeedDialCapacity(data);
  for (int entry = 0; entry < capacity; ++entry) {
    int row = PersonalRowOf(StoredUse(EntryAt(data.phone_book, entry)));
    if (row < 0) continue;
    if (index.count[row] >= kPersonalSlots) {
      over.push_back(entry);
      continue;
    }
    AddToRow(index, row, entry);
  }
  return over;
}

// Each repeat is paired with the first entry that has its number, so three equal numbers a, b and
// c give (a,b) and (a,c). The hash keys are views of the book's bytes and are used only during the
// call.
std::vector<std::pair<int, int>> ListDuplicateNumbers(const uint8_t* book, int capacity) {
  std::vector<std::pair<int, int>> pairs;
  std::unordered_map<std::string_view, int> first_of;
  static constexpr uint8_t kEmpty[kPackedNumberBytes] = {};
  for (int entry = 0; entry < capacity; ++entry) {
    const uint8_t* number = EntryAt(book, entry) + kEntryNumberOffset;
    if (std::memcmp(number, kEmpty, kPackedNumberBytes) == 0) continue;
    std::string_view key(reinterpret_cast<const char*>(number), kPackedNumberBytes);
    auto [found, inserted] = first_of.emplace(key, entry);
    if (inserted) continue;
    pairs.emplace_back(found->second, entry);
    if (static_cast<int>(pairs.size()) >= kMaxDuplicatePairs) break;
  }
  return pairs;
}

// An empty use shows as "0" and an empty group as "01", and a trunk out of range shows as '0'. The
// text fields are views into the entry.
SpeedDialView ViewSpeedDialEntry(const uint8_t* entry) {
  SpeedDialView view;
  view.name = FieldText(entry + kEntryNameOffset, kEntryTextLimit);
  view.reading = FieldText(entry + kEntryReadingOffset, kEntryTextLimit);
  view.use = FieldText(entry + kEntryUseOffset, kEntryUseDigits);
  if (view.use.empty()) view.use = "0";
  view.group = FieldText(entry + kEntryGroupOffset, kEntryGroupCharacters);
  if (view.group.empty()) view.group = "01";
  uint8_t trunk = entry[kEntryTrunkOffset];
  view.trunk = static_cast<char>('0' + (trunk < kTrunkGroups ? trunk : 0));
  return view;
}

// The same fields as ViewSpeedDialEntry, but copied out, with the number unpacked.
SpeedDialText ReadSpeedDialEntry(const uint8_t* entry) {
  SpeedDialView view = ViewSpeedDialEntry(entry);
  return SpeedDialText{
      .number = UnpackNumber(entry + kEntryNumberOffset),
      .name = std::string(view.name),
      .reading = std::string(view.reading),
      .use = std::string(view.use),
      .group = std::string(view.group),
      .trunk = view.trunk,
  };
}

// Gives the directory row of an extension number, or -1 when it has none.
int DirectoryRowOf(int number) {
  int row = DirectoryIndexOf(number);
  if (row != kNoDirectoryIndex) return row;
  // 255 also answers "no row": it is a row when the number before sits on row 254.
  return DirectoryIndexOf(number - 1) == kNoDirectoryIndex - 1 ? kNoDirectoryIndex : -1;
}

// Returns false, with nothing marked or written, when the number has no directory row.
bool SetExtensionEntry(SystemData& data, int /*block*/, int number, const EntryRecord& record) {
  int row = DirectoryRowOf(number);
  if (row < 0) return false;
  uint8_t* entry = EntryAt(data.phone_book, DirectoryStart(data) + row);
  MarkPhoneBookChanged(data, static_cast<size_t>(DirectoryStart(data) + row) * kPhoneBookEntrySize,
                       kPhoneBookEntrySize);
  // The stored reading is read before the clear. It is what is written back when the new reading
  // is refused.
  std::string old_reading(FieldText(entry + kEntryReadingOffset, kDirectoryReadingBytes));
  std::memset(entry, 0, kEntryNameOffset + kEntryTextLimit + 1);

  ShortText clean_name;
  CleanName(FieldText(record.data() + kEntryNameOffset, kEntryTextLimit), kDirectoryNameBytes,
            clean_name);
  std::string name(clean_name.View());
  ShortText clean_reading;
  std::string reading = old_reading;
  if (CleanReading(FieldText(record.data() + kEntryReadingOffset, kDirectoryReadingExamined),
                   kDirectoryReadingBytes, clean_reading)) {
    reading = clean_reading.View();
  }
  std::string dial(FieldText(record.data() + kEntryNumberOffset, kExtensionNumberDigits));
  // A dial number shorter than four characters gets one blank after it: "12" becomes "12 ".
  if (dial.size() < kExtensionNumberDigits) dial += static_cast<char>(kBlank);
  for (std::string* text : {&dial, &name, &reading}) {
    std::replace(text->begin(), text->end(), ',', static_cast<char>(kBlank));
  }
  // The copies carry no terminator; the bytes after them are left as the clear above set them.
  std::memcpy(entry + kEntryNumberOffset, dial.data(), dial.size());
  std::memcpy(entry + kEntryNameOffset, name.data(), name.size());
  std::memcpy(entry + kEntryReadingOffset, reading.data(), reading.size());
  return true;
}

// The record's number, name and reading area is cleared first, so a number without a row returns
// false with that area zeroed.
bool GetExtensionEntry(ProgramEngine& engine, int /*block*/, int number, EntryRecord& record) {
  std::memset(record.data(), 0, kEntryNameOffset + kEntryTextLimit + 1);
  int row = DirectoryRowOf(number);
  if (row < 0) return false;
  char keys[16];
  // Number 101 gives "*0082101#".
  std::snprintf(keys, sizeof keys, "*0082%03d#", number);
  std::optional<std::string> line = engine.RunCommandString(1, keys);
  // The shown number starts after "0082=NNN-", runs at most four characters and is cut at the
  // first 'c' or blank. When the command gives no line, the number field stays zero, but the name
  // and reading are still copied.
  if (line && line->size() > kDisplayNumberColumn) {
    std::string_view shown =
        std::string_view(*line).substr(kDisplayNumberColumn, kExtensionNumberDigits);
    shown = shown.substr(0, std::min(shown.find('c'), shown.find(' ')));
    std::memcpy(record.data() + kEntryNumberOffset, shown.data(), shown.size());
  }
  const uint8_t* entry = EntryAt(engine.data().phone_book, DirectoryStart(engine.data()) + row);
  std::string_view name = FieldText(entry + kEntryNameOffset, kDirectoryNameBytes);
  std::string_view reading = FieldText(entry + kEntryReadingOffset, kDirectoryReadingBytes);
  std::memcpy(record.data() + kEntryNameOffset, name.data(), name.size());
  std::memcpy(record.data() + kEntryReadingOffset, reading.data(), reading.size());
  return true;
}

}  // namespace z7
