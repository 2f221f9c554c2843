// Bit settings (group 0) and small values (groups 4, 8, 10, 16, 17), driven through the engine as a
// user types them: factory values, ranges, the selectors with rules of their own, the bytes that
// several selectors share, and that every setting keeps a value of its own.
#include "engine/group_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/command_table.h"
#include "engine_fixture.h"
#include "small_value_selectors.h"

namespace z7 {
namespace {

// Returns the attribute record of a command number typed without '*' and '#'.
const CommandAttributes& AttributesOf(const std::string& number) {
  return kCommandAttributeTable[LookupCommandNumber(number)];
}

// The command numbers of the option groups, in table order.
std::vector<std::string> OptionCommands() {
  std::vector<std::string> numbers;
  for (int first = 0; first <= 9699; ++first) {
    for (int width : {3, 4}) {
      std::string number = std::to_string(first);
      // A value too long for the width is skipped: 9365 has no three-digit form.
      if (static_cast<int>(number.size()) > width) continue;
      number.insert(0, width - number.size(), '0');
      if ((width == 3) != (number[0] >= '1' && number[0] <= '8')) continue;
      const uint16_t index = LookupCommandNumber(number);
      if (index == kSentinelIndex) continue;
      switch (kCommandAttributeTable[index].group) {
        case 0:
        case 4:
        case 8:
        case 10:
        case 16:
        case 17:
          numbers.push_back(number);
      }
    }
  }
  return numbers;
}

// Show types "*n#" and Store types "*n<digit>#". ByteOf finds the byte that a command's first two
// parameters point at.
class OptionGroupsTest : public EngineTest {
 protected:
  std::string Show(const std::string& number) { return Type("*" + number + "#"); }
  std::string Store(const std::string& number, int digit) {
    return Type("*" + number + std::to_string(digit) + "#");
  }
  uint8_t* ByteOf(const std::string& number) {
    const CommandAttributes& command = AttributesOf(number);
    return OptionByte(data(), command.parameters[0], command.parameters[1]);
  }
};

// Every listed command must show its factory digit right after initialise. For "0090" the digit 0
// means the Japanese display words.
TEST_F(OptionGroupsTest, FactoryValuesShowAfterInitialise) {
  struct Case {
    const char* number;
    char shown;
  };
  const Case cases[] = {
      // bit settings that start set
      {"0002", '1'},
      {"0605", '1'},
      {"124", '1'},
      {"131", '1'},
      {"137", '1'},
      {"138", '1'},
      {"143", '1'},
      {"182", '1'},
      {"253", '1'},
      {"258", '1'},
      {"259", '1'},
      {"344", '1'},
      {"346", '1'},
      {"347", '1'},
      {"375", '1'},
      {"377", '1'},
      {"416", '1'},
      {"509", '1'},
      {"510", '1'},
      {"612", '1'},
      {"637", '1'},
      {"677", '1'},
      {"720", '1'},
      {"812", '1'},
      {"817", '1'},
      {"843", '1'},
      {"849", '1'},
      {"9365", '1'},
      {"9503", '1'},
      // bit settings that start clear
      {"0025", '0'},
      {"0606", '0'},
      {"123", '0'},
      {"133", '0'},
      {"252", '0'},
      {"255", '0'},
      {"264", '0'},
      {"269", '0'},
      {"324", '0'},
      {"330", '0'},
      {"336", '0'},
      {"342", '0'},
      {"352", '0'},
      {"380", '0'},
      {"431", '0'},
      {"502", '0'},
      {"524", '0'},
      {"609", '0'},
      {"617", '0'},
      {"618", '0'},
      {"622", '0'},
      {"628", '0'},
      {"659", '0'},
      {"700", '0'},
      {"703", '0'},
      {"708", '0'},
      {"713", '0'},
      {"746", '0'},
      {"810", '0'},
      {"811", '0'},
      {"813", '0'},
      {"842", '0'},
      {"844", '0'},
      {"845", '0'},
      {"859", '0'},
      {"9108", '0'},
      {"9205", '0'},
      {"9221", '0'},
      {"9236", '0'},
      {"9245", '0'},
      {"9313", '0'},
      {"9364", '0'},
      // small values
      {"0700", '0'},
      {"0703", '1'},
      {"132", '1'},
      {"317", '1'},
      {"348", '1'},
      {"373", '3'},
      {"412", '0'},
      {"521", '2'},
      {"522", '2'},
      {"621", '0'},
      {"816", '0'},
      {"846", '3'},
      {"851", '3'},
      {"9112", '0'},
      {"9206", '2'},
      {"9610", '0'},
      // the display-language bit: Japanese display words
      {"0090", '0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(c.number), std::string(c.number) + "=" + c.shown + "c");
  }
}

// A bit takes only 0 or 1. The digit 2 is refused with "--P", and the stored 1 stays.
TEST_F(OptionGroupsTest, BitStoresOnlyZeroOrOne) {
  EXPECT_EQ(Store("0002", 0), "0002=0P");
  EXPECT_EQ(Show("0002"), "0002=0c");
  EXPECT_EQ(Store("0002", 1), "0002=1P");
  EXPECT_EQ(Show("0002"), "0002=1c");
  EXPECT_EQ(Store("0002", 2), "--P");
  EXPECT_EQ(Show("0002"), "0002=1c");
}

// Changing any one setting changes what that command shows and nothing that another shows.
TEST_F(OptionGroupsTest, EverySettingKeepsItsOwnValue) {
  const std::vector<std::string> numbers = OptionCommands();
  // Pins the number of option commands, so a command gained or lost in any of these groups fails
  // here before the loop runs.
  ASSERT_EQ(numbers.size(), 146u + 17 + 30 + 6 + 30 + 11);
  auto show_all = [&] {
    std::vector<std::string> shown;
    for (const std::string& number : numbers) shown.push_back(Show(number));
    return shown;
  };
  const std::vector<std::string> before = show_all();
  for (size_t changed = 0; changed < numbers.size(); ++changed) {
    const std::string& number = numbers[changed];
    const CommandAttributes& command = AttributesOf(number);
    // Selector 26 is the request flag: it shows "--P" and refuses 0, so it cannot be flipped and
    // restored.
    if (command.group == 0 && command.parameters[0] == 26) continue;  // request flag: not shown
    SCOPED_TRACE(number);
    ASSERT_EQ(before[changed].substr(0, number.size() + 1), number + "=");
    const char old_digit = before[changed][number.size() + 1];
    // A bit is flipped. A small value moves to its other end: "521" starts at 2 with range 0-3, so
    // it is stored as 0, and a value at its lowest is stored as its highest.
    char new_digit = old_digit == '0' ? '1' : '0';
    if (command.group != 0) {
      const SmallValueField field =
          SmallValueFieldOf(data(), command.parameters[0], command.parameters[1]);
      ASSERT_NE(field.byte, nullptr);
      new_digit =
          static_cast<char>('0' + (old_digit - '0' == field.lowest ? field.highest : field.lowest));
    }
    ASSERT_EQ(Type("*" + number + new_digit + "#"), number + "=" + new_digit + "P");
    std::vector<std::string> after = show_all();
    EXPECT_EQ(after[changed][number.size() + 1], new_digit);
    // Puts back the changed command's line, so the comparison proves that no other command's
    // display moved.
    after[changed] = before[changed];
    EXPECT_EQ(after, before);
    // Restores the old digit, so every iteration starts from the factory image.
    ASSERT_EQ(Type("*" + number + old_digit + "#"), number + "=" + old_digit + "P");
  }
}

// The request flag refuses 0 and is never shown. Storing 1 writes 0xFF into the whole byte, not a
// single mask.
TEST_F(OptionGroupsTest, RequestFlagIsOnlySetAndNeverShown) {
  ASSERT_EQ(AttributesOf("0008").parameters[0], 26);
  EXPECT_EQ(Store("0008", 0), "--P");
  EXPECT_EQ(*ByteOf("0008"), 0);
  EXPECT_EQ(Store("0008", 1), "0008=1P");
  EXPECT_EQ(*ByteOf("0008"), 0xFF);
  EXPECT_EQ(Show("0008"), "--P");
}

// Selector 78 refuses the digit it already holds. It starts at 0, so the first 0 and the second 1
// are refused.
TEST_F(OptionGroupsTest, MustChangeSelectorRefusesTheValueItHolds) {
  ASSERT_EQ(AttributesOf("0029").parameters[0], 78);
  EXPECT_EQ(Store("0029", 0), "--P");
  EXPECT_EQ(Store("0029", 1), "0029=1P");
  EXPECT_EQ(Store("0029", 1), "--P");
  EXPECT_EQ(Store("0029", 0), "0029=0P");
  EXPECT_EQ(Show("0029"), "0029=0c");
}

// A store through selector 11 leaves the option-table follow-up. A refused store leaves none, and
// any other accepted store leaves kFollowUpStored.
TEST_F(OptionGroupsTest, FollowUpSelectorLeavesTheOptionTableFollowUp) {
  ASSERT_EQ(AttributesOf("9603").parameters[0], 11);
  Store("9603", 1);
  EXPECT_EQ(data().input.follow_up_code, kFollowUpOptionTable);
  Store("9603", 2);
  EXPECT_EQ(data().input.follow_up_code, kFollowUpNone);  // refused: nothing to follow up
  Store("0002", 1);
  EXPECT_EQ(data().input.follow_up_code, kFollowUpStored);
  EXPECT_EQ(Show("9603"), "9603=1c");
}

// The flag is cleared before each case, so every row sees only the effect of its own keys.
// Accepted stores through selectors 9 and 22 set it to 0xFF.
TEST_F(OptionGroupsTest, ChangeFlagFollowsStoresOfSelectorsNineAndTwentyTwo) {
  struct Case {
    const char* keys;
    uint8_t flag;
  };
  const Case cases[] = {
      {"*91081#", 0xFF},  // selector 9
      {"*91690#", 0xFF},  // selector 22, even when the bit does not change
      {"*91082#", 0},     // refused
      {"*00021#", 0},     // any other selector
  };
  ASSERT_EQ(AttributesOf("9108").parameters[0], 9);
  ASSERT_EQ(AttributesOf("9169").parameters[0], 22);
  EXPECT_EQ(data().options.change_flag, 0);
  for (const Case& c : cases) {
    data().options.change_flag = 0;
    Type(c.keys);
    EXPECT_EQ(data().options.change_flag, c.flag) << c.keys;
  }
}

// The copy follows stores through mask 0x40 only. 9451 writes the same byte through selector 68
// with another mask and leaves the copy at 1.
TEST_F(OptionGroupsTest, SelectorSixtyEightCopiesTheDigitOnlyForMaskForty) {
  ASSERT_EQ(AttributesOf("9450").parameters[2], 0x40);
  ASSERT_EQ(AttributesOf("9451").parameters[0], 68);
  EXPECT_EQ(Store("9450", 1), "9450=1P");
  EXPECT_EQ(data().options.copied_digit, 1);
  EXPECT_EQ(Store("9451", 0), "9451=0P");  // same byte, another mask: no copy
  EXPECT_EQ(data().options.copied_digit, 1);
  EXPECT_EQ(Store("9450", 0), "9450=0P");
  EXPECT_EQ(data().options.copied_digit, 0);
}

// Selector 82 shows the status digit after its bit. Only the units digit is shown, so a status of
// 23 shows 3.
TEST_F(OptionGroupsTest, StatusSelectorShowsTheStatusDigitAfterTheBit) {
  ASSERT_EQ(AttributesOf("0003").parameters[0], 82);
  EXPECT_EQ(Show("0003"), "0003=0-0c");
  data().options.status = 7;
  EXPECT_EQ(Store("0003", 1), "0003=1P");
  EXPECT_EQ(Show("0003"), "0003=1-7c");
  data().options.status = 23;  // one decimal digit: the units
  EXPECT_EQ(Show("0003"), "0003=1-3c");
}

// The bit is 0x80 of the language byte, and the other bits stay set: storing 1 gives 0xFF and
// storing 0 gives 0x7F. With the bit set, the clear question uses "CLR".
TEST_F(OptionGroupsTest, DisplayLanguageBitSwitchesTheClearWord) {
  EXPECT_EQ(Store("0090", 1), "0090=1P");
  EXPECT_EQ(data().display_language, 0xFF);
  EXPECT_EQ(Type("*000700#"), "0007=CLR Y:1/N:0");
  EXPECT_EQ(Store("0090", 0), "0090=0P");
  EXPECT_EQ(data().display_language, 0x7F);
}

// The commands in each set use different selectors but share one byte. Each store of 1 ORs its
// mask into that byte, and clearing the first leaves the others showing 1.
TEST_F(OptionGroupsTest, SharedSelectorsWriteOneByte) {
  const std::vector<std::vector<std::string>> sets = {
      {"0031", "0032"},       // 28, 30
      {"184", "188"},         // 32, 69
      {"268", "269", "264"},  // 41, 44, 73
      {"405", "411"},         // 48, 83
      {"425", "428", "429"},  // 63-65
      {"613", "626", "650"},  // 70-72
      {"658", "661"},         // 76, 77
      {"671", "675"},         // 74, 75
  };
  for (const std::vector<std::string>& set : sets) {
    SCOPED_TRACE(set.front());
    uint8_t* byte = ByteOf(set.front());
    uint8_t masks = 0;
    for (const std::string& number : set) {
      if (number != set.front()) {
        EXPECT_NE(AttributesOf(number).parameters[0], AttributesOf(set.front()).parameters[0]);
      }
      EXPECT_EQ(ByteOf(number), byte);
      ASSERT_EQ(Store(number, 1), number + "=1P");
      masks |= AttributesOf(number).parameters[2];
      EXPECT_EQ(*byte, masks);
    }
    ASSERT_EQ(Store(set.front(), 0), set.front() + "=0P");
    for (size_t other = 1; other < set.size(); ++other) {
      EXPECT_EQ(Show(set[other]), set[other] + "=1c");
    }
  }
}

// starts is the digit shown after initialise. Both ends must be stored and shown, and the digits
// just outside the range must be refused without changing the value.
TEST_F(OptionGroupsTest, SmallValuesAcceptTheirRangeAtBothEnds) {
  struct Case {
    const char* number;
    int starts;  // after initialise: 0, a listed factory value, or the lowest accepted digit
    int lowest;
    int highest;
  };
  const Case cases[] = {
      // group 4
      {"412", 0, 0, 1},
      {"418", 0, 0, 3},
      {"521", 2, 0, 3},
      {"804", 1, 1, 2},
      {"9112", 0, 0, 2},
      // group 8
      {"0700", 0, 0, 5},
      {"132", 1, 1, 5},
      {"522", 2, 1, 2},
      {"373", 3, 0, 3},
      // group 10
      {"0610", 3, 3, 5},
      {"673", 0, 0, 4},
      // group 16
      {"0100", 0, 0, 6},
      {"0607", 1, 1, 7},
      {"0611", 0, 0, 3},
      {"0619", 0, 0, 9},
      {"157", 0, 0, 5},
      {"712", 1, 1, 4},
      {"884", 0, 0, 4},
      {"9312", 0, 0, 7},
      // group 17
      {"0027", 0, 0, 9},
      {"9212", 0, 0, 9},
  };
  for (const Case& c : cases) {
    const std::string number = c.number;
    SCOPED_TRACE(number);
    auto shown = [&](int digit) { return number + "=" + std::to_string(digit) + "c"; };
    auto stored = [&](int digit) { return number + "=" + std::to_string(digit) + "P"; };
    EXPECT_EQ(Show(number), shown(c.starts));
    EXPECT_EQ(Store(number, c.highest), stored(c.highest));
    EXPECT_EQ(Show(number), shown(c.highest));
    EXPECT_EQ(Store(number, c.lowest), stored(c.lowest));
    EXPECT_EQ(Show(number), shown(c.lowest));
    // Digits below 0 or above 9 cannot be typed, so the out-of-range checks run only when the
    // range stops short of them.
    if (c.lowest > 0) {
      EXPECT_EQ(Store(number, c.lowest - 1), "--P");
    }
    if (c.highest < 9) {
      EXPECT_EQ(Store(number, c.highest + 1), "--P");
    }
    EXPECT_EQ(Show(number), shown(c.lowest));
  }
}

// Only a store through selector 21 that lowers the value rewrites the port byte of every position.
// It sets the low nibble to 2 and keeps the high one: 0x57 becomes 0x52. Raising, storing the same
// value, a refused store or another selector leave 0x57.
TEST_F(OptionGroupsTest, LoweringSelectorTwentyOneResetsEveryPortField) {
  ASSERT_EQ(AttributesOf("418").parameters[0], 21);
  auto set_ports = [&](uint8_t value) {
    for (int position = 1; position <= kPositions; ++position) {
      PortRow(data(), position)[kPortLoweredByte] = value;
    }
  };
  auto ports_hold = [&](uint8_t value) {
    for (int position = 1; position <= kPositions; ++position) {
      if (PortRow(data(), position)[kPortLoweredByte] != value) return false;
    }
    return true;
  };
  struct Case {
    const char* keys;
    uint8_t ports;  // the port byte after the keys, starting from 0x57
  };
  const Case cases[] = {
      {"*4183#", 0x57},  // raised from 0
      {"*4183#", 0x57},  // unchanged
      {"*4184#", 0x57},  // refused
      {"*4181#", 0x52},  // lowered: low nibble 2, high nibble kept
      {"*4180#", 0x52},  // lowered again
      {"*4120#", 0x57},  // another selector, no rewrite
  };
  // Ports are reset to 0x57 before each case, so each row checks only its own keys.
  for (const Case& c : cases) {
    set_ports(0x57);
    Type(c.keys);
    EXPECT_TRUE(ports_hold(c.ports)) << c.keys;
  }
}

// Stores through several selectors, plus a direct change to the status, must differ from the
// factory image; initialise must then restore every byte of the option store.
TEST_F(OptionGroupsTest, InitialiseAgainGivesTheSameBytes) {
  const OptionStore first = data().options;
  for (const char* keys : {"*00020#", "*00081#", "*91081#", "*94501#", "*4181#", "*06199#"}) {
    Type(keys);
  }
  data().options.status = 5;
  ASSERT_NE(std::memcmp(&first, &data().options, sizeof first), 0);
  SystemInitialise(data());
  EXPECT_EQ(std::memcmp(&first, &data().options, sizeof first), 0);
}

// The selectors come from data/small_values.txt; each is the selector of some command of a
// small-value group, so a row the commands never name shows up here.
TEST(SmallValueSelectors, TheTableHoldsEveryRowAndEveryRowHasACommand) {
  // There must be 20 selector rows, and the port-rewriting selector must be 21, the one "418"
  // uses.
  EXPECT_EQ(std::size(kSmallValueSelectors), 20u);
  EXPECT_EQ(kSelectorPortRewrite, 21);
  for (const SmallValueSelector& row : kSmallValueSelectors) {
    bool named = false;
    // Stops at the first record of a small-value group that names the row's selector; a row that
    // no command names fails here.
    for (int i = 0; i < kCommandRecords && !named; ++i) {
      const CommandAttributes& command = kCommandAttributeTable[i];
      for (uint8_t group : kGroupsSmallValues) {
        named = named || (command.group == group && command.parameters[0] == row.selector);
      }
    }
    EXPECT_TRUE(named) << int(row.selector);
  }
}

}  // namespace
}  // namespace z7
