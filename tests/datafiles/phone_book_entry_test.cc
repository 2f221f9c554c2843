/*
 * Checks how speed-dial entries are stored in the phone book table and read back from it. The
 * areas covered are dial strings packed into nibbles, fields cleaned of delimiters and half
 * double-byte characters, the per-extension personal-entry quota and its index, checked stores
 * into the edit copy with their flags, the duplicate-number list, and extension directory entries.
 * The fixture initialises the system data before each test. Store builds a byte record with
 * MakeRecord and passes it to StoreSpeedDialEntry. Read decodes one entry by index, from the live
 * table or from any buffer with the same layout.
 */
#include "datafiles/phone_book_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/tool_state.h"
#include "engine/system_initialise.h"
#include "platform/text.h"

namespace z7 {
namespace {

// Entry fields hold CP932 bytes, so each UTF-8 literal is converted first; value() unwraps the
// conversion result.
std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8).value(); }

// The texts of one entry in record order; trunk is a raw byte, so 1 is stored as the number 1 and
// read back as the character '1'.
struct RecordText {
  std::string number, name, reading, use, group;
  uint8_t trunk = 0;
};

// Starts from a zero-filled record and copies each text's bytes to its field offset with no
// terminator, so any field left short stays zero; the trunk goes in as a plain number, not a
// digit.
EntryRecord MakeRecord(const RecordText& text) {
  EntryRecord record{};
  auto put = [&](size_t at, const std::string& value) {
    std::memcpy(record.data() + at, value.data(), value.size());
  };
  put(kEntryNumberOffset, text.number);
  put(kEntryNameOffset, text.name);
  put(kEntryReadingOffset, text.reading);
  put(kEntryUseOffset, text.use);
  put(kEntryGroupOffset, text.group);
  record[kEntryTrunkOffset] = text.trunk;
  return record;
}

class PhoneBookEntryTest : public ::testing::Test {
 protected:
  // Each test begins from freshly initialised system data, so no entry or personal count carries
  // over between tests.
  void SetUp() override { SystemInitialise(state.data()); }

  StoreResult Store(int index, const RecordText& text) {
    return StoreSpeedDialEntry(state.data(), state.phone_book(), index, MakeRecord(text));
  }
  // The default is the live phone book; passing another buffer, such as the edit copy, decodes the
  // entry at index * kPhoneBookEntrySize of that buffer instead.
  SpeedDialText Read(int index, const uint8_t* book = nullptr) {
    if (book == nullptr) book = state.data().phone_book;
    return ReadSpeedDialEntry(book + index * kPhoneBookEntrySize);
  }

  ToolState state;
};

TEST(DialCodes, PackLowNibbleFirstAndRefuseOtherLetters) {
  uint8_t packed[kPackedNumberBytes];
  ASSERT_TRUE(PackNumber("0*#P-M", packed));
  EXPECT_EQ(packed[0], 0xBA);  // "0" = 10 low, "*" = 11 high
  // Following the same pattern: "#" = 12 low, "P" = 13 high, then "-" = 14 and "M" = 15 in
  // packed[2].
  EXPECT_EQ(packed[1], 0xDC);
  EXPECT_EQ(packed[2], 0xFE);
  // The byte after the last pair stays zero, and the round trip below stops there.
  EXPECT_EQ(packed[3], 0x00);
  EXPECT_EQ(UnpackNumber(packed), "0*#P-M");
  // A letter in either nibble position and a space are each refused.
  for (const char* refused : {"03A", "0A3", "A03", "0312 5678"}) {
    EXPECT_FALSE(PackNumber(refused, packed)) << refused;  // a bad character in either half
  }
  // 25 characters are one too many; 24 digits fill the packed field and unpack unchanged.
  EXPECT_FALSE(PackNumber(std::string(25, '1'), packed));
  ASSERT_TRUE(PackNumber(std::string(24, '9'), packed));
  EXPECT_EQ(UnpackNumber(packed), std::string(24, '9'));
}

TEST_F(PhoneBookEntryTest, StoresTheFieldsAsTheFilesReadThem) {
  ASSERT_EQ(Store(1, {"0312345678", Sjis("山田"), Sjis("ﾔﾏﾀﾞ"), "1", "05", 1}),
            StoreResult::kStored);
  SpeedDialText entry = Read(1);
  EXPECT_EQ(entry.number, "0312345678");
  EXPECT_EQ(entry.name, Sjis("山田"));
  EXPECT_EQ(entry.reading, Sjis("ﾔﾏﾀﾞ"));
  EXPECT_EQ(entry.use, "1");
  EXPECT_EQ(entry.group, "05");
  EXPECT_EQ(entry.trunk, '1');
}

// The store from a reader's fields and the store from an edit record are one store: the same
// bytes, the same result, and the texts it hands back are the ones the entry reads as.
TEST_F(PhoneBookEntryTest, StoreFromFieldsEqualsStoreFromRecordAndHandsBackTheStoredTexts) {
  // The cases cover the longest fields (24 number characters, 20 name and reading bytes),
  // delimiters, fields kept from the old entry, a cut character and an all-empty record.
  const RecordText cases[] = {
      {"0312345678", Sjis("山田"), Sjis("ﾔﾏﾀﾞ"), "1", "05", 1},
      {std::string(24, '9'), std::string(20, 'N'), std::string(20, 'r'), "8", "30", 6},
      {"03", "a,b<c>", "x\"y", "101", "07", 3},        // personal: group 01, trunk 0
      {"04", "n", Sjis("漢字"), "2", "1,", 9},         // old reading kept, comma blank, trunk 0
      {"05", "n", "r", "9", "", 2},                    // unknown use: the old use stays
      {"06", "n", "r", "x", "03", 2},                  // no digits: likewise
      {"07", Sjis("表") + "\x81", "r", "3", "04", 0},  // half a character at the end is cut
      {"", "", "", "", "", 0},
  };
  // A second state, so the record path and the fields path each start from the same earlier entry
  // and their bytes can be compared.
  ToolState other;
  SystemInitialise(other.data());
  for (const RecordText& text : cases) {
    for (ToolState* each : {&state, &other}) {  // an earlier entry to keep or replace
      StoreSpeedDialEntry(each->data(), each->phone_book(), 5,
                          MakeRecord({"0311", "old", "OLD", "456", "09", 4}));
    }
    ASSERT_EQ(Store(5, text), StoreResult::kStored);
    SpeedDialFields fields{.number = text.number,
                           .name = text.name,
                           .reading = text.reading,
                           .use = text.use,
                           .group = text.group,
                           .trunk = text.trunk};
    SpeedDialView stored;
    // The fields path also fills stored with the texts it wrote, and these are checked against a
    // fresh view of the entry below.
    ASSERT_EQ(StoreSpeedDialFields(other.data(), other.phone_book(), 5, fields, &stored),
              StoreResult::kStored);
    const uint8_t* entry = other.data().phone_book + 5 * kPhoneBookEntrySize;
    // The whole entry is compared byte for byte, padding included, not just the decoded texts.
    EXPECT_EQ(
        std::memcmp(entry, state.data().phone_book + 5 * kPhoneBookEntrySize, kPhoneBookEntrySize),
        0)
        << text.name;
    SpeedDialView read = ViewSpeedDialEntry(entry);
    EXPECT_EQ(stored.name, read.name) << text.name;
    EXPECT_EQ(stored.reading, read.reading) << text.name;
    EXPECT_EQ(stored.use, read.use) << text.name;
    EXPECT_EQ(stored.group, read.group) << text.name;
    EXPECT_EQ(stored.trunk, read.trunk) << text.name;
  }
}

// Each invalid field falls back on its own: the bad number and the double-byte reading keep their
// old values, while the new name is still stored.
TEST_F(PhoneBookEntryTest, InvalidNumberOrDoubleByteReadingKeepsTheOldValue) {
  Store(2, {"111", "A", "ABC", "1", "01", 0});
  Store(2, {"03X4", "B", Sjis("ヤマダ"), "1", "01", 0});
  SpeedDialText entry = Read(2);
  EXPECT_EQ(entry.number, "111");
  EXPECT_EQ(entry.reading, "ABC");
  EXPECT_EQ(entry.name, "B");
}

TEST_F(PhoneBookEntryTest, DelimitersBecomeBlanksButTrailBytesStay) {
  // 表 (0x95 0x5C), ソ (0x83 0x5C) and 能 (0x94 0x5C) end in the byte of "\".
  std::string name = Sjis("表,ソ\"能<>\\");
  Store(3, {"1", name, "a,b\"c\\d<e>", "1", "01", 0});
  SpeedDialText entry = Read(3);
  // Trace: each trailing 0x5C byte of 表, ソ and 能 is kept as part of its character, while the lone
  // ",", "\"", "<", ">" and "\" become spaces, giving the three trailing blanks.
  EXPECT_EQ(entry.name, Sjis("表 ソ 能   "));
  EXPECT_EQ(entry.reading, "a b c d e ");
}

TEST_F(PhoneBookEntryTest, NameNeverEndsInHalfADoubleByteCharacter) {
  std::string name = std::string(19, 'a') + Sjis("山");  // 21 bytes, 山 starts at byte 19
  Store(4, {"1", name, "", "1", "01", 0});
  // The name field holds 20 bytes, so 山 would occupy bytes 19 and 20 and cross the end; it is
  // dropped whole rather than split.
  EXPECT_EQ(Read(4).name, std::string(19, 'a'));
}

// 0xFD-0xFF open no double-byte character: a delimiter after one is blanked like any other, and
// one at the end of a name is kept, not cut as half a character.
TEST_F(PhoneBookEntryTest, BytesAboveTheLeadRangeStandAlone) {
  Store(5, {"1", "A\xFD,B\xFE\"C\xFF", "", "1", "01", 0});
  EXPECT_EQ(Read(5).name, "A\xFD B\xFE C\xFF");
}

TEST_F(PhoneBookEntryTest, GroupCommaBlankAndTrunkAboveSixBecomesZero) {
  // The comma in ",3" becomes a blank, giving " 3", and trunk 7 is out of range, so it is stored
  // as 0.
  Store(5, {"1", "", "", "2", ",3", 7});
  EXPECT_EQ(Read(5).group, " 3");
  EXPECT_EQ(Read(5).trunk, '0');
}

TEST_F(PhoneBookEntryTest, IndexBeyondTheLayoutChangesNothing) {
  // kFullCapacity is one past the last index of the full layout.
  EXPECT_EQ(Store(kFullCapacity, {"1", "", "", "1", "01", 0}), StoreResult::kOutOfRange);
  state.data().system_size = 2;  // compact layout: 990 entries
  EXPECT_EQ(Store(kCompactCapacity, {"1", "", "", "1", "01", 0}), StoreResult::kOutOfRange);
  // The last index of the compact layout is still accepted.
  EXPECT_EQ(Store(kCompactCapacity - 1, {"1", "", "", "1", "01", 0}), StoreResult::kStored);
}

// This fills extension 101's quota at indices 100 onward. A new personal entry at 200 is then
// refused and leaves the old entry untouched. Re-storing index 105, which already holds a slot, is
// accepted because it adds no slot. Extension 102's count is separate.
TEST_F(PhoneBookEntryTest, ThirtyFirstPersonalEntryIsRefusedAndReStoringIsAccepted) {
  for (int i = 0; i < kPersonalSlots; ++i) {
    ASSERT_EQ(Store(100 + i, {"1" + std::to_string(i), "", "", "101", "07", 3}),
              StoreResult::kStored);
    EXPECT_EQ(Read(100 + i).group, "01");  // a personal entry takes group 01, trunk 0
    EXPECT_EQ(Read(100 + i).trunk, '0');
  }
  Store(200, {"99", "old", "", "2", "04", 2});
  EXPECT_EQ(Store(200, {"77", "new", "", "101", "01", 0}), StoreResult::kPersonalRefused);
  EXPECT_EQ(Read(200).name, "old");
  EXPECT_EQ(Read(200).use, "2");
  EXPECT_EQ(Store(105, {"55", "again", "", "101", "01", 0}), StoreResult::kStored);
  EXPECT_EQ(Read(105).name, "again");
  // The 31st entry of another extension is still free.
  EXPECT_EQ(Store(201, {"78", "", "", "102", "01", 0}), StoreResult::kStored);
}

TEST_F(PhoneBookEntryTest, EntryThatStopsBeingPersonalLeavesTheIndex) {
  for (int i = 0; i < kPersonalSlots; ++i) Store(i, {"1", "", "", "101", "01", 0});
  // Turning entry 0 into a non-personal entry lowers extension 101's count to kPersonalSlots - 1,
  // and entry 40 takes the freed slot.
  Store(0, {"1", "", "", "3", "01", 0});  // no longer personal: its slot is free again
  EXPECT_EQ(state.phone_book().personal.count[0], kPersonalSlots - 1);
  EXPECT_EQ(Store(40, {"1", "", "", "101", "01", 0}), StoreResult::kStored);
  Store(41, {"1", "", "", "102", "01", 0});
  // Changing an entry from 102 to 101 counts against 101, which is full again, so it is refused
  // and the use stays 102.
  Store(41, {"1", "", "", "101", "01", 0});  // moves from 102 to 101, which is full
  EXPECT_EQ(Read(41).use, "102");
}

TEST_F(PhoneBookEntryTest, RebuiltIndexMatchesTheTable) {
  for (int i = 0; i < 3; ++i) Store(i, {"1", "", "", "201", "01", 0});
  PersonalEntryIndex rebuilt;
  // For a table consistent with the index, the rebuild returns an empty collection.
  EXPECT_TRUE(RebuildPersonalIndex(state.data(), rebuilt).empty());
  int row = PersonalRowOf(201);
  EXPECT_EQ(rebuilt.count[row], 3);
  EXPECT_EQ(rebuilt.total, 3);
  // Slots fill in entry order, so the third slot of the row holds entry index 2.
  EXPECT_EQ(rebuilt.slots[row][2], 2);
}

TEST(PersonalRows, ExtensionNumbersMapToTheirRows) {
  struct Case {
    int extension, row;
  } cases[] = {{101, 0},   {160, 59},  {201, 60}, {256, 115}, {301, 116}, {356, 171},
               {401, 172}, {456, 227}, {100, -1}, {161, -1},  {200, -1},  {457, -1}};
  for (const Case& c : cases) EXPECT_EQ(PersonalRowOf(c.extension), c.row) << c.extension;
}

// Checked stores write to phone_book_edit_copy, not the table. They rewrite some groups and raise
// a flag for each rule, and each flag keeps its first offending entry: entry 13 breaks the same
// rule as 10, but entry stays 10.
TEST_F(PhoneBookEntryTest, CheckedStoreRaisesGroupAndUseFlags) {
  SystemData& data = state.data();
  PhoneBookState& book = state.phone_book();
  auto checked = [&](int index, const RecordText& text) {
    return StoreSpeedDialEntryChecked(data, book, index, MakeRecord(text));
  };
  checked(10, {"1", "", "", "8", "03", 0});
  checked(11, {"2", "", "", "2", "20", 0});
  checked(12, {"3", "", "", "0", "01", 0});
  checked(13, {"4", "", "", "8", "04", 0});
  EXPECT_EQ(Read(10, data.phone_book_edit_copy).group, "16");
  EXPECT_EQ(Read(11, data.phone_book_edit_copy).group, "01");
  EXPECT_TRUE(book.checks.shared_group.raised);
  EXPECT_EQ(book.checks.shared_group.entry, 10);  // the first offender is kept
  EXPECT_TRUE(book.checks.general_group.raised);
  EXPECT_EQ(book.checks.general_group.entry, 11);
  EXPECT_TRUE(book.checks.missing_use.raised);
  EXPECT_EQ(book.checks.missing_use.entry, 12);
  EXPECT_EQ(Read(10).number, "");  // PhoneBookTable is untouched

  book.checks.ClearFlags();
  // After ClearFlags, CheckSpeedDialEntry raises the flag again, which shows it runs the same
  // checks.
  CheckSpeedDialEntry(data, book, 14, MakeRecord({"5", "", "", "8", "05", 0}), true);
  EXPECT_TRUE(book.checks.shared_group.raised);
  EXPECT_EQ(Read(14, data.phone_book_edit_copy).number, "");  // checked, not stored
}

TEST_F(PhoneBookEntryTest, CheckedStoreMarksRefusedPersonalEntries) {
  SystemData& data = state.data();
  PhoneBookState& book = state.phone_book();
  // The loop runs kPersonalSlots + 1 times, so only the last store goes over the quota and is
  // marked.
  for (int i = 0; i <= kPersonalSlots; ++i) {
    StoreSpeedDialEntryChecked(data, book, i, MakeRecord({"1", "", "", "301", "01", 0}));
  }
  EXPECT_EQ(book.checks.ng_marks[kPersonalSlots], 1);
  EXPECT_EQ(book.checks.ng_marks[kPersonalSlots - 1], 0);
}

TEST_F(PhoneBookEntryTest, DuplicateNumbersArePairedInEntryOrder) {
  Store(7, {"0311", "", "", "1", "01", 0});
  Store(3, {"0311", "", "", "1", "01", 0});
  Store(9, {"0311", "", "", "1", "01", 0});
  Store(5, {"0422", "", "", "1", "01", 0});
  Store(6, {"0422", "", "", "1", "01", 0});
  Store(8, {"", "x", "", "0", "01", 0});
  Store(4, {"", "y", "", "0", "01", 0});  // empty numbers never pair
  // Entries are scanned in index order, and each later entry is paired with the first entry
  // holding its number. Trace: 3 holds 0311 and 5 holds 0422; then 6 pairs with 5, 7 with 3, and 9
  // with 3 again, not with 7.
  auto pairs = ListDuplicateNumbers(state.data().phone_book, kFullCapacity);
  std::vector<std::pair<int, int>> expected = {{5, 6}, {3, 7}, {3, 9}};
  EXPECT_EQ(pairs, expected);

  // Sixty more copies of one number give far more pairs than the cap, so the list length stops at
  // kMaxDuplicatePairs.
  for (int i = 0; i < 60; ++i) Store(100 + i, {"0555", "", "", "1", "01", 0});
  EXPECT_EQ(ListDuplicateNumbers(state.data().phone_book, kFullCapacity).size(),
            static_cast<size_t>(kMaxDuplicatePairs));
}

TEST_F(PhoneBookEntryTest, CheckedStoreAddsTheDuplicatesOfTheStoredEntry) {
  SystemData& data = state.data();
  PhoneBookState& book = state.phone_book();
  StoreSpeedDialEntryChecked(data, book, 20, MakeRecord({"0666", "", "", "1", "01", 0}));
  // The pair is listed lower index first, (4, 20), even though entry 20 was stored first.
  StoreSpeedDialEntryChecked(data, book, 4, MakeRecord({"0666", "", "", "1", "01", 0}));
  std::vector<std::pair<int, int>> expected = {{4, 20}};
  EXPECT_EQ(book.checks.duplicates, expected);
}

TEST_F(PhoneBookEntryTest, ExtensionEntryRoundTrip) {
  EntryRecord record{};
  std::string name = Sjis("営業部長,");
  std::memcpy(record.data() + kEntryNameOffset, name.data(), name.size());
  std::string reading = Sjis("ｴｲｷﾞｮｳ");
  std::memcpy(record.data() + kEntryReadingOffset, reading.data(), reading.size());
  std::memcpy(record.data() + kEntryNumberOffset, "101", 3);
  // The extension number, not an index, selects the directory entry. 170 falls in the gap after
  // 160, so no row exists for it.
  EXPECT_TRUE(SetExtensionEntry(state.data(), 0, 101, record));
  EXPECT_FALSE(SetExtensionEntry(state.data(), 0, 170, record));  // no directory row

  EntryRecord read{};
  ASSERT_TRUE(GetExtensionEntry(state.engine(), 0, 101, read));
  // The trailing comma of the name is stored as a blank, as in the speed-dial fields.
  EXPECT_EQ(FieldText(read.data() + kEntryNameOffset, 20), Sjis("営業部長 "));
  EXPECT_EQ(FieldText(read.data() + kEntryReadingOffset, 20), reading);
  EXPECT_EQ(FieldText(read.data() + kEntryNumberOffset, 4), "101");
  EXPECT_FALSE(GetExtensionEntry(state.engine(), 0, 170, read));
}

TEST_F(PhoneBookEntryTest, ExtensionEntryCutsNamesWholeAndKeepsAKanjiReadingOut) {
  EntryRecord record{};
  // The name field ends inside 五, so the whole character is dropped.
  std::string name = "a" + Sjis("一二三四五");  // 11 bytes: the 五 would be cut in half
  std::memcpy(record.data() + kEntryNameOffset, name.data(), name.size());
  std::memcpy(record.data() + kEntryReadingOffset, "OLD", 3);
  SetExtensionEntry(state.data(), 0, 202, record);
  std::string kanji = Sjis("読み");
  std::memcpy(record.data() + kEntryReadingOffset, kanji.data(), kanji.size());
  // The second store brings a double-byte reading, which is not stored, so the reading from the
  // first store remains.
  SetExtensionEntry(state.data(), 0, 202, record);
  EntryRecord read{};
  GetExtensionEntry(state.engine(), 0, 202, read);
  EXPECT_EQ(FieldText(read.data() + kEntryNameOffset, 20), "a" + Sjis("一二三四"));
  EXPECT_EQ(FieldText(read.data() + kEntryReadingOffset, 20), "OLD");
}

}  // namespace
}  // namespace z7
