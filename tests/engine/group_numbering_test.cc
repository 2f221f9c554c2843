// Number assignment ("0082") and clear and reset ("0007") through the engine, on an initialised
// image: what each command shows, what it frees in the other numbering tables, and which
// terminals may clear the image.
#include "engine/group_numbering.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine_fixture.h"

namespace z7 {
namespace {

// Adds to EngineTest a helper that reduces the show line of "0082" to the stored number alone;
// ClearAndResetTest reuses this fixture under another name.
class NumberAssignmentTest : public EngineTest {
 protected:
  // What "0082" shows for an entity: its number, or "" when it has none.
  std::string Shown(std::string_view entity) {
    std::string line = Run("*0082" + std::string(entity) + "#");
    std::string prefix = "0082=" + std::string(entity) + "-";
    // A line without the "0082=<entity>-" prefix or the closing 'c' (a refusal, say) comes back
    // whole, so a failure message shows what the engine printed instead of a trimmed fragment.
    if (line.rfind(prefix, 0) != 0 || line.back() != 'c') return line;
    // Cuts the prefix and the trailing 'c': for entity "101", "0082=101-101c" has 13 characters
    // and the prefix 9, so substr(9, 3) gives "101".
    return line.substr(prefix.size(), line.size() - prefix.size() - 1);
  }
};

// After initialise each listed entity carries its own number, extension positions 1 and 85 read
// back 101 and 201, position 61 has no number, and name-order table 0 starts empty.
TEST_F(NumberAssignmentTest, InitialisedEntitiesShowTheirOwnNumbers) {
  struct Case {
    const char* entity;
    const char* number;
  } cases[] = {
      {"101", "101"}, {"160", "160"}, {"201", "201"}, {"456", "456"},
      {"601", "601"}, {"616", "616"}, {"700", "700"}, {"754", "754"},
      {"791", "791"}, {"846", "846"}, {"165", "165"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.entity), c.number) << c.entity;
  EXPECT_EQ(ExtensionNumberOf(data(), 1), 101);
  EXPECT_EQ(ExtensionNumberOf(data(), 85), 201);
  EXPECT_EQ(ExtensionNumberOf(data(), 61), kNoNumber);
  EXPECT_EQ(StoredNumberText(data(), 832), "832");
  EXPECT_EQ(StoredNumberText(data(), 716), "");
  EXPECT_TRUE(NameOrderRows(data(), 0).empty());
}

// Show and store must both be refused for each entity, and the byte comparison at the end proves
// that no refused entry wrote to the numbering store.
TEST_F(NumberAssignmentTest, EntitiesOutsideTheNumberingAreRefused) {
  const char* entities[] = {
      "457",  // would be extension index 229
      "161", "200", "000", "500", "600", "617", "716", "755", "760", "790", "800", "822", "999",
  };
  NumberingStore before = data().numbering;
  for (const char* entity : entities) {
    EXPECT_EQ(Run("*0082" + std::string(entity) + "#"), kRefused) << "show " << entity;
    // 999 is skipped for the store, because "*0082999<number>#" is accepted as the entry that
    // frees a number (see the next test but one).
    if (std::string(entity) != "999") {
      EXPECT_EQ(Run("*0082" + std::string(entity) + "123#"), kRefused) << "store " << entity;
    }
  }
  EXPECT_EQ(std::memcmp(&before, &data().numbering, sizeof before), 0);
}

// Each case starts from a fresh image. A refused number leaves 150 showing "150". Judging by the
// assignments below, a plan value of 0 allows one digit and 2 allows three.
TEST_F(NumberAssignmentTest, NumberLengthFollowsThePlanOfItsLeadingDigit) {
  struct Case {
    const char* number;
    bool accepted;
  } cases[] = {
      {"199", true}, {"19", false}, {"1999", false}, {"2", false}, {"699", true},
      {"8", true},   {"80", false}, {"899", false},  {"9", true},  {"0", true},
      {"01", false}, {"777", true}, {"7", false},
  };
  for (const Case& c : cases) {
    SystemInitialise(data());
    std::string line = Run("*0082150" + std::string(c.number) + "#");
    EXPECT_EQ(line != kRefused, c.accepted) << c.number << ": " << line;
    EXPECT_EQ(Shown("150"), c.accepted ? c.number : "150") << c.number;
  }
  // A one-digit plan for 7 makes "7" a whole number.
  data().numbering.plan[7] = 0;
  EXPECT_EQ(Run("*00821017#"), "0082=101-7P");
}

// Each case runs its keys and then checks the number shown by every listed entity; "" means the
// entity lost its number.
TEST_F(NumberAssignmentTest, NewNumberFreesEveryCollidingNumber) {
  struct Case {
    const char* name;
    const char* keys;
    std::vector<std::pair<const char*, const char*>> shown;  // entity, number afterwards
  } cases[] = {
      {"same number moves to the new entity",
       "*0082601102#",
       {{"601", "102"}, {"102", ""}, {"101", "101"}}},
      {"a shorter number clears the numbers it begins",
       "*00821018#",
       {{"101", "8"}, {"821", ""}, {"831", ""}, {"846", ""}, {"102", "102"}}},
      {"999 frees the number and numbers nothing",
       "*0082999700#",
       {{"700", ""}, {"701", "701"}, {"165", "165"}}},
      {"the entity's own number may be given again", "*0082165165#", {{"165", "165"}}},
  };
  for (const Case& c : cases) {
    SystemInitialise(data());
    std::string keys = c.keys;
    // Splits the keys at each '#' and runs every piece as its own entry, so one case could chain
    // several stores.
    for (size_t start = 0; start < keys.size();) {
      size_t end = keys.find('#', start) + 1;
      ASSERT_NE(Run(keys.substr(start, end - start)), kRefused) << c.name;
      start = end;
    }
    for (const auto& [entity, number] : c.shown) {
      EXPECT_EQ(Shown(entity), number) << c.name << ": " << entity;
    }
  }
}

// 101 first gets the one-digit "9". Once the plan for 9 asks for three digits, the new 901 begins
// with "9", so 101 is freed.
TEST_F(NumberAssignmentTest, LongerNumberFreesTheShorterOneThatBeginsIt) {
  ASSERT_EQ(Run("*00821019#"), "0082=101-9P");
  data().numbering.plan[9] = 2;  // numbers beginning with 9 now have three digits
  ASSERT_EQ(Run("*0082601901#"), "0082=601-901P");
  EXPECT_EQ(Shown("101"), "");
  EXPECT_EQ(Shown("601"), "901");
}

// Of the dial-list entries, "7" and "70" begin 702 and are cleared, while "71" does not and stays.
// Entity 702 loses its number because 601 takes it.
TEST_F(NumberAssignmentTest, DialListsAreFreedLikeTheOtherTables) {
  NumberingStore& store = data().numbering;
  ASSERT_TRUE(PackDigits("7", store.first_dial_list[58], kNumberBytes));
  ASSERT_TRUE(PackDigits("70", store.second_dial_list[0], kNumberBytes));
  ASSERT_TRUE(PackDigits("71", store.second_dial_list[40], kNumberBytes));
  ASSERT_EQ(Run("*0082601702#"), "0082=601-702P");
  EXPECT_EQ(UnpackDigitsTrimmed(store.first_dial_list[58], kNumberBytes), "");
  EXPECT_EQ(UnpackDigitsTrimmed(store.second_dial_list[0], kNumberBytes), "");
  EXPECT_EQ(UnpackDigitsTrimmed(store.second_dial_list[40], kNumberBytes), "71");
  EXPECT_EQ(Shown("702"), "");
}

// Extension 102 is position 2, row 1 of the zero-based tables. Giving its number away zeroes the
// number and both copies; numbering it 199 again refills them, and the search copy matches the
// first two bytes.
TEST_F(NumberAssignmentTest, ClearedExtensionLosesItsCopiesToo) {
  ASSERT_EQ(Run("*0082601102#"), "0082=601-102P");
  const NumberingStore& store = data().numbering;
  const uint8_t none[kNumberBytes] = {};
  EXPECT_EQ(std::memcmp(store.extension_numbers[1], none, kNumberBytes), 0);
  EXPECT_EQ(std::memcmp(store.extension_display_copy[1], none, kNumberBytes), 0);
  EXPECT_EQ(std::memcmp(store.extension_search_copy[1], none, kNumberBytes), 0);
  EXPECT_EQ(ExtensionNumberOf(data(), 2), kNoNumber);

  ASSERT_EQ(Run("*0082102199#"), "0082=102-199P");
  EXPECT_EQ(ExtensionNumberOf(data(), 2), 199);
  EXPECT_EQ(std::memcmp(store.extension_search_copy[1], store.extension_numbers[1], 2), 0);
}

// The entities are numbered in falling row order, yet each table lists them by row. previous[253]
// = 85 and next[269] = 0 check the links on both sides and the end of the chain.
TEST_F(NumberAssignmentTest, NumberedEntitiesJoinTheNameChainsInRowOrder) {
  for (const char* keys : {"*0082700700#", "*0082601699#", "*0082201201#", "*0082102102#"}) {
    ASSERT_NE(Run(keys), kRefused) << keys;
  }
  // Extension 201 is position 85; group 601 row 253; special number 700 row 269.
  const std::vector<int> expected = {2, 85, 253, 269};
  for (int table = 0; table < kNameOrderTables; ++table) {
    EXPECT_EQ(NameOrderRows(data(), table), expected) << table;
    const NameOrderLinks& links = data().numbering.name_order[table];
    EXPECT_EQ(links.previous[253], 85);
    EXPECT_EQ(links.next[269], 0);
  }
  // Numbering an entity again, the head too, does not duplicate its row.
  ASSERT_NE(Run("*0082201201#"), kRefused);
  ASSERT_NE(Run("*0082102102#"), kRefused);
  EXPECT_EQ(NameOrderRows(data(), 0), expected);
}

// --- Clear and reset -----------------------------------------------------------------------

using ClearAndResetTest = NumberAssignmentTest;

// Four signature bytes: image 0 turns from kValid to kCleared only after an accepted clear, and
// image 1 keeps kValid in every case.
constexpr uint8_t kValid[4] = {0x00, 0x5A, 0xA5, 0xFF};
constexpr uint8_t kCleared[4] = {0xFF, 0xFF, 0xFF, 0x00};

// Terminal 1 may clear and reset. Terminal 67 may reset but not clear. Terminal 2 and the page
// terminal are refused both. Only a clear answered 1 empties the name chains.
TEST_F(ClearAndResetTest, OnlyMaintenanceTerminalsClearAndTerminal67Resets) {
  struct Case {
    const char* name;
    int terminal;
    const char* keys;
    bool accepted;
    bool clears;
  } cases[] = {
      {"reset answered no", 1, "*000799#0#", true, false},
      {"reset answered yes", 1, "*000799#1#", true, false},
      {"clear answered no", 1, "*000700#0#", true, false},
      {"clear answered yes", 1, "*000700#1#", true, true},
      {"clear from an ordinary terminal", 2, "*000700#1#", false, false},
      {"reset from an ordinary terminal", 2, "*000799#1#", false, false},
      {"reset from terminal 67", 67, "*000799#1#", true, false},
      {"clear from terminal 67", 67, "*000700#1#", false, false},
      {"page terminal", kPageTerminal, "*000700#1#", false, false},
  };
  for (const Case& c : cases) {
    SystemInitialise(data());
    // Gives the chains one row, so an empty chain afterwards shows that the clear ran.
    ASSERT_NE(Run("*0082102102#"), kRefused);  // puts a row in the name chains
    std::vector<uint8_t> before(sizeof(NumberingStore));
    std::memcpy(before.data(), &data().numbering, before.size());

    std::string line = Run(c.keys, c.terminal);
    EXPECT_EQ(line != kRefused, c.accepted) << c.name << ": " << line;
    if (c.accepted) {
      EXPECT_EQ(line.back(), 'P') << c.name;
    }
    EXPECT_EQ(std::memcmp(data().validity_signature[0], c.clears ? kCleared : kValid, 4), 0)
        << c.name;
    EXPECT_EQ(std::memcmp(data().validity_signature[1], kValid, 4), 0) << c.name;
    EXPECT_EQ(NameOrderRows(data(), 0).empty(), c.clears) << c.name;
    // When nothing is cleared, every numbering byte must match, and that includes a reset answered
    // 1.
    if (!c.clears) {
      EXPECT_EQ(std::memcmp(before.data(), &data().numbering, before.size()), 0) << c.name;
    }
  }
}

// Option 43 names terminal 5 as a second maintenance terminal, and the high bit of the display
// language selects the "CLR" word that the question shows.
TEST_F(ClearAndResetTest, SecondMaintenanceTerminalAndLatinWordClearToo) {
  data().system_options[43] = 5;
  data().display_language |= 0x80;
  EXPECT_EQ(Run("*000700#", 5), "0007=CLR Y:1/N:0");
  EXPECT_EQ(Run("1#", 5), "0007=CLR Y:1/N:0 1P");
  EXPECT_EQ(std::memcmp(data().validity_signature[0], kCleared, 4), 0);
}

}  // namespace
}  // namespace z7
