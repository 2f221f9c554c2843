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

namespace z7 {
namespace {

TEST(TextHelpers, LeadBytesAreTheTwoCp932Ranges) {
  const struct {
    uint8_t byte;
    bool lead;
  } cases[] = {
      {0x00, false}, {0x5C, false}, {0x7F, false}, {0x80, false}, {0x81, true},
      {0x9F, true},  {0xA0, false}, {0xA1, false}, {0xDF, false}, {0xE0, true},
      {0xFC, true},  {0xFD, false}, {0xFE, false}, {0xFF, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCp932LeadByte(c.byte), c.lead) << int(c.byte);
    EXPECT_EQ(IsCp932LeadByte(static_cast<char>(c.byte)), c.lead) << int(c.byte);
  }
}

TEST(TextHelpers, TrimTakesBlanksFromTheChosenEnds) {
  const struct {
    std::string_view text, blanks, both, left, right;
  } cases[] = {
      {"", kBlanks, "", "", ""},
      {" \t\r\n", kBlanks, "", "", ""},
      {" a b \r\n", kBlanks, "a b", "a b \r\n", " a b"},
      {"\tx\t", " ", "\tx\t", "\tx\t", "\tx\t"},  // only the blanks asked for
      {"  \x81\x40  ", " ", "\x81\x40", "\x81\x40  ", "  \x81\x40"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Trim(c.text, c.blanks), c.both) << c.text;
    EXPECT_EQ(TrimLeft(c.text, c.blanks), c.left) << c.text;
    EXPECT_EQ(TrimRight(c.text, c.blanks), c.right) << c.text;
  }
}

TEST(TextHelpers, DigitTestsDifferOnlyOnEmptyText) {
  const struct {
    std::string_view text;
    bool all, non_empty, hex;
  } cases[] = {
      {"", true, false, true},          {"0", true, true, true},
      {"0123456789", true, true, true}, {"12a", false, false, false},
      {"1F", false, false, true},       {"1f", false, false, false},
      {" 1", false, false, false},      {"\xEF\xBC\x91", false, false, false},  // full-width 1
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AllDigits(c.text), c.all) << c.text;
    EXPECT_EQ(NonEmptyDigits(c.text), c.non_empty) << c.text;
    EXPECT_EQ(AllUpperHexDigits(c.text), c.hex) << c.text;
  }
}

TEST(TextHelpers, DigitValues) {
  EXPECT_EQ(DecimalValue(""), 0u);
  EXPECT_EQ(DecimalValue("007"), 7u);
  EXPECT_EQ(DecimalValue("4294967296"), 4294967296u);  // past 32 bits
  EXPECT_EQ(DecimalValue("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(HexadecimalValue("FF"), 255u);
  EXPECT_EQ(HexadecimalValue("1A2B3C4D5E"), 0x1A2B3C4D5Eu);
  const std::pair<char, int> hex[] = {{'0', 0},  {'9', 9},  {'A', 10}, {'F', 15}, {'a', 10},
                                      {'f', 15}, {'G', -1}, {'g', -1}, {' ', -1}, {'\x81', -1}};
  for (auto [c, value] : hex) EXPECT_EQ(HexDigitValue(c), value) << c;
}

TEST(TextHelpers, CommaPiecesAreTrimmedAndNeverEmpty) {
  using Pieces = std::vector<std::string_view>;
  const struct {
    std::string_view text;
    Pieces pieces;
  } cases[] = {
      {"", {}},
      {",,  ,", {}},
      {"a", {"a"}},
      {" a , b,c ", {"a", "b", "c"}},
      {"a,,b,", {"a", "b"}},
      {"\t1 2\r\n,3", {"1 2", "3"}},
  };
  for (const auto& c : cases) EXPECT_EQ(CommaPieces(c.text), c.pieces) << c.text;
}

TEST(TextHelpers, CommaFieldsKeepEveryFieldWhereItStands) {
  using Fields = std::vector<std::string_view>;
  const struct {
    std::string_view text;
    Fields fields;
  } cases[] = {
      {"", {""}},
      {",", {"", ""}},
      {"a", {"a"}},
      {" a ,b", {" a ", "b"}},
      {"a,,b,", {"a", "", "b", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(CommaFields(c.text), c.fields) << c.text;
}

TEST(TextHelpers, ScriptStringsCannotCloseTheStringOrTheScript) {
  const struct {
    std::string_view value, script;
  } cases[] = {
      {"", ""},
      {"plain 0312", "plain 0312"},
      {"a\"b\\c", "a\\\"b\\\\c"},
      {"</script><b>", "\\x3C/script\\x3E\\x3Cb\\x3E"},
      {"1\n2\r\t\x7F", "1\\x0A2\\x0D\\x09\\x7F"},
      {"\x95\x5C\x83\x5C", "\x95\x5C\x83\x5C"},  // trail bytes 0x5C are no escapes
      {"\x81", "\x81"},                          // a lead byte at the end stands alone
      {"\xFD\"", "\xFD\\\""},                    // 0xFD leads nothing: the quote is escaped
      {"\xFC\"", "\xFC\""},                      // 0xFC leads: the quote is its trail byte
  };
  for (const auto& c : cases) {
    std::string out = "x";
    AppendScriptString(out, c.value);
    EXPECT_EQ(out, "x" + std::string(c.script)) << c.value;
  }
}

TEST(TextHelpers, LineEndsAsCrLf) {
  const struct {
    std::string_view text, every_end, bare_lf;
  } cases[] = {
      {"", "", ""},
      {"a\nb", "a\r\nb", "a\r\nb"},
      {"a\r\nb\r\n", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\rb", "a\r\nb", "a\rb"},  // a lone CR is a line end for one and kept by the other
      {"\n\n", "\r\n\r\n", "\r\n\r\n"},
      {"a\r\r\n", "a\r\n\r\n", "a\r\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CrLfLineEnds(c.text), c.every_end) << c.text;
    EXPECT_EQ(CrBeforeBareLf(c.text), c.bare_lf) << c.text;
  }
}

// The tool's texts take their values in order; a value is put in as it stands, so a "%s" in it
// is no field, and a field past the last value is left for the reader to see.
TEST(TextHelpers, FilledTextsTakeTheirValuesInOrder) {
  EXPECT_EQ(FillText("a %s b %s c", {"1", "2"}), "a 1 b 2 c");
  EXPECT_EQ(FillText("%s%s", {"%s", "x"}), "%sx");
  EXPECT_EQ(FillText("a %s b %s", {"1"}), "a 1 b %s");
  EXPECT_EQ(FillText("a", {"1"}), "a");
  EXPECT_EQ(FillText(texts::kCheckSummary, {"2", "1"}),
            Utf8ToCp932("エラー 2 件、警告 1 件").value());
}

}  // namespace
}  // namespace z7
