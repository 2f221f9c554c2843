// Phone-book entries: the 79-byte speed-dial entry and the edit record that the form bridge and the
// file readers hand over, the character rules every store applies, the personal-entry index (an
// extension owns at most 30 entries), the check flags of the page submissions, and the entries of
// the extension directory. One caller at a time, as for SystemData.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/program_engine.h"
#include "engine/system_data.h"

namespace z7 {

// Fields of the 79-byte entry. The edit record has the same layout except that bytes 0-23 hold
// the telephone number as characters and byte 78 the trunk group as a value.
inline constexpr size_t kEntryNumberOffset = 0;
inline constexpr size_t kPackedNumberBytes = 12;  // 24 dial codes, first code in the low bits
inline constexpr size_t kNumberCharacters = 24;
inline constexpr size_t kEntryReadingOffset = 25;
inline constexpr size_t kEntryNameOffset = 46;
inline constexpr size_t kEntryTextLimit = 20;  // name and reading: up to 20 bytes and a zero
inline constexpr size_t kEntryUseOffset = 71;
inline constexpr size_t kEntryUseDigits = 3;
inline constexpr size_t kEntryGroupOffset = 75;
inline constexpr size_t kEntryGroupCharacters = 2;
inline constexpr size_t kEntryTrunkOffset = 78;
inline constexpr int kTrunkGroups = 7;  // trunk group 0-6

inline constexpr int kPersonalRows = kExtensionIndexes;  // one per extension index
inline constexpr int kPersonalSlots = 30;  // an extension owns at most 30 personal entries
inline constexpr int kFirstGroup = 1;
inline constexpr int kLastGeneralGroup = 15;  // uses 1-7 take groups 1-15
inline constexpr int kLastGroup = 30;         // use 8 takes groups 16-30
inline constexpr int kLastGeneralUse = 8;
inline constexpr int kSharedUse = 8;
inline constexpr int kMaxDuplicatePairs = 50;

using EntryRecord = std::array<uint8_t, kPhoneBookEntrySize>;

// Dial characters and their codes: blank 0, "1"-"9" 1-9, "0" 10, "*" 11, "#" 12, "P" 13, "-" 14,
// "M" 15. 0 for a character outside the set.
inline constexpr char kDialCharacters[] = "1234567890*#P-M";  // codes 1-15 in this order
// Every character of a book's numbers goes through this table: one step a character, inline.
inline constexpr std::array<uint8_t, 256> kDialCodeOf = [] {
  std::array<uint8_t, 256> codes{};
  for (size_t i = 0; kDialCharacters[i] != '\0'; ++i) {
    codes[static_cast<uint8_t>(kDialCharacters[i])] = static_cast<uint8_t>(i + 1);
  }
  return codes;
}();
inline int DialCode(char c) { return kDialCodeOf[static_cast<uint8_t>(c)]; }
inline bool IsDialCharacter(char c) { return DialCode(c) != 0; }
// The packed number as characters, ending at the first blank code.
std::string UnpackNumber(const uint8_t* packed);
// Packs up to 24 dial characters (the rest blank); false, and nothing written, when a character
// is outside the set or the number is longer.
bool PackNumber(std::string_view number, uint8_t* packed);

// A name or reading character that a file or page would read as a delimiter.
inline bool IsDelimiterCharacter(uint8_t byte) {
  return byte == ',' || byte == '"' || byte == '\\' || byte == '<' || byte == '>';
}

// The personal-entry index: for each extension row the speed-dial entries whose use is that
// extension (slot -1 = free), at most 30.
struct PersonalEntryIndex {
  std::array<std::array<int, kPersonalSlots>, kPersonalRows> slots;
  std::array<int, kPersonalRows> count;
  int total = 0;
  // The row that holds each speed-dial entry (-1: none), so that a store finds it at once.
  std::vector<int16_t> row_of = std::vector<int16_t>(kSpeedDialEntries, -1);
  PersonalEntryIndex() { Clear(); }
  void Clear();
};
// Row 0-227 of an extension number, or -1.
int PersonalRowOf(int extension);

// What the checking store found, for the page submission messages.
struct PhoneBookChecks {
  struct Flag {
    bool raised = false;
    int entry = 0;  // the first offending entry since the flag was cleared
    void Raise(int index);
  };
  Flag missing_use;    // a number with use 0
  Flag general_group;  // uses 1-7 with a group outside 1-15
  Flag shared_group;   // use 8 with a group outside 16-30
  std::vector<uint8_t> ng_marks = std::vector<uint8_t>(kSpeedDialEntries, 0);  // personal refused
  // Entries that raised one of the three flags since they were cleared (every such entry, not
  // only the first): what a commit of the edit copy leaves out.
  std::vector<uint8_t> flagged = std::vector<uint8_t>(kSpeedDialEntries, 0);
  // Entries whose telephone numbers coincide, as (earlier, later) pairs, at most 50.
  std::vector<std::pair<int, int>> duplicates;
  void ClearFlags();
};

struct PhoneBookState {
  PersonalEntryIndex personal;
  PhoneBookChecks checks;
  // What the last phone-book load refused or skipped, "line 12: ..." each, for the caller to show.
  std::vector<std::string> notes;
};

enum class StoreResult {
  kStored,
  kOutOfRange,       // index beyond the layout: nothing happened
  kPersonalRefused,  // the extension already owns 30 entries: the old entry stays
};

// The fields of one speed-dial entry as a reader hands them to the store, before its rules: the
// texts as the store would read them from an edit record (no zero byte in them, none longer than
// its field: 24, 20, 20, 3 and 2 bytes), the trunk group as a value. The views need only outlive
// the call.
struct SpeedDialFields {
  std::string_view number;  // dial characters
  std::string_view name, reading, use, group;
  uint8_t trunk = 0;
};

// Checks and stores one entry into PhoneBookTable.
StoreResult StoreSpeedDialEntry(SystemData& data, PhoneBookState& state, int index,
                                const EntryRecord& record);
// The same rules on PhoneBookEditCopy, raising the check flags and NG marks and adding the
// entry's duplicate numbers. With refresh_only the entry is checked but not stored.
StoreResult CheckSpeedDialEntry(SystemData& data, PhoneBookState& state, int index,
                                const EntryRecord& record, bool refresh_only);
StoreResult StoreSpeedDialEntryChecked(SystemData& data, PhoneBookState& state, int index,
                                       const EntryRecord& record);

// Rebuilds the personal-entry index from PhoneBookTable (after a load or an initialisation). An
// extension that owns more than 30 entries keeps its first 30; the others are returned.
std::vector<int> RebuildPersonalIndex(const SystemData& data, PersonalEntryIndex& index);

// Every pair of entries (in entry order) holding the same non-empty number, at most 50: each
// entry is paired with the first earlier entry of its number.
std::vector<std::pair<int, int>> ListDuplicateNumbers(const uint8_t* book, int capacity);

// One speed-dial entry as text: what the files write and the pages show.
struct SpeedDialText {
  std::string number;   // up to 24 dial characters
  std::string name;     // up to 20 bytes
  std::string reading;  // up to 20 bytes
  std::string use;      // up to 3 digits, "0" when empty
  std::string group;    // up to 2 characters, "01" when empty
  char trunk = '0';     // one digit
};
SpeedDialText ReadSpeedDialEntry(const uint8_t* entry);
// The same texts but the number, as views of the entry's bytes (the use and group as the
// defaults "0" and "01" when empty): for the readers that go through every entry.
struct SpeedDialView {
  std::string_view name, reading, use, group;
  char trunk = '0';
};
SpeedDialView ViewSpeedDialEntry(const uint8_t* entry);

// The same store as StoreSpeedDialEntry from the fields as they stand, without an edit record
// built first. `stored`, when given, receives ViewSpeedDialEntry of the entry once it is stored.
StoreResult StoreSpeedDialFields(SystemData& data, PhoneBookState& state, int index,
                                 const SpeedDialFields& fields, SpeedDialView* stored = nullptr);
// The number's dial characters written to `number` (room for 24); how many there are.
size_t UnpackNumberInto(const uint8_t* packed, char* number);

// The text of a record or entry field up to its first zero byte, at most `limit` bytes.
// Inline: the export and the store read every field of every entry through it.
inline std::string_view FieldText(const uint8_t* field, size_t limit) {
  const char* text = reinterpret_cast<const char*>(field);
  size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  return std::string_view(text, length);
}

// The extension-directory row of a number (0-384), or -1. Unlike DirectoryIndexOf this tells
// number 711, whose row is 255, from a number without a row.
int DirectoryRowOf(int number);

// Stores one entry of the extension directory of PhoneBookTable: the number text from the
// record's bytes 0-3, the name (at most 10 bytes) and the reading (at most 10; a reading holding
// double-byte characters leaves the old one). False for a number without a directory row.
bool SetExtensionEntry(SystemData& data, int block, int number, const EntryRecord& record);
// Reads one entry of the extension directory: its dial number as the engine shows it for
// "*0082NNN#" (terminal 1), then its name and reading. False for a number without a directory
// row.
bool GetExtensionEntry(ProgramEngine& engine, int block, int number, EntryRecord& record);

}  // namespace z7
