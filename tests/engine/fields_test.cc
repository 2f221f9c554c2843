#include "engine/fields.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/display.h"

namespace z7 {
namespace {

TerminalRecord Line(const char* text) {
  TerminalRecord t{};
  ClearDisplay(t);
  std::memcpy(t.display, text, std::strlen(text));
  t.cursor = static_cast<uint8_t>(std::strlen(text));
  return t;
}

TEST(FieldsTest, SplitsTypedFieldsBySeparators) {
  const uint16_t kAddressAndData = LookupCommandNumber("0030");  // A 3,0-3,2 ; D 2-3
  const CommandAttributes& command = kCommandAttributeTable[kAddressAndData];
  struct Case {
    const char* line;
    int reached;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"0030=101,,05-932", 4, {"101", "", "05", "932"}},
      {"0030=101,102,05-93", 4, {"101", "102", "05", "93"}},
      {"0030=101,", 2, {"101", ""}},
      {"0030=10", 1, {"10"}},
      {"0030=", 1, {""}},
  };
  for (const Case& c : cases) {
    TerminalRecord t = Line(c.line);
    TypedFields fields = SplitFields(t, command, 1, t.cursor);
    EXPECT_EQ(fields.reached, c.reached) << c.line;
    for (size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_EQ(fields.Text(t, static_cast<int>(i) + 1), c.texts[i])
          << c.line << " field " << i + 1;
    }
  }
  // Letters count only as field characters; anything else ends the split.
  TerminalRecord t = Line("9520=1-AB12CD34");
  TypedFields hex =
      SplitFields(t, kCommandAttributeTable[LookupCommandNumber("9520")], 1, t.cursor);
  EXPECT_EQ(hex.Text(t, 2), "AB12CD34");
}

TEST(FieldsTest, ExtensionIndexes) {
  const std::pair<const char*, int> cases[] = {
      {"101", 1},
      {"160", 60},
      {"161", kNoExtension},
      {"201", 61},
      {"256", 116},
      {"257", kNoExtension},
      {"301", 117},
      {"356", 172},
      {"401", 173},
      {"456", 228},
      {"000", 0},
      {"100", kNoExtension},
      {"501", kNoExtension},
      {"10", kNoExtension},
      {"1A1", kNoExtension},
      {"200", kNoExtension},
  };
  for (auto [text, index] : cases) EXPECT_EQ(ReadExtensionIndex(text), index) << text;
}

TEST(FieldsTest, DigitPackingRoundTrips) {
  uint8_t bytes[6];
  ASSERT_TRUE(PackDigits("1230#c,-=", bytes, sizeof bytes));
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[1], 0x3A);  // "0" packs as 0xA, never as an empty nibble
  EXPECT_EQ(bytes[2], 0xBC);
  EXPECT_EQ(bytes[3], 0xDE);
  EXPECT_EQ(bytes[4], 0xF0);
  EXPECT_EQ(bytes[5], 0x00);
  EXPECT_EQ(UnpackDigits(bytes, sizeof bytes), "1230#c,-=   ");
  EXPECT_EQ(UnpackDigitsTrimmed(bytes, sizeof bytes), "1230#c,-=");

  uint8_t untouched[2] = {0x55, 0x55};
  EXPECT_FALSE(PackDigits("12345", untouched, 2));  // too long
  EXPECT_FALSE(PackDigits("1A", untouched, 2));     // no code for a letter
  EXPECT_EQ(untouched[0], 0x55);
}

}  // namespace
}  // namespace z7
