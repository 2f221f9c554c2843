#include "platform/text.h"

#include <gtest/gtest.h>

#include "texts.h"

namespace z7 {
namespace {

struct Case {
  const char* utf8;
  std::string_view cp932;
};

TEST(TextTest, ConvertsBothWaysForKanjiKanaAndAscii) {
  const Case cases[] = {
      {"", ""},
      {"0002=1c", "0002=1c"},
      {"ｸﾘｱ", "\xB8\xD8\xB1"},                           // half-width katakana: one byte each
      {"内線一斉", "\x93\xE0\x90\xFC\x88\xEA\x90\xC4"},  // kanji: two bytes each
      {"(使用不可)", "(\x8E\x67\x97\x70\x95\x73\x89\xC2)"},
      {"①", "\x87\x40"},  // a CP932 extension that plain Shift_JIS lacks
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp932(c.utf8), std::string(c.cp932)) << c.utf8;
    EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
  }
}

TEST(TextTest, RefusesCharactersWithoutCp932Form) {
  EXPECT_EQ(Utf8ToCp932("\xF0\x9F\x98\x80"), std::nullopt);  // an emoji
  EXPECT_EQ(Utf8ToCp932("\xC3"), std::nullopt);              // truncated UTF-8
}

TEST(TextTest, BrokenCp932BecomesReplacementCharacter) {
  EXPECT_EQ(Cp932ToUtf8("A\x81"), "A\xEF\xBF\xBD");  // lead byte at the end
  EXPECT_EQ(Cp932ToUtf8("\xA0Z"), "\xEF\xBF\xBDZ");  // byte with no character
}

TEST(TextTest, GeneratedConstantsAreCp932) {
  EXPECT_EQ(texts::kClearWord, "\xB8\xD8\xB1");
  EXPECT_EQ(texts::kResetWord.size(), 4u);
  EXPECT_EQ(texts::kAnswerPrompt, " Y:1/N:0");
}

}  // namespace
}  // namespace z7

namespace z7 {
namespace {

// A value quoted from a file reaches the terminal with every control character visible, and with
// its kanji and kana as they are.
TEST(TextTest, ControlCharactersOfQuotedTextAreShownVisibly) {
  struct Shown {
    std::string_view cp932;
    const char* terminal;
  };
  const Shown cases[] = {
      {"", ""},
      {"plain 0312", "plain 0312"},
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},  // retitles a terminal
      {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},        // clears it
      {"a\tb\r\nc\x7f", "a\\x09b\\x0d\\x0ac\\x7f"},
      {"\x93\xE0\x90\xFC\x1b\xB8\xD8\xB1", "内線\\x1bｸﾘｱ"},  // double-byte and kana kept
      {"\x81\x5C\x5C", "―\\"},  // a trail byte that is a backslash stays part of its character
  };
  for (const Shown& c : cases) {
    EXPECT_EQ(Cp932ToTerminal(c.cp932), c.terminal) << c.terminal;
  }
  // C1 in UTF-8 (CSI, NEL), and bytes that are no UTF-8 at all.
  EXPECT_EQ(VisibleControls("x\xC2\x9B"
                            "2J\xC2\x85y\xC2\xA0"),
            "x\\u009b2J\\u0085y\xC2\xA0");
  EXPECT_EQ(VisibleControls("\x9B"
                            "2J\xFF"),
            "\\x9b2J\\xff");
  EXPECT_EQ(PrintableBytes("GET \x1b\x82\xA0/", 6), "GET \\x1b\\x82");
}

}  // namespace
}  // namespace z7
