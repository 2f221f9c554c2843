/*
 * Tests for converting phone-book work files into tagged text files and back. A work file is a
 * fixed-width first record, a header line and CRLF-ended rows. SplitSpeedDialFile wraps the rows
 * in `<root>` and `<systan>`, with blank lines between rows and at most 500 rows per file.
 * SplitExtensionFile gives a single `<naisen>` file. The Convert functions rebuild a work file
 * from received or section text: the header comes first, and the mode argument decides how line
 * ends and commas are rewritten.
 */
#include "datafiles/phone_book_split.h"

#include <gtest/gtest.h>

#include <string>

#include "texts.h"

namespace z7 {
namespace {

// A 190-character first record ahead of the CRLF; the expected outputs show that none of it
// reaches the split files.
std::string UserRecord() { return "2026" + std::string(186, ' ') + "\r\n"; }

std::string SpeedDialWorkFile(int rows) {
  std::string file = UserRecord() + std::string(texts::kSpeedDialHeader) + "\r\n";
  for (int n = 0; n < rows; ++n) {
    char line[32];
    // Rows are numbered from 0000, for example n = 7 gives "0007,,,,0,01,0\r\n"; the split output
    // adds a comma to the end of each row.
    std::snprintf(line, sizeof line, "%04d,,,,0,01,0\r\n", n);
    file += line;
  }
  return file;
}

TEST(SpeedDialSplit, SmallBookMakesOneFileWithoutFinalLineEnd) {
  // The line after the rows is absent from the expected file, so only the two numbered rows are
  // carried over.
  std::string work = SpeedDialWorkFile(2) + "not a row\r\n";
  std::vector<std::string> files = SplitSpeedDialFile(work);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0],
            "<root>\n\n<systan>\n\n0000,,,,0,01,0,\n\n0001,,,,0,01,0,\n\n</systan>\n\n</root>");
}

TEST(SpeedDialSplit, FiveHundredRowsFillOneFileAndTheNextRowOpensAnother) {
  EXPECT_EQ(SplitSpeedDialFile(SpeedDialWorkFile(500)).size(), 1u);
  std::vector<std::string> files = SplitSpeedDialFile(SpeedDialWorkFile(501));
  ASSERT_EQ(files.size(), 2u);
  // A file followed by another one ends with "\n", while the last file ends right after `</root>`.
  EXPECT_TRUE(files[0].ends_with("0499,,,,0,01,0,\n\n</systan>\n\n</root>\n"));
  EXPECT_EQ(files[1], "<root>\n\n<systan>\n\n0500,,,,0,01,0,\n\n</systan>\n\n</root>");
}

TEST(SpeedDialSplit, FullBookMakesTwentyFiles) {
  std::vector<std::string> files = SplitSpeedDialFile(SpeedDialWorkFile(10000));
  // 10000 rows at 500 per file give 20 files; file 19 opens with row 19 * 500 = 9500, and the file
  // names carry that first row number.
  ASSERT_EQ(files.size(), static_cast<size_t>(kSplitFiles));
  EXPECT_TRUE(files[19].starts_with("<root>\n\n<systan>\n\n9500,"));
  EXPECT_TRUE(files[19].ends_with("9999,,,,0,01,0,\n\n</systan>\n\n</root>"));
  EXPECT_EQ(SpeedDialSplitName(0), "sys-tan0000.txt");
  EXPECT_EQ(SpeedDialSplitName(19), "sys-tan9500.txt");
}

TEST(ExtensionSplit, OneFileOneLineEndPerRowAndTheCommaMode) {
  std::string work =
      UserRecord() + std::string(texts::kExtensionHeader) + "\r\n101,101,A,B\r\n102,,,\r\n";
  // Mode 0 keeps the commas inside a row, and mode 1 writes each of them as "s"; unlike speed-dial
  // rows, extension rows are followed by a single "\n".
  EXPECT_EQ(SplitExtensionFile(work, 0),
            "<root>\n\n<naisen>\n\n101,101,A,B,\n102,,,,\n</naisen>\n\n</root>\n");
  EXPECT_EQ(SplitExtensionFile(work, 1),
            "<root>\n\n<naisen>\n\n101s101sAsB,\n102sss,\n</naisen>\n\n</root>\n");
}

TEST(ReceivedConversion, SpeedDialModes) {
  std::string header = std::string(texts::kSpeedDialHeader) + "\r\n";
  struct Case {
    std::string received;
    int mode;
    std::string rows;
  } cases[] = {
      // Rows ending ",\r", the last one "\r</systan>": every row gets ",\r\n".
      {"<root>\n\n  <systan>\n0000,1,,,1,01,0,\r0001,,,,0,01,0\r</systan>", 1,
       "0000,1,,,1,01,0,\r\n0001,,,,0,01,0,\r\n"},
      // Rows already ending ",\r\n" and others ",\n": the ",\n" ones follow.
      {"<systan>\n0000,,,,0,01,0,\r\n0001,,,,0,01,0,\n", 1,
       "0000,,,,0,01,0,\r\n0001,,,,0,01,0,\r\n"},
      {"<root>\n\n<systan>\n\n0000,,,,0,01,0,\n\n</systan>\n\n</root>", 0,
       "\n0000,,,,0,01,0,\r\n</systan>\r\n</root>"},
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    // Every converted result is the header line, then the rows, then one more CRLF, so empty
    // received text gives only the header and that CRLF.
    EXPECT_EQ(ConvertReceivedSpeedDial(c.received, c.mode), header + c.rows + "\r\n") << c.received;
  }
}

TEST(ReceivedConversion, ExtensionModes) {
  std::string header = std::string(texts::kExtensionHeader) + "\r\n";
  EXPECT_EQ(ConvertReceivedExtensions("<naisen>\n101,101,A,B,\n", 1),
            header + "101,101,A,B,\r\n\r\n");
  EXPECT_EQ(ConvertReceivedExtensions("<naisen>\n\n101,101,A,B,\n\n", 0),
            header + "\n101,101,A,B,\r\n\r\n");
}

TEST(SectionConversion, ModesOfBothBooks) {
  std::string speed = std::string(texts::kSpeedDialHeader) + "\r\n";
  std::string extension = std::string(texts::kExtensionHeader) + "\r\n";
  EXPECT_EQ(ConvertSectionSpeedDial("0000,a,\n0001,b,\n", 1), speed + "0000,a,\r\n0001,b,\r\n\r\n");
  // In mode 0, each ",\n\n" becomes CRLF and no extra CRLF is added at the end; in mode 1, each
  // ",\n" becomes ",\r\n" and one more CRLF follows.
  EXPECT_EQ(ConvertSectionSpeedDial("0000,a,\n\n0001,b", 0), speed + "0000,a\r\n0001,b\r\n");
  EXPECT_EQ(ConvertSectionExtensions("101,1,,,\n", 1), extension + "101,1,,,\r\n\r\n");
  EXPECT_EQ(ConvertSectionExtensions("101,1,,,\n\n", 0), extension + "101,1,,,\r\n\r\n");
}

}  // namespace
}  // namespace z7
