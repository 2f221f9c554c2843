/*
 * Tests for MakeRecordLine, which scans a staging row's display text of the form
 * "command=fields-valuec" into a file record line. Digits are kept, "-" becomes "@", a bare comma
 * gives "s", a comma between digits gives "_" or "@" depending on the command, and the end mark
 * "c" becomes ",". An empty value is filled with blanks, or with a per-command default where it
 * ends at the expected spot. DataSetState carries the zero-fill width from record to record, and
 * it is also passed when the first records of 0081 and 9183 get their prefix lines.
 * MakeSpecialNumberBlock writes a fixed list of numbers, each with that many zeros.
 */
#include "datafiles/record_line.h"

#include <gtest/gtest.h>

#include <cstring>

namespace z7 {
namespace {

// A staging row holding only a display (bytes 16 on), as the capture leaves it.
struct Row {
  explicit Row(std::string_view display) {
    // Blanks past the display text matter, because the scan reads a dash followed by blanks as the
    // end of a line, and a dash before two blanks empties a 0003 line.
    std::memset(bytes, ' ', sizeof bytes);
    std::memcpy(bytes + kStagingDisplayOffset, display.data(),
                std::min(display.size(), kStagingDisplayBytes));
  }
  StagingRow bytes;
};

std::string LineOf(std::string_view command, std::string_view display) {
  DataSetState state;
  // A fresh DataSetState for each case, so a zero-fill width or prefix state left by one case
  // cannot change the next.
  return MakeRecordLine(Row(display).bytes, command, state);
}

struct Case {
  // The rule text is printed only when a case fails.
  const char* rule;
  std::string_view command;
  std::string_view display;
  std::string_view line;
};

void Check(const Case& c) {
  EXPECT_EQ(LineOf(c.command, c.display), c.line) << c.rule << ": " << c.display;
}

TEST(RecordLineTest, ScanRules) {
  const Case cases[] = {
      {"the format's example", "0030", "0030=101#01-12345c", "10101@12345,"},
      {"no = in characters 0-4", "0030", "--P", "--P,"},
      {"= past character 4", "0030", "00300=1c", "--P,"},
      {"digits and end mark", "0002", "0002=1c", "1,"},
      {"an empty value takes the width of field 0 (address fields count)", "0081", "0081=01-c",
       "01@  ,"},
      {"empty value of a command without address field", "0000", "0000=c", "    ,"},
      {"empty value after a digit takes no blanks", "0021", "0021=1-0c", "1@0,"},
      {"dash then comma advances the field whose width fills an empty value", "0070",
       "0070=2-00,00,c", "2@00@00@  ,"},
      {"dash before blank ends the line with the field's blanks", "0086", "0086=1- ", "1@ ,"},
      {"bare comma gives s", "0030", "0030=101,,01-01c", "101s01@01,"},
      {"comma between digits: _ for most commands", "0088", "0088=12,34c", "12_34,"},
      {"comma between digits: @ for the listed ones", "0220", "0220=12,34,56c", "12@34@56,"},
      {"after a bare comma: _ for the listed ones", "366", "366=101,,01-0c", "101s_01@0,"},
      {"after a bare comma: nothing for others", "0205", "0205=101,,01-0c", "101s01@0,"},
      {"s, _, # and other characters are dropped", "0030", "0030=1s2_3#4 5+6-7c", "123456@7,"},
      {"second dash of 120 stays a dash", "120", "120=01-2-3c", "01@2-3,"},
      {"second dash of 121 stays a dash", "121", "121=101-2-3c", "101@2-3,"},
      {"second dash of other commands is @", "122", "122=01-2-3c", "01@2@3,"},
      {"failure mark inside a line", "0001", "0001=1--P", "1@--P@"},
      {"0003: dash and value", "0003", "0003=1-0c", "1@0,"},
      {"0003: dash before two blanks empties the line", "0003", "0003=1-  ", ""},
      {"0003: dash before one blank keeps going", "0003", "0003=1- 5c", "1@ - 5,"},
      {"only characters 0-33 take part", "9300", "9300=12345678901234567890123456789c",
       "12345678901234567890123456789"},
      {"9401: an empty value is twelve blanks wide", "9401", "9401=101-c", "101@            ,"},
      {"9520: hexadecimal letters kept", "9520", "9520=1-AbCdEF09c", "1@AbCdEF09,"},
      {"9520: c followed by a blank is the end mark", "9520", "9520=1-0c12c", "1@0c12,"},
      {"other commands drop letters", "9521", "9521=101-AB1c", "101@1,"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(RecordLineTest, EmptyValueDefaults) {
  // A default applies only when the value is empty at its end mark: 361 fills "00000", while a
  // given value such as 5 is kept as it is.
  const Case cases[] = {
      {"361", "361", "361=01,1-c", "01_1@00000,"},
      {"615", "615", "615=01,01-c", "01_01@0,"},
      {"619 with third field 1", "619", "619=01,01,1-c", "01_01_1@0,"},
      {"619 with third field 2 keeps its empty value", "619", "619=01,01,2-c", "01_01_2@  ,"},
      {"165 writes two fields from character 7", "165", "165=01-1,c", "01@1@0,"},
      {"9316 needs 1 at character 10", "9316", "9316=001-01,c", "001@01@0,"},
      {"9316 otherwise untouched", "9316", "9316=001-02,c", "001@02@   ,"},
      {"0083", "0083", "0083=c", "00,"},
      {"0089", "0089", "0089=01-c", "01@0,"},
      {"9452", "9452", "9452=14-0c", "14@000000,"},
      {"a command without default keeps the empty value", "0098", "0098=1-c", "1@ ,"},
      {"a default applies only where its end mark stands", "361", "361=01,1-5c", "01_1@5,"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(RecordLineTest, NamesOf0200AreKeptWhole) {
  // "ｱｲ" (half-width katakana) and "ソ" (0x83 0x5C: its second byte is a backslash).
  const Case cases[] = {
      {"letters and blanks", "0200", "0200=00-AB CD               c", "00@AB CD               ,"},
      {"a c inside the name", "0200", "0200=00-abc def             c", "00@abc def             ,"},
      {"katakana and double-byte characters", "0200", "0200=14-\xB1\xB2\x83\x5C-X             c",
       "14@\xB1\xB2\x83\x5C-X             ,"},
      {"punctuation before the @", "0200", "0200=00-,AB c", "00@,AB ,"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(RecordLineTest, ZeroFillWidthComesFromTheRecordOfAddress0Of0080) {
  DataSetState state;
  MakeRecordLine(Row("0080=0-3c").bytes, "0080", state);
  // Only the record for address 0 of 0080 sets the width; other addresses of 0080, and other
  // commands, leave it at 3.
  EXPECT_EQ(state.zero_fill_width, 3);
  MakeRecordLine(Row("0080=1-4c").bytes, "0080", state);
  EXPECT_EQ(state.zero_fill_width, 3);  // other addresses leave it
  MakeRecordLine(Row("0081=0-4c").bytes, "0081", state);
  EXPECT_EQ(state.zero_fill_width, 3);
}

TEST(RecordLineTest, PrefixLinesOf0081And9183) {
  DataSetState state;
  std::string line = MakeRecordLine(Row("0081=00-c").bytes, "0081", state);
  std::string expected;
  // The first record of 0081 at address 00 is preceded by 10 one-digit and 100 two-digit "99@"
  // lines; the record at address 01 gets none.
  for (int i = 0; i < 10; ++i) expected += "99@" + std::to_string(i) + ",\n";
  for (int i = 0; i < 100; ++i) expected += (i < 10 ? "99@0" : "99@") + std::to_string(i) + ",\n";
  EXPECT_EQ(line, expected + "00@  ,");
  EXPECT_EQ(MakeRecordLine(Row("0081=01-c").bytes, "0081", state), "01@  ,");

  line = MakeRecordLine(Row("9183=01,001-000c").bytes, "9183", state);
  expected.clear();
  for (int i = 1; i <= 15; ++i)
    expected += (i < 10 ? "0" : "") + std::to_string(i) + "_000@000@,\n";
  EXPECT_EQ(line, expected + "01_001@000,");
  EXPECT_EQ(MakeRecordLine(Row("9183=01,002-000c").bytes, "9183", state), "01_002@000,");
  EXPECT_EQ(MakeRecordLine(Row("9183=02,001-000c").bytes, "9183", state), "02_001@000,");
}

TEST(RecordLineTest, SpecialNumberBlock) {
  std::string block = MakeSpecialNumberBlock(2);
  EXPECT_TRUE(block.starts_with("101@00,\n102@00,\n")) << block;
  EXPECT_TRUE(block.ends_with("831@00,\n832@00,\n999@00,\n")) << block;
  EXPECT_NE(block.find("108@00,\n165@00,\n601@00,\n"), std::string::npos);
  EXPECT_NE(block.find("616@00,\n700@00,\n701@00,\n702@00,\n720@00,\n725@00,\n730@00,\n"),
            std::string::npos);
  EXPECT_NE(block.find("732@00,\n750@00,\n761@00,\n762@00,\n771@00,\n772@00,\n781@00,\n782@00,\n"),
            std::string::npos);
  // With width 2, each of the 43 lines ends in "@00,".
  EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 43);
  // Widths 0, 5, -1 and 17 all give an empty value; the shown widths that write zeros are 1, 2 and
  // 4.
  for (int width : {0, 5, -1, '7' - '0' + 10}) {
    EXPECT_TRUE(MakeSpecialNumberBlock(width).starts_with("101@,\n")) << width;
  }
  EXPECT_TRUE(MakeSpecialNumberBlock(1).starts_with("101@0,\n"));
  EXPECT_TRUE(MakeSpecialNumberBlock(4).starts_with("101@0000,\n"));
}

}  // namespace
}  // namespace z7
