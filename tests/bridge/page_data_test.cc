/*
 * Checks the data scripts that MakePageScript and MakePageData build for a page name, and the name
 * lists EnumeratePageNames gives for the same pages, against what the engine holds. Each test
 * stores values by running key strings or writing entries into the fixture's data, snapshots the
 * phone book when pages must read the new entries, then compares script text or names. Cases cover
 * name parsing, page numbers that run into later groups, buffer limits, phone-book slices,
 * escaping, buttons, memory items and how often a show handler runs per entry.
 */
#include "bridge/page_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "../engine/engine_fixture.h"
#include "bridge/form_decoder.h"
#include "bridge/page_table.h"
#include "datafiles/phone_book_entry.h"
#include "engine/command_table.h"
#include "engine/memory_items.h"
#include "engine/numbering.h"

namespace z7 {
namespace {

class PageDataTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Phone-book pages read a snapshot of the book, so taking one here makes it match the freshly
    // set-up data before any test builds a page.
    SnapshotPhoneBook(data(), 0);
  }
  std::string Script(std::string_view name, std::optional<std::string_view> query = std::nullopt) {
    return MakePageScript(state, name, query);
  }
  // The value of a command as the engine shows it on terminal 253.
  std::string Shown(std::string_view keys) {
    std::string line = RunKeys(engine(), keys, kPageTerminal);
    // The value starts after the first '-' when that '-' comes after the '=', otherwise after the
    // '='. For "614=01,01-03,05,07c" this gives "03,05,07c", and the substr below drops the final
    // 'c' to give "03,05,07".
    size_t start = line.find('-') != std::string::npos && line.find('-') > line.find('=')
                       ? line.find('-') + 1
                       : line.find('=') + 1;
    return line.substr(start, line.size() - 1 - start);
  }
  EntryRecord Entry(std::string_view number, std::string_view name, std::string_view use) {
    // The record is zero-filled, so the copied texts need no terminator and every field not copied
    // stays zero. Each text must fit before the next field's offset.
    EntryRecord record{};
    std::memcpy(record.data() + kEntryNumberOffset, number.data(), number.size());
    std::memcpy(record.data() + kEntryNameOffset, name.data(), name.size());
    std::memcpy(record.data() + kEntryUseOffset, use.data(), use.size());
    return record;
  }
};

TEST_F(PageDataTest, FirstPageOfGroupOneIsItsFourValuesByteForByte) {
  Run("*00020#");
  // The first three values are read back through the page terminal; the fourth is the literal "0"
  // stored by the Run above. The first value follows "[ " with a space, and the rest follow bare
  // commas.
  std::string expected = "<!--\r\narVals=[ \"" + Shown("*0000#") + "\",\"" + Shown("*00011#") +
                         "\",\"" + Shown("*00012#") + "\",\"0\"];\r\n//-->";
  EXPECT_EQ(Script("01hosyu_01m.js"), expected);
  EXPECT_EQ(*EnumeratePageNames("01hosyu_01m.js"),
            (std::vector<std::string>{"h0000", "h0001_1", "h0001_2", "h0002"}));
}

TEST_F(PageDataTest, NamesOutsideThePageTableGiveAnEmptyScript) {
  struct Case {
    const char* name;
    const char* query;
  } cases[] = {
      {"01hosyu01m.js", nullptr},   // no "_"
      {"31hosyu_01m.js", nullptr},  // group 31
      {"00hosyu_01m.js", nullptr},
      {"01hosyu_00m.js", nullptr},    // page 0
      {"hosyu_01m.js", nullptr},      // no group number
      {"30command_02m.js", nullptr},  // beyond the last page of the table
      {"01hosyu_01m.js", "3"},        // a selector on a page that takes none
      {"", nullptr},
  };
  // Every bad name must fail both ways: an empty script and no name list.
  for (const Case& c : cases) {
    std::optional<std::string_view> query;
    if (c.query) query = c.query;
    EXPECT_EQ(Script(c.name, query), "") << c.name;
    EXPECT_FALSE(EnumeratePageNames(c.name, query)) << c.name;
  }
  // A 16-byte buffer cannot hold the script, so MakePageData returns -1 and leaves an empty string
  // in place of the 'x'.
  char buffer[16] = "x";
  EXPECT_EQ(MakePageData(state, "01hosyu_01m.js", buffer, sizeof buffer, std::nullopt), -1);
  EXPECT_EQ(buffer[0], '\0');
}

TEST_F(PageDataTest, PageNumberBeyondItsGroupReachesTheGroupsAfterIt) {
  // Group 17 has 2 pages, 18-20 one each, 21 five and 22 three: page 14 is group 23's first.
  EXPECT_EQ(*EnumeratePageNames("17tel_14m.js"), *EnumeratePageNames("23tel_01m.js"));
  EXPECT_EQ(EnumeratePageNames("17tel_14m.js")->front(), "m072_101n1");
}

TEST_F(PageDataTest, PageWithoutValuesHasTheEmptyArrayForm) {
  EXPECT_EQ(Script("20user_01m.js"), "<!--\r\narVals=[];\r\n//-->");
  EXPECT_EQ(Script("30command_01m.js"), "<!--\r\narVals=[];\r\n//-->");
}

TEST_F(PageDataTest, ScriptThatWouldPassTheBufferIsAnsweredEmpty) {
  std::string whole = Script("01hosyu_01m.js");
  // whole.size() + 1 bytes hold the script and its terminating zero exactly, so the call succeeds
  // with 1.
  std::vector<char> buffer(whole.size() + 1, 'x');
  EXPECT_EQ(MakePageData(state, "01hosyu_01m.js", buffer.data(), static_cast<int>(buffer.size()),
                         std::nullopt),
            1);
  buffer.assign(whole.size(), 'x');  // one byte short of the terminating zero
  EXPECT_EQ(MakePageData(state, "01hosyu_01m.js", buffer.data(), static_cast<int>(buffer.size()),
                         std::nullopt),
            -1);
  EXPECT_EQ(buffer[0], '\0');
}

TEST_F(PageDataTest, SlicedPhoneBookPageListsOneSliceWithItsFormat) {
  std::vector<std::string> second = *EnumeratePageNames("16tansyuku_01m.js", "2");
  // Selector 2 picks the second slice of 500 entries with 6 fields each, which is entries 0500 to
  // 0999. That range is the 500 and 999 in arParam.
  ASSERT_EQ(second.size(), 500u * 6);
  EXPECT_EQ(second[0], "m070_0500n1");
  EXPECT_EQ(second[5], "m070_0500n6");
  EXPECT_EQ(second[6], "m070_0501n1");
  std::string script = Script("16tansyuku_01m.js", "2");
  EXPECT_TRUE(script.starts_with(
      "<!--\r\nvar arFormat=[\"m070_0000\",\"n\"];\r\nvar arSeq=[1,0,2,3,0];\r\n"
      "var arParam=[500,999,1,6];\r\n\r\narVals=[ \"\",\"\",\"\",\"\",\"\",\"\","))
      << script.substr(0, 120);
  // No selector, or one above the slice count: the first slice without the format block.
  for (const char* query : {"0", "21", "99999999999"}) {
    // "0" is below the slices, "21" is above the 20 slices, and "99999999999" is beyond int range.
    // All three must fall back to slice 1.
    std::string first = Script("16tansyuku_01m.js", std::string_view(query));
    EXPECT_TRUE(first.starts_with("<!--\r\narVals=[ ")) << query;
    EXPECT_EQ(EnumeratePageNames("16tansyuku_01m.js", std::string_view(query))->front(),
              "m070_0000n1");
  }
}

TEST_F(PageDataTest, PhoneBookEntriesComeFromTheCopyThePagesRead) {
  StoreSpeedDialEntry(data(), state.phone_book(), 1, Entry("0312345678", "ABC", "1"));
  // The script reads the snapshot, so the snapshot is taken after the store. Entry 1 follows the
  // six empty values of entry 0.
  SnapshotPhoneBook(data(), 0);
  std::string script = Script("16tansyuku_01m.js");
  EXPECT_NE(
      script.find("\"\",\"\",\"\",\"\",\"\",\"\",\"0312345678\",\"ABC\",\"\",\"1\",\"01\",\"0\""),
      std::string::npos);
  // While an entry check failed, the page shows the book as it was before the submission.
  StoreSpeedDialEntryChecked(data(), state.phone_book(), 1, Entry("0399999999", "XYZ", "1"));
  // No snapshot is taken after this store. The page still shows the earlier entry while the check
  // flag is raised, and shows the new one once the flags are cleared.
  state.phone_book().checks.missing_use.Raise(7);
  EXPECT_NE(Script("16tansyuku_01m.js").find("\"0312345678\",\"ABC\""), std::string::npos);
  state.phone_book().checks.ClearFlags();
  EXPECT_NE(Script("16tansyuku_01m.js").find("\"0399999999\",\"XYZ\""), std::string::npos);
}

TEST_F(PageDataTest, EntryWithoutUseReadsEmptyAndLeavesTheEditCopy) {
  // This is entry 3 of the edit copy. A name written without a use must be dropped from the
  // script, and the whole entry must read zero afterwards.
  uint8_t* entry = data().phone_book_edit_copy + 3 * kPhoneBookEntrySize;
  std::memcpy(entry + kEntryNameOffset, "OLD", 3);  // a name without a use
  std::string script = Script("16tansyuku_01m.js");
  EXPECT_EQ(script.find("OLD"), std::string::npos);
  for (size_t i = 0; i < kPhoneBookEntrySize; ++i) EXPECT_EQ(entry[i], 0) << i;
}

TEST_F(PageDataTest, ValuesAreEscapedWithoutTouchingDoubleByteCharacters) {
  // "ソ" is 0x83 0x5C: its second byte is a backslash that must stay alone.
  EntryRecord record{};
  // The bytes are a quote, a backslash, and the two-byte 0x83 0x5C.
  std::string name = "a\"b\\\x83\x5C";
  std::memcpy(record.data() + kEntryNameOffset, name.data(), name.size());
  StoreSpeedDialEntry(data(), state.phone_book(), 0, Entry("1", name, "1"));
  SnapshotPhoneBook(data(), 0);
  std::string script = Script("16tansyuku_01m.js");
  std::string stored(FieldText(data().phone_book + kEntryNameOffset, kEntryTextLimit));
  std::string escaped;
  for (size_t i = 0; i < stored.size(); ++i) {
    if (static_cast<uint8_t>(stored[i]) == 0x83) {
      escaped += stored.substr(i, 2);
      ++i;
      continue;
    }
    if (stored[i] == '"' || stored[i] == '\\') escaped += '\\';
    escaped += stored[i];
  }
  EXPECT_NE(script.find("\"" + escaped + "\""), std::string::npos) << script.substr(0, 80);
}

TEST_F(PageDataTest, ExtensionEntriesShowDialNumberNameAndReading) {
  EntryRecord record{};
  std::memcpy(record.data() + kEntryNameOffset, "NAME", 4);
  std::memcpy(record.data() + kEntryReadingOffset, "YOMI", 4);
  ASSERT_TRUE(SetExtensionEntry(data(), 0, 102, record));
  // This gives extension 102 the dial number 202, which the script shows before 102's name and
  // reading. Extension 101 shows only its number, because its name and reading are empty.
  Run("*0082102202#");
  std::string script = Script("17tel_14m.js");
  EXPECT_TRUE(script.starts_with("<!--\r\narVals=[ \"101\",\"\",\"\",\"202\",\"NAME\",\"YOMI\","))
      << script.substr(0, 80);
}

TEST_F(PageDataTest, SelectorPagesReadTheExtensionTheSelectorNames) {
  std::vector<std::string> names = *EnumeratePageNames("18layer_01m.js", "101");
  // Names run with the field (n1, n2) fastest, then buttons 01 to 16, then layers 1 to 8. So index
  // 32 = 2 × 16 is button 01 of layer 2.
  ASSERT_EQ(names.size(), 2u * 16 * 8);
  EXPECT_EQ(names[0], "i14_101_01_1n1");
  EXPECT_EQ(names[1], "i14_101_01_1n2");
  EXPECT_EQ(names[2], "i14_101_02_1n1");
  EXPECT_EQ(names[32], "i14_101_01_2n1");
  EXPECT_EQ(names.back(), "i14_101_16_8n2");
  // An extension that does not exist gives empty values, never another extension's.
  std::string unknown = Script("18layer_01m.js", "999");
  // An unknown selector still builds a script, with every value empty.
  EXPECT_TRUE(unknown.starts_with("<!--\r\narVals=[ \"\",\"\","));
}

TEST_F(PageDataTest, ButtonsShowLabelAndTheCodeTheDecoderTakesBack) {
  int position = PositionOfExtension(101);
  uint8_t* button = ExtensionRowOf(data(), position).buttons[4];
  button[0] = 0x0A;  // one-touch to 102
  button[1] = static_cast<uint8_t>(PositionOfExtension(102));
  // The expected "B_1A" is the code that the page shows for these two layer bytes and that the
  // decoder reads back.
  data().layer_buttons[position - 1][0][0][0] = 0x0C;
  data().layer_buttons[position - 1][0][0][1] = 0x1A;
  std::string extension = Script("19button_01m.js", "101");
  EXPECT_NE(extension.find("\",\"F\",\"102\""), std::string::npos) << extension.substr(0, 200);
  std::string layer = Script("18layer_01m.js", "101");
  EXPECT_NE(layer.find("\",\"B_1A\""), std::string::npos) << layer.substr(0, 80);
  // A button that may not be changed offers no code.
  data().layer_fixed_marks[position - 1][0] = 1;
  layer = Script("18layer_01m.js", "101");
  EXPECT_EQ(layer.find("\"B_1A\""), std::string::npos);
}

TEST_F(PageDataTest, MemoryItemNamesReadTheirItem) {
  std::vector<std::string> names = *EnumeratePageNames("27hosyu_01m.js");
  std::string script = Script("27hosyu_01m.js");
  ASSERT_FALSE(script.empty());
  size_t values = 0;
  for (const std::string& name : names) values += NameYieldsValue(name) ? 1 : 0;
  // Each value that a name yields adds exactly two quote marks, so the count ties names to values.
  EXPECT_EQ(std::count(script.begin(), script.end(), '"'), static_cast<long>(values * 2));
  std::string page = Script("26kaisen_01m.js");
  char cell[8];
  int index = 3;
  // This reads memory item 27 at index 3, the same cell that m027_3 shows on page 26.
  int length = ReadMemoryItem(data(), 27, &index, 1, cell, sizeof cell);
  ASSERT_GT(length, 0);
  // m027_0 .. m027_7 lead the page.
  EXPECT_TRUE(page.starts_with("<!--\r\narVals=[ \"")) << page.substr(0, 40);
  std::vector<std::string> first = *EnumeratePageNames("26kaisen_01m.js");
  EXPECT_EQ(first[3], "m027_3");
  // Past "[ " every earlier value takes four characters (quote, one character, quote, comma). So
  // value 3 starts 2 + 4 × 3 = 14 characters after '['; this assumes values 0 to 2 are one
  // character each.
  EXPECT_EQ(page.substr(page.find('[') + 2 + 4 * 3, 3), "\"" + std::string(cell, length) + "\"");
}

// Counts the shows of command group 209 (0070) to prove that one read serves an entry.
int shows_of_0070 = 0;
GroupHandler original_show = nullptr;
// This stands in for the group's show handler, counting each call before passing it on to the
// saved one.
uint8_t CountingShow(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command) {
  ++shows_of_0070;
  return original_show(data, terminal, command);
}

TEST_F(PageDataTest, OneReadServesEveryFieldOfAnEntry) {
  const CommandAttributes& layout = kCommandAttributeTable[LookupCommandNumber("0070")];
  original_show = engine().handlers().show[layout.group];
  engine().handlers().show[layout.group] = CountingShow;
  Run("*00701010203#");
  // The counter is reset after the store, so only shows made while the page is built are counted.
  shows_of_0070 = 0;
  // The page of group 1 that holds the entries of 0070, wherever command order puts it.
  std::string page;
  // The page is found by searching group 1's pages for the first field of entry 1 of 0070.
  for (int number = 1; page.empty() && number <= kGroupPageCounts[0]; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "01hosyu_%02dm.js", number);
    std::optional<std::vector<std::string>> names = EnumeratePageNames(name);
    if (names && std::find(names->begin(), names->end(), "h0070_1n1") != names->end()) page = name;
  }
  ASSERT_FALSE(page.empty());
  std::string script = Script(page);
  // The saved handler is put back before the checks, so later tests use the engine's own show.
  engine().handlers().show[layout.group] = original_show;
  EXPECT_EQ(shows_of_0070, 2);  // entries 1 and 2, three fields each
  EXPECT_NE(script.find("\"01\",\"02\",\"03\""), std::string::npos) << script;
}

}  // namespace
}  // namespace z7
