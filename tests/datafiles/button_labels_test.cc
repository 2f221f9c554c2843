#include "datafiles/button_labels.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

namespace z7 {
namespace {

// The label as the pages show it, readable: UTF-8 with its padding.
std::string Readable(ButtonBytes bytes) { return Cp932ToUtf8(ButtonLabel(bytes)); }

std::string Padded(std::string_view utf8) {
  std::string label = Utf8ToCp932(utf8).value();
  label.resize(kButtonLabelBytes, ' ');
  return Cp932ToUtf8(label);
}

// "B,01" for a code, "" for none.
std::string CodeText(ButtonBytes bytes, ButtonSection section) {
  std::optional<ButtonCode> code = ButtonCodeOf(bytes, section);
  return code ? std::string(1, code->letter) + "," + code->argument : "";
}

struct Case {
  int type, argument;
  const char* label;       // unpadded, UTF-8
  const char* code;        // on an extension button
  const char* layer_code;  // on a layer button
};

// Every row of the label table, with the arguments at the edges of its tables; the "any other"
// rows are the arguments a table has no row for.
constexpr Case kCases[] = {
    {0x00, 0x00, "登録なし", "A,00", "A,00"},
    {0x0A, 1, "内線ﾜﾝﾀｯﾁ:101", "F,101", "F,101"},
    {0x0A, 85, "内線ﾜﾝﾀｯﾁ:201", "F,201", "F,201"},
    {0x0A, 0, "変更不可", "", ""},    // position 0 has no extension
    {0x0A, 253, "変更不可", "", ""},  // nor has a position past 252
    {0x0B, 0x05, "短縮 :2821", "1,2821", "1,2821"},
    {0xC0, 0x00, "短縮 :0000", "1,0000", ""},  // a speed-dial entry: no letter on a layer
    {0xE7, 0x0F, "短縮 :9999", "1,9999", ""},
    {0xE7, 0x10, "変更不可", "", ""},  // 10000 does not fit four digits
    {0x1B, 0x32, "短縮 :123", "", ""},
    {0xAB, 0xFE, "短縮 :0-M", "", ""},
    {0x0C, 0x00, "機能なし", "B,00", "B,00"},
    {0x0C, 0x01, "外線01", "B,01", "B,01"},
    {0x0C, 0x48, "(使用不可)", "B,48", "B,48"},
    {0x0C, 0x49, "変更不可", "B,49", "B,49"},  // code 049 has no label row
    {0x0C, 0x1A, "変更不可", "B,1A", "B,1A"},  // not packed decimal
    {0x0D, 6, "ﾎﾞｯｸｽ:106", "H,106", "H,106"},
    {0x0D, 253, "ﾎﾞｯｸｽ:800", "H,800", "H,800"},
    {0x0D, 255, "ﾎﾞｯｸｽ:802", "H,802", "H,802"},
    {0x0D, 0, "変更不可", "", ""},
    {0x0F, 1, "<ﾀﾞｲﾔﾙ:1>", "E,1", "E,1"},
    {0x0F, 10, "<ﾀﾞｲﾔﾙ:0>", "E,0", "E,0"},
    {0x0F, 14, "<短縮/電話帳>", "E,-", "E,-"},
    {0x0F, 16, "<  i  >", "E,G", "E,G"},
    {0x0F, 20, "<内線>", "E,K", "E,K"},
    {0x0F, 0, "変更不可", "E, ", "E, "},  // key code 0 has a character but no label
    {0x0F, 21, "変更不可", "", ""},
    {0x1C, 0x01, "夜間切替01", "G,920", "G,920"},
    {0x1C, 0x07, "夜間切替07", "G,926", "G,926"},
    {0x1C, 0x0A, "変更不可", "G,929", "G,929"},
    // The same type with another argument is a function code 1NN: C, not G.
    {0x1C, 0x00, "夜間切替00", "C,100", "C,100"},
    {0x1C, 0x0B, "変更不可", "C,10B", "C,10B"},
    {0x1C, 0xFF, "変更不可", "C,1FF", "C,1FF"},
    {0x9C, 0x15, "夜間切替15", "C,915", "C,915"},
    {0x9C, 0x32, "音量ｱｯﾌﾟ", "C,932", "C,932"},
    {0x9C, 0x99, "ｽﾀｰﾄ", "C,999", "C,999"},
    {0x9C, 0xA0, "変更不可", "C,9A0", "C,9A0"},
    {0x1E, 5, "DILIN:05", "I,05", "I,05"},
    {0x2E, 12, "ﾊﾟｰｸ:12", "J,12", "J,12"},
    {0x3E, 36, "着信I:36", "K,36", "K,36"},
    {0x4E, 99, "着信D:99", "L,99", "L,99"},
    {0x4E, 100, "変更不可", "", ""},
    {0x7C, 0x00, "機能なし", "C,700", "C,700"},
    {0x7C, 0x01, "ﾒｯｾｰｼﾞ1", "C,701", "C,701"},
    {0x7C, 0x70, "機能なし", "C,770", "C,770"},
    {0x7C, 0x71, "変更不可", "C,771", "C,771"},  // past the 7xx table
    {0x8C, 0x00, "(未使用)", "C,800", "C,800"},
    {0x8C, 0x01, "FAX受信01", "C,801", "C,801"},
    {0x8C, 0x81, "なんでも1", "C,881", "C,881"},
    {0x5C, 0x00, "変更不可", "C,500", "C,500"},  // no label row, but a code all the same
    {0xBC, 0xFF, "変更不可", "C,BFF", "C,BFF"},
    {0xBB, 0x00, "変更不可", "", ""},
};

TEST(ButtonLabelsTest, EveryRowOfTheTableAndItsBounds) {
  for (const Case& c : kCases) {
    const ButtonBytes bytes{static_cast<uint8_t>(c.type), static_cast<uint8_t>(c.argument)};
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", argument " << c.argument);
    EXPECT_EQ(Readable(bytes), Padded(c.label));
    EXPECT_EQ(ButtonLabel(bytes).size(), static_cast<size_t>(kButtonLabelBytes));
    EXPECT_EQ(CodeText(bytes, ButtonSection::kExtension), c.code);
    EXPECT_EQ(CodeText(bytes, ButtonSection::kLayer), c.layer_code);
  }
}

TEST(ButtonLabelsTest, EveryAssignmentHasAFullLabel) {
  for (int type = 0; type < 256; ++type) {
    for (int argument = 0; argument < 256; ++argument) {
      const ButtonBytes bytes{static_cast<uint8_t>(type), static_cast<uint8_t>(argument)};
      ASSERT_EQ(ButtonLabel(bytes).size(), static_cast<size_t>(kButtonLabelBytes))
          << type << " " << argument;
    }
  }
}

TEST(ButtonLabelsTest, KeyCharactersAndCodesAgree) {
  for (int code = 0; code <= 20; ++code) {
    std::optional<char> key = KeyCharacterOf(code);
    ASSERT_TRUE(key.has_value()) << code;
    EXPECT_EQ(KeyCodeOf(*key), code);
  }
  EXPECT_FALSE(KeyCharacterOf(21).has_value());
  EXPECT_FALSE(KeyCharacterOf(-1).has_value());
  EXPECT_EQ(KeyCodeOf('x'), 0);
  EXPECT_EQ(KeyCodeOf('\0'), 0);
}

}  // namespace
}  // namespace z7
