/*
 * Checks the field helpers against hand-built display lines and byte buffers. It covers splitting
 * a typed command into its fields, mapping three-digit extension numbers to table indexes, and
 * packing digit text two characters to a byte and back, either whole or into a caller's buffer.
 * Each test builds its own input, so no engine or terminal state is shared between tests.
 */
#include "engine/fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/display.h"

namespace z7 {
namespace {

// Blanks the display with ClearDisplay, copies the text without its terminator, and puts the
// cursor just past it, so SplitFields sees exactly the typed characters.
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
  // Commas and hyphens both separate fields. An empty field between two commas still counts toward
  // reached, and a line ending on a separator reaches the empty field after it, so "0030=101,"
  // reaches 2.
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
  // The blocks map onto consecutive indexes: 101-160 give 1-60 and 201-256 give 61-116, so 256 is
  // 60 + 56. 301-356 and 401-456 continue up to 228. 000 gives 0, and short, lettered or
  // out-of-block text gives kNoExtension.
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
  // Two characters go into each byte, the first in the high nibble, so "1230" gives 0x12 then
  // 0x3A. '#', 'c', ',', '-' and '=' take nibbles 0xB to 0xF, and nibbles past the text stay 0.
  ASSERT_TRUE(PackDigits("1230#c,-=", bytes, sizeof bytes));
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[1], 0x3A);  // "0" packs as 0xA, never as an empty nibble
  EXPECT_EQ(bytes[2], 0xBC);
  EXPECT_EQ(bytes[3], 0xDE);
  EXPECT_EQ(bytes[4], 0xF0);
  EXPECT_EQ(bytes[5], 0x00);
  // Unpacking turns each 0 nibble into a space, so the 9 characters come back with 3 trailing
  // spaces that fill all 12 nibbles; the trimmed form drops those spaces.
  EXPECT_EQ(UnpackDigits(bytes, sizeof bytes), "1230#c,-=   ");
  EXPECT_EQ(UnpackDigitsTrimmed(bytes, sizeof bytes), "1230#c,-=");

  // The 0x55 fill lets the test see that a refused packing writes nothing.
  uint8_t untouched[2] = {0x55, 0x55};
  EXPECT_FALSE(PackDigits("12345", untouched, 2));  // too long
  EXPECT_FALSE(PackDigits("1A", untouched, 2));     // no code for a letter
  EXPECT_EQ(untouched[0], 0x55);
}

TEST(FieldsTest, UnpackingIntoABufferGivesTheTrimmedText) {
  // Spaces inside the digits stay, trailing ones go; a short buffer takes the text's start and
  // still learns its whole length.
  struct Case {
    std::vector<uint8_t> bytes;
    size_t capacity;
  };
  // Each case is checked against UnpackDigitsTrimmed. With capacity 3, 0x12345678 returns 8 but
  // writes only "123"; with capacity 0, 0x1230 returns 3 and writes nothing. The '?' fill shows
  // that no byte past the written text changes.
  const Case cases[] = {
      {{0x12, 0x3A, 0xBC, 0xDE, 0xF0, 0x00}, 30},
      {{0x00, 0x00}, 30},
      {{}, 30},
      {{0x01, 0x00}, 30},  // a space before the digit is kept
      {{0x10, 0x00}, 30},
      {{0x01, 0x20}, 30},
      {{0x12, 0x34, 0x56, 0x78}, 3},
      {{0x12, 0x30}, 0},
  };
  for (const Case& c : cases) {
    std::string whole = UnpackDigitsTrimmed(c.bytes.data(), c.bytes.size());
    std::string text(c.capacity, '?');
    size_t length =
        UnpackDigitsTrimmedInto(c.bytes.data(), c.bytes.size(), text.data(), c.capacity);
    EXPECT_EQ(length, whole.size()) << whole;
    EXPECT_EQ(text.substr(0, std::min(length, c.capacity)), whole.substr(0, c.capacity)) << whole;
    EXPECT_EQ(text.substr(std::min(length, c.capacity)),
              std::string(c.capacity - std::min(length, c.capacity), '?'))
        << whole;
  }
  // Every packing character survives the buffer, and letters without a code are still refused.
  uint8_t bytes[8];
  // A leading space packs as a 0 nibble and survives trimming, since only trailing spaces are
  // dropped; the 16 characters fill all 8 bytes.
  ASSERT_TRUE(PackDigits(" 1234567890#c,-=", bytes, sizeof bytes));
  char text[16];
  ASSERT_EQ(UnpackDigitsTrimmedInto(bytes, sizeof bytes, text, sizeof text), 16u);
  EXPECT_EQ(std::string(text, 16), " 1234567890#c,-=");
  EXPECT_FALSE(PackDigits("12a", bytes, sizeof bytes));
  // An embedded NUL is refused like a letter, so the view's length, not a terminator, bounds the
  // text.
  EXPECT_FALSE(PackDigits(std::string_view("1\0", 2), bytes, sizeof bytes));
}

}  // namespace
}  // namespace z7
