#include "bridge/normalize.h"

#include <gtest/gtest.h>

#include <string>

#include "../engine/engine_fixture.h"
#include "engine/group_buttons.h"

namespace z7 {
namespace {

class NormalizeTest : public EngineTest {
 protected:
  std::string Normalized(std::string keys) {
    NormalizeCommand(state, keys);
    return keys;
  }
};

TEST_F(NormalizeTest, EmptyPositionsEndTheCommandWhereTheMainUnitExpects) {
  struct Case {
    const char* keys;
    const char* normalized;
  } cases[] = {
      {"*0085100 5#", "*0085100#"},          // positions 6, 7 "0", 8 blank
      {"*0085110 5#", "*0085110 5#"},        // position 6 not "0"
      {"*161010123456#", "*161010#"},        // position 6 "0"
      {"*16101212345 #", "*161010#"},        // position 6 becomes "0" when 12 is blank
      {"*161012123456#", "*161012123456#"},  // position 12 holds a digit
      {"*16501012#", "*1650110#"},           // 165: "0" at 6 becomes "10"
      {"*16601012#", "*1660110#"},
      {"*18501012#", "*185010#"},
      {"*35101200012#", "*351012000#"},
      {"*93100100123#", "*93100100#"},
      {"*9316010 #", "*9316010#"},
      {"*9337000123#", "*9337000#"},
      {"*931100123#", "*931100#"},
      {"*74000000012#", "*74000#"},
      {"*0002#", "*0002#"},  // no rewrite
      {"*", "*"},
  };
  for (const Case& c : cases) EXPECT_EQ(Normalized(c.keys), c.normalized) << c.keys;
}

TEST_F(NormalizeTest, SixNineteenRemembersEmptyFieldsPerEntity) {
  // Field 2 "0" and empty for entity 01, field 01: its third-field-2 text stops after field 3.
  EXPECT_EQ(Normalized("*61901010 #"), "*61901010 #");
  EXPECT_EQ(Normalized("*6190102123#"), "*6190102#");
  // Another entity was not remembered so.
  EXPECT_EQ(Normalized("*6190201123#"), "*6190201123#");
  EXPECT_EQ(Normalized("*6190202123#"), "*6190202123#");
  // A later text with digits clears the memory.
  EXPECT_EQ(Normalized("*6190101123#"), "*6190101123#");
  EXPECT_EQ(Normalized("*6190102123#"), "*6190102123#");
}

TEST_F(NormalizeTest, RangeFormOfButtonAssignmentStoresEveryExtensionOfTheRange) {
  ExtensionRow& first = ExtensionRowOf(data(), PositionOfExtension(101));
  // Function 710 on button 2 already; putting it on button 1 clears button 2.
  StoreButton(data(), PositionOfExtension(101), 2, PackFunctionCode(710));
  int untouched = ReadButton(data(), PositionOfExtension(104), 1);
  std::string keys = "*003010110301710#";
  EXPECT_EQ(Normalized(keys), keys);  // the text itself runs unchanged
  for (int number : {101, 102, 103}) {
    EXPECT_EQ(ReadButton(data(), PositionOfExtension(number), 1), PackFunctionCode(710)) << number;
  }
  EXPECT_EQ(ReadButton(data(), PositionOfExtension(104), 1), untouched);
  EXPECT_EQ(first.buttons[1][0], kNoFunction.type);
  EXPECT_EQ(first.buttons[1][1], kNoFunction.argument);
}

}  // namespace
}  // namespace z7
