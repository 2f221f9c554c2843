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
