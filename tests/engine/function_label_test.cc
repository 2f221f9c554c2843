/*
 * Checks FunctionLabel, FunctionLamp and ParseLabelLanguage against known rows. Names are compared
 * in the engine's CP932 bytes after their padding is trimmed; expected text is written as UTF-8
 * and converted first. ReadableLabel and the failure messages convert the other way, so mismatches
 * print legibly. Every code in the four sub-tables 0-48, 700-770, 800-899 and 900-999 is walked,
 * and codes outside them must have no row in any language and lamp 0.
 */
#include "engine/function_label.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text.h"

namespace z7 {
namespace {

// The languages are listed in enum order because the tests index LabelCase::names by the enum's
// integer value.
constexpr LabelLanguage kLanguages[] = {LabelLanguage::kJapanese, LabelLanguage::kEnglish,
                                        LabelLanguage::kItalian, LabelLanguage::kSpanish};

// Rows are padded with trailing spaces to a fixed width; stripping them lets short names compare
// equal.
std::string_view TrimTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The name of `code` without its padding, in UTF-8 for readable failures; nullopt when no row.
std::optional<std::string> ReadableLabel(int code, LabelLanguage language) {
  std::optional<std::string_view> label = FunctionLabel(code, language);
  if (!label) return std::nullopt;
  // Only the trimmed label is converted, so padding never reaches a comparison.
  return Cp932ToUtf8(TrimTrailingSpaces(*label));
}

struct LabelCase {
  int code;
  const char* names[4];  // Japanese, English, Italian, Spanish, as UTF-8
  int lamp;
};

TEST(FunctionLabelTable, NamesAndLampOfRowsInEverySubTable) {
  // The rows are drawn from every sub-table and its edges: both placeholder names, unusable line
  // rows that still keep a lamp, 707 with no lamp, and 999. The other languages often repeat a
  // generic name such as NO USE.
  const LabelCase cases[] = {
      {0, {"機能なし", "NO USE", "NULLO", "ERROR"}, 0},
      {1, {"外線01", "CO 01", "LU 01", "LU 01"}, 1},
      {3, {"(使用不可)", "CO 03", "LU 03", "LU 03"}, 3},
      {48, {"(使用不可)", "CO 48", "LU 48", "LU 48"}, 48},
      {707, {"ﾒｯｾｰｼﾞ切替", "NO USE", "NULLO", "ERROR"}, 0},
      {710, {"お待たせ00", "WAIT", "ATTESA", "ESPERE"}, 10},
      {770, {"機能なし", "NO USE", "NULLO", "ERROR"}, 0},
      {800, {"(未使用)", "NO USE", "NULLO", "ERROR"}, 0},
      {845, {"転送先①切替", "NO USE", "NULLO", "ERROR"}, 45},  // ① is a CP932 extension
      {858, {"ﾙｽﾛｸ通知先切替", "NO USE", "NULLO", "ERROR"}, 58},
      {943, {"(未使用)", "MODE 03", "MODE 03", "MODE 03"}, 0},
      {968, {"再発信", "REDIAL", "RIPET.", "REDIAL"}, 68},
      {999, {"ｽﾀｰﾄ", "START", "NULLO", "ERROR"}, 99},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code);
    for (LabelLanguage language : kLanguages) {
      const char* expected = c.names[static_cast<int>(language)];
      SCOPED_TRACE(testing::Message() << "language " << static_cast<int>(language));
      std::optional<std::string_view> label = FunctionLabel(c.code, language);
      ASSERT_TRUE(label.has_value());
      // The expected UTF-8 must convert to CP932 first, so a character outside CP932 fails here
      // rather than showing up as a mismatch.
      std::optional<std::string> expected_cp932 = Utf8ToCp932(expected);
      ASSERT_TRUE(expected_cp932.has_value()) << expected;
      EXPECT_EQ(TrimTrailingSpaces(*label), *expected_cp932)
          << "reads \"" << Cp932ToUtf8(TrimTrailingSpaces(*label)) << "\", expected \"" << expected
          << "\"";
    }
    EXPECT_EQ(FunctionLamp(c.code), c.lamp);
  }
}

TEST(FunctionLabelTable, CodesOutsideTheSubTablesHaveNoRow) {
  // These codes sit just outside each sub-table edge, plus a negative code and codes such as 1048
  // that share their last digits with valid rows.
  for (int code : {-1, 49, 100, 699, 771, 799, 1000, 1048, 1999}) {
    SCOPED_TRACE(testing::Message() << "code " << code);
    for (LabelLanguage language : kLanguages) {
      EXPECT_FALSE(FunctionLabel(code, language).has_value());
    }
    EXPECT_EQ(FunctionLamp(code), 0);
  }
}

// Every row: four names of exactly 15 bytes, and a lamp entry that is the code's last two digits
// except on the two no-function placeholders and on 707, which have none.
TEST(FunctionLabelTable, LampEntryFollowsTheJapaneseNameOnEveryRow) {
  const std::pair<int, int> sub_tables[] = {{0, 48}, {700, 770}, {800, 899}, {900, 999}};
  for (auto [first, last] : sub_tables) {
    for (int code = first; code <= last; ++code) {
      SCOPED_TRACE(testing::Message() << "code " << code);
      for (LabelLanguage language : kLanguages) {
        std::optional<std::string_view> label = FunctionLabel(code, language);
        ASSERT_TRUE(label.has_value());
        // The 15 bytes are CP932 bytes, so rows mixing two-byte and half-width characters still
        // pad to the same width.
        EXPECT_EQ(label->size(), 15u);
      }
      std::string japanese = ReadableLabel(code, LabelLanguage::kJapanese).value();
      bool placeholder = japanese == "機能なし" || japanese == "(未使用)";
      // For example, code 845 expects entry 45 and 968 expects 68, while rows named as
      // placeholders and code 707 expect 0.
      int expected_lamp = placeholder || code == 707 ? 0 : code % 100;
      EXPECT_EQ(FunctionLamp(code), expected_lamp) << japanese;
    }
  }
}

TEST(FunctionLabelLanguage, ParsesTheFourLanguageCodesOnly) {
  const std::pair<std::string_view, std::optional<LabelLanguage>> cases[] = {
      {"ja", LabelLanguage::kJapanese},
      {"en", LabelLanguage::kEnglish},
      {"it", LabelLanguage::kItalian},
      {"es", LabelLanguage::kSpanish},
      {"", std::nullopt},
      {"JA", std::nullopt},
      {"jp", std::nullopt},
      {"en ", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    // Only the exact lower-case two-letter codes parse; a different case, a different code or a
    // trailing space each give nullopt.
    EXPECT_EQ(ParseLabelLanguage(text), expected) << "\"" << text << "\"";
  }
}

}  // namespace
}  // namespace z7
