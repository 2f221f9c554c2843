/*
 * Checks the speed-dial and extension phone book text files. Covered are reading CSV work files,
 * with or without a leading USER record, into the tool state, and the notes that name each
 * skipped, altered or replaced cell by line number. Also covered are exporting the books to
 * staging lines, writing work files, and round trips through the project container and through
 * files on disk. The fixture initialises system data; LoadCsv calls ReadWorkFile, and Lines
 * exports the chosen book before reading its staging lines, because StagingLines only returns what
 * an export has filled.
 */
#include "datafiles/phone_book_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/phone_book_files.h"
#include "app/phone_book_project.h"
#include "app/tool_state.h"
#include "common/temporary_folder.h"
#include "datafiles/phone_book_entry.h"
#include "datafiles/phone_book_split.h"
#include "engine/system_initialise.h"
#include "platform/text.h"
#include "texts.h"

namespace z7 {
namespace {

// Literals are UTF-8, while the files and entries hold CP932 bytes.
std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8).value(); }

// A USER record as the writers make it: 190 bytes and CR LF, with a memo holding CR LF.
std::string TestUserRecord() {
  std::string record = "202612150610," + std::string(24, ' ');
  std::string name = Sjis("山田商事");
  // The name overwrites blanks starting after the first 13 bytes, the leading field and its comma.
  record.replace(13, name.size(), name);
  record += "," + std::string(24, ' ') + "," + std::string(16 + 6, ' ') + "  ," +
            std::string(24, ' ') + ",";
  std::string memo = Sjis("一行目") + "\r\n" + Sjis("二行目&<>");
  // The memo, with its inner CR LF, is padded to 72 bytes so the record stays fixed-width.
  record += memo + std::string(72 - memo.size(), ' ') + ",    ";
  EXPECT_EQ(record.size(), 190u);
  return record + "\r\n";
}

// Builds a file from the header and rows, each followed by end; CR LF is the default, and some
// tests pass other endings.
std::string SpeedDialCsv(const std::vector<std::string>& rows, std::string_view end = "\r\n") {
  std::string file = std::string(texts::kSpeedDialHeader) + std::string(end);
  for (const std::string& row : rows) file += row + std::string(end);
  return file;
}

class PhoneBookFileTest : public ::testing::Test {
 protected:
  void SetUp() override { SystemInitialise(state.data()); }

  SpeedDialText Entry(int index) {
    return ReadSpeedDialEntry(state.data().phone_book + index * kPhoneBookEntrySize);
  }
  PhoneBookLoad LoadCsv(std::string_view bytes, PhoneBookKind kind = PhoneBookKind::kSpeedDial) {
    return ReadWorkFile(state, kind, bytes, false);
  }
  // Export must run before StagingLines, since the staging rows are filled by the export.
  std::vector<std::string> Lines(PhoneBookKind kind) {
    if (kind == PhoneBookKind::kSpeedDial) {
      ExportSpeedDial(state.data());
    } else {
      ExportExtensions(state.engine());
    }
    return StagingLines(state.data(), kind);
  }

  ToolState state;
};

// Use and group values outside the rules are replaced. For example, use 9, 0, 05 and 100 all
// become 1; group 31 becomes 01; one-digit group 5 becomes 05; and trunk 12 becomes 0. A personal
// use such as 101 forces group 01 and trunk 0.
TEST_F(PhoneBookFileTest, UserCsvRowBecomesEntryWithTheUseAndGroupRules) {
  struct Case {
    std::string use, group, trunk;
    std::string stored_use, stored_group;
    char stored_trunk;
  } cases[] = {
      {"1", "05", "1", "1", "05", '1'},     {"1", "31", "1", "1", "01", '1'},
      {"9", "05", "1", "1", "05", '1'},     {"0", "05", "1", "1", "05", '1'},
      {"05", "05", "1", "1", "05", '1'},    {"100", "5", "1", "1", "05", '1'},
      {"8", "16", "12", "8", "16", '0'},    {"3", "x", "", "3", "01", '0'},
      {"101", "07", "3", "101", "01", '0'},  // a personal entry: group 01, trunk 0
  };
  for (const Case& c : cases) {
    std::string row = "1,0312345678," + Sjis("山田") + "," + Sjis("ﾔﾏﾀﾞ") + "," + c.use + "," +
                      c.group + "," + c.trunk;
    // The leading row for entry 0 makes stored count 2 for every case.
    PhoneBookLoad load = LoadCsv(SpeedDialCsv({"0,,,,0,01,0", row}));
    // Each value stored otherwise than given is named (an empty cell takes its default).
    int changed = (c.use != c.stored_use) +
                  (c.group != c.stored_group && "0" + c.group != c.stored_group) +
                  (!c.trunk.empty() && c.trunk != std::string(1, c.stored_trunk));
    EXPECT_EQ(load.changed, changed) << c.use << "," << c.group << "," << c.trunk;
    EXPECT_EQ(load.notes.size(), static_cast<size_t>(changed));
    EXPECT_EQ(load.stored, 2);
    SpeedDialText entry = Entry(1);
    EXPECT_EQ(entry.number, "0312345678");
    EXPECT_EQ(entry.name, Sjis("山田"));
    EXPECT_EQ(entry.reading, Sjis("ﾔﾏﾀﾞ"));
    EXPECT_EQ(entry.use, c.stored_use) << row;
    EXPECT_EQ(entry.group, c.stored_group) << row;
    EXPECT_EQ(entry.trunk, c.stored_trunk) << row;
  }
  // Entry 1 now holds the last case, and the export writes its index as four digits.
  EXPECT_EQ(Lines(PhoneBookKind::kSpeedDial)[1],
            "0001,0312345678," + Sjis("山田") + "," + Sjis("ﾔﾏﾀﾞ") + ",101,01,0");
}

TEST_F(PhoneBookFileTest, EmptyEntryClearsUseGroupAndTrunk) {
  // The second row has no number, name or reading, so its use, group and trunk are not kept; they
  // export as 0, 01 and 0.
  LoadCsv(SpeedDialCsv({"5,0311,a,b,2,04,3"}));
  LoadCsv(SpeedDialCsv({"5,,,,7,09,4"}));
  EXPECT_EQ(Lines(PhoneBookKind::kSpeedDial)[5], "0005,,,,0,01,0");
}

TEST_F(PhoneBookFileTest, EmptyBookWritesTenThousandDefaultLines) {
  // MakeWorkFile puts the USER record first, then the header, then one line for every index, empty
  // or not.
  std::string file = MakeWorkFile(state, PhoneBookKind::kSpeedDial, TestUserRecord());
  EXPECT_TRUE(file.starts_with(TestUserRecord() + std::string(texts::kSpeedDialHeader) + "\r\n"));
  std::vector<std::string> lines = Lines(PhoneBookKind::kSpeedDial);
  ASSERT_EQ(lines.size(), 10000u);
  EXPECT_EQ(lines[0], "0000,,,,0,01,0");
  EXPECT_EQ(lines[9999], "9999,,,,0,01,0");
  EXPECT_TRUE(file.ends_with("9999,,,,0,01,0\r\n"));
}

// The save writes each line in the same pass as its staging row: the file must hold exactly the
// lines the rows give, at the longest fields, for raw entries no reader would store (an empty
// group, a trunk value above 6) and past the compact layout's capacity.
TEST_F(PhoneBookFileTest, WorkFileLinesAreTheLinesOfTheStagingRows) {
  // The first row uses the longest number, name and reading; the second row's name is cut to fit.
  LoadCsv(SpeedDialCsv({"0," + std::string(24, '#') + "," + std::string(20, 'N') + "," +
                            std::string(20, 'r') + ",101,01,0",
                        "1,0311," + Sjis("高橋一二三四五六七八") + ",ﾀｶﾊｼ,8,30,6"}));
  uint8_t* raw = state.data().phone_book + 2 * kPhoneBookEntrySize;
  std::memcpy(raw + kEntryNameOffset, "raw", 3);
  std::memcpy(raw + kEntryUseOffset, "7", 1);
  raw[kEntryTrunkOffset] = 9;
  for (bool compact : {false, true}) {
    if (compact) state.data().system_size = 2;
    std::string file = MakeWorkFile(state, PhoneBookKind::kSpeedDial, TestUserRecord());
    std::string expected = TestUserRecord() + std::string(texts::kSpeedDialHeader) + "\r\n";
    std::vector<std::string> lines = StagingLines(state.data(), PhoneBookKind::kSpeedDial);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kSpeedDialEntries));
    for (const std::string& line : lines) expected += line + "\r\n";
    EXPECT_EQ(file, expected) << "compact " << compact;
    EXPECT_EQ(lines[0], "0000," + std::string(24, '#') + "," + std::string(20, 'N') + "," +
                            std::string(20, 'r') + ",101,01,0");
    EXPECT_EQ(lines[2], "0002,,raw,,7,01,0");
    EXPECT_EQ(lines[9999], "9999,,,,0,01,0");
  }
}

TEST_F(PhoneBookFileTest, CompactLayoutExportsTheDirectoryOverlapEmpty) {
  state.data().system_size = 2;
  LoadCsv(SpeedDialCsv({"989,0311,a,,1,01,0"}));
  // Index 995 lies past the 990 entries of the compact layout, so the bytes filled with '7' there
  // are not exported; the line reads as empty.
  std::memset(state.data().phone_book + 995 * kPhoneBookEntrySize, '7', kPhoneBookEntrySize);
  std::vector<std::string> lines = Lines(PhoneBookKind::kSpeedDial);
  EXPECT_EQ(lines[989], "0989,0311,a,,1,01,0");
  EXPECT_EQ(lines[995], "0995,,,,0,01,0");
  // Index 990 is one past the compact layout's last entry, so the line is skipped with a note.
  PhoneBookLoad load = LoadCsv(SpeedDialCsv({"990,0311,a,,1,01,0"}));
  ASSERT_EQ(load.notes.size(), 1u);
  EXPECT_EQ(load.notes[0],
            "line 2: speed-dial number 990 is beyond the 990 entries of this phone book; line "
            "skipped");
}

TEST_F(PhoneBookFileTest, RefusedAndSkippedLinesAreNamedAndTheRestLoads) {
  std::string csv = SpeedDialCsv({
      "1,03-1234-5678,ok,,1,01,0",
      "2,03A,letters,,1,01,0",
      "3,0311,short,,1,01",
      "12345,0311,long,,1,01,0",
      "x,0311,nonumber,,1,01,0",
      "4,\"0311,never closed",
  });
  PhoneBookLoad load = LoadCsv(csv);
  std::vector<std::string> expected = {
      "line 3: telephone number '03A' holds a character other than 0-9 * # P - M; line skipped",
      "line 4: 7 fields expected, found 6; line skipped",
      "line 5: speed-dial number '12345' is not 1-4 digits; line skipped",
      "line 6: speed-dial number 'x' is not 1-4 digits; line skipped",
      "line 7: a quoted field is never closed",
  };
  // Only the unclosed quote produces a note without "line skipped".
  EXPECT_EQ(load.notes, expected);
  EXPECT_EQ(load.stored, 1);
  EXPECT_EQ(Entry(1).number, "03-1234-5678");
  EXPECT_EQ(Entry(2).number, "");  // refused whole: no new name over an old number
  EXPECT_EQ(Entry(2).name, "");
}

TEST_F(PhoneBookFileTest, TooLongNumberIsRefusedAndRepeatedNumberNamed) {
  // Twenty-five characters go one over the 24-character limit, and index 8 is given twice.
  PhoneBookLoad load = LoadCsv(SpeedDialCsv({
      "7," + std::string(25, '1') + ",a,,1,01,0",
      "8,1,first,,1,01,0",
      "8,2,second,,1,01,0",
  }));
  ASSERT_EQ(load.notes.size(), 2u);
  EXPECT_EQ(load.notes[0], "line 2: telephone number '" + std::string(25, '1') +
                               "' is longer than 24 characters; line skipped");
  EXPECT_EQ(load.notes[1],
            "line 4: speed-dial number 8 was already given on line 3; this line replaces it");
  // The later line for an index replaces the earlier one.
  EXPECT_EQ(Entry(8).name, "second");
}

TEST_F(PhoneBookFileTest, SpreadsheetCsvWithQuotesLfAndAnyRowOrderLoads) {
  std::string csv = "\"" + std::string(texts::kSpeedDialHeader) + "\"\n" + "\"9\",\"0120\",\"" +
                    Sjis("株式会社\"\"Ａ\"\"") + "\",\"ｶ\",\"1\",\"02\",\"1\"\n" +
                    "3,\"0422\",\"a,b\",,2,03,0\n" + "\n" + "4,1,\"two\r\nlines\",,1,01,0\n" +
                    "0,,,,0,01,0";
  PhoneBookLoad load = LoadCsv(csv);
  const std::string blanks =
      "delimiters and control characters become blanks, bytes E0-FF are "
      "left out";
  std::vector<std::string> expected = {
      "line 2: column 3 (name) '" + Sjis("株式会社\"Ａ\"") + "' is stored as '" +
          Sjis("株式会社 Ａ ") + "': " + blanks,
      "line 2: column 4 (reading) 'ｶ' is stored as '\xBD\xB6': " + blanks,  // UTF-8 bytes
      "line 3: column 3 (name) 'a,b' is stored as 'a b': a comma becomes a space",
      "line 5: column 3 (name) 'two\r\nlines' is stored as 'two  lines': delimiters and control "
      "characters become blanks, bytes E0-FF are left out",
  };
  EXPECT_EQ(load.notes, expected);
  // The blank line stores nothing, so four rows are stored.
  EXPECT_EQ(load.stored, 4);
  EXPECT_EQ(Entry(4).name, "two  lines");  // a line break would break every file written
  EXPECT_EQ(Entry(9).name, Sjis("株式会社 Ａ "));
  EXPECT_EQ(Entry(9).group, "02");
  EXPECT_EQ(Entry(3).name, "a b");
  EXPECT_EQ(Entry(3).use, "2");
}

TEST_F(PhoneBookFileTest, UserCsvNameIsCutWholeAndTheReadingDropsHighBytes) {
  std::string name = std::string(19, 'n') + Sjis("山");  // byte 19 starts a double-byte character
  // The E0 byte is left out and the quote becomes a blank, giving "ABCD E".
  std::string reading = "ABC" + std::string(1, '\xE0') + "D\"E";
  LoadCsv(SpeedDialCsv({"1,1," + name + "," + reading + ",1,01,0"}));
  // The double-byte character starting at byte 19 would cross the 20-byte name field, so it is
  // dropped.
  EXPECT_EQ(Entry(1).name, std::string(19, 'n'));
  EXPECT_EQ(Entry(1).reading, "ABCD E");
}

TEST_F(PhoneBookFileTest, KanjiReadingIsReportedAndKeepsThePreviousReading) {
  LoadCsv(SpeedDialCsv({"1,1,a,ABC,1,01,0"}));
  // A double-byte reading is refused on its own, with one note; the rest of the row is stored.
  PhoneBookLoad load = LoadCsv(SpeedDialCsv({"1,1,a," + Sjis("山田") + ",1,01,0"}));
  ASSERT_EQ(load.notes.size(), 1u);
  EXPECT_EQ(load.notes[0],
            "line 2: the reading holds double-byte characters; the entry keeps its previous "
            "reading");
  EXPECT_EQ(Entry(1).reading, "ABC");
}

TEST_F(PhoneBookFileTest, CsvWithoutUserRecordLoadsFromItsFirstByte) {
  PhoneBookLoad load = LoadCsv(SpeedDialCsv({"0,5,a,,1,01,0"}));
  // With no USER record before the header, user_record stays empty and the header is found at the
  // first byte.
  EXPECT_FALSE(load.user_record.has_value());
  EXPECT_EQ(Entry(0).number, "5");
}

TEST_F(PhoneBookFileTest, PersonalEntriesOverThirtyAreReportedAndTheIndexRebuilt) {
  std::vector<std::string> rows;
  for (int i = 0; i < 31; ++i) rows.push_back(std::to_string(i) + ",1,,,101,01,0");
  PhoneBookLoad load = LoadCsv(SpeedDialCsv(rows));
  ASSERT_EQ(load.notes.size(), 1u);
  EXPECT_EQ(load.notes[0],
            "line 32: extension 101 already owns 30 personal entries; entry 30 is left as it was; "
            "line skipped");
  // Row 0 belongs to extension 101, and its count stops at 30.
  EXPECT_EQ(state.phone_book().personal.count[0], 30);
}

TEST_F(PhoneBookFileTest, FullBookRoundTripsThroughWorkFileCsvAndQxd3) {
  std::vector<std::string> rows;
  const char* kanji[] = {"山田", "鈴木商店", "表ソ能", "高橋一二三四五六七八", "株式会社"};
  const char* kana[] = {"ﾔﾏﾀﾞ", "ｽｽﾞｷｼｮｳﾃﾝ", "ﾋｮｳｿﾉｳ", "ﾀｶﾊｼ", "ｶﾌﾞｼｷｶﾞｲｼｬ"};
  // Every value lies within the rules so that no note is raised and the export can match the rows
  // exactly. Indices have four digits, use runs 1-8, group 17 goes with use 8 and 01-09 with the
  // others, and trunk runs 0-6.
  for (int n = 0; n < kSpeedDialEntries; ++n) {
    char number[32];
    std::snprintf(number, sizeof number, "%04d,03%08d", n, n * 7);
    rows.push_back(std::string(number) + "," + Sjis(kanji[n % 5]) + "," + Sjis(kana[n % 5]) + "," +
                   std::to_string(1 + n % 8) + "," +
                   (n % 8 == 7 ? "17" : "0" + std::to_string(1 + n % 9)) + "," +
                   std::to_string(n % 7));
  }
  PhoneBookLoad load = LoadCsv(SpeedDialCsv(rows));
  ASSERT_TRUE(load.notes.empty()) << load.notes[0];
  std::string csv = MakeWorkFile(state, PhoneBookKind::kSpeedDial, TestUserRecord());
  std::vector<std::string> written = StagingLines(state.data(), PhoneBookKind::kSpeedDial);
  EXPECT_EQ(written, rows);

  // .csv -> fresh state -> .qxd3 -> fresh state -> .csv: the same bytes.
  ToolState second;
  SystemInitialise(second.data());
  // The second state reads the work file back, USER record included.
  PhoneBookLoad reread = ReadWorkFile(second, PhoneBookKind::kSpeedDial, csv, false);
  ASSERT_TRUE(reread.notes.empty()) << reread.notes[0];
  ASSERT_TRUE(reread.user_record.has_value());
  EXPECT_EQ(*reread.user_record, TestUserRecord());
  // Export with an empty USER record fills second's staging rows before StagingLines reads them.
  MakeWorkFile(second, PhoneBookKind::kSpeedDial, "");
  std::string qxd3 =
      MakePhoneBookContainer(PhoneBookKind::kSpeedDial, *reread.user_record, "20261215",
                             StagingLines(second.data(), PhoneBookKind::kSpeedDial));

  PhoneBookContainer container;
  std::string error;
  ASSERT_TRUE(ReadPhoneBookContainer(PhoneBookKind::kSpeedDial, qxd3, container, error)) << error;
  EXPECT_EQ(container.user_record, TestUserRecord());
  ToolState third;
  SystemInitialise(third.data());
  PhoneBookLoad from_project =
      ReadWorkFile(third, PhoneBookKind::kSpeedDial, container.work_text, false);
  EXPECT_TRUE(from_project.notes.empty()) << from_project.notes[0];
  // After the trip through the container and a third state, the work file matches the first one
  // byte for byte.
  EXPECT_EQ(MakeWorkFile(third, PhoneBookKind::kSpeedDial, container.user_record), csv);
}

TEST_F(PhoneBookFileTest, ExtensionBookOfAll317NumbersRoundTrips) {
  ASSERT_EQ(ExtensionBookNumbers().size(), static_cast<size_t>(kExtensionBookNumbers));
  std::string csv = std::string(texts::kExtensionHeader) + "\r\n";
  for (int number : ExtensionBookNumbers()) {
    std::string name = Sjis(number % 2 ? "営業" : "総務部長") + std::to_string(number % 10);
    csv += std::to_string(number) + ",," + name + ",ｴｲｷﾞｮｳ" + "\r\n";
  }
  csv = ReplaceAll(csv, "ｴｲｷﾞｮｳ", Sjis("ｴｲｷﾞｮｳ"));
  PhoneBookLoad load = LoadCsv(csv, PhoneBookKind::kExtensions);
  ASSERT_TRUE(load.notes.empty()) << load.notes[0];
  EXPECT_EQ(load.stored, kExtensionBookNumbers);
  std::string written = MakeWorkFile(state, PhoneBookKind::kExtensions, TestUserRecord());
  std::vector<std::string> lines = StagingLines(state.data(), PhoneBookKind::kExtensions);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kExtensionBookNumbers));
  // The number cell was empty, so each extension takes its own position as its number.
  EXPECT_EQ(lines[0], "101,101," + Sjis("営業1") + "," + Sjis("ｴｲｷﾞｮｳ"));
  EXPECT_EQ(lines[1], "102,102," + Sjis("総務部長2") + "," + Sjis("ｴｲｷﾞｮｳ"));

  ToolState second;
  SystemInitialise(second.data());
  // The book kind is recognised both with a leading USER record and from a bare header.
  EXPECT_EQ(CsvKindOf(written), PhoneBookKind::kExtensions);
  EXPECT_EQ(CsvKindOf(csv), PhoneBookKind::kExtensions);
  ReadWorkFile(second, PhoneBookKind::kExtensions, written, false);
  EXPECT_EQ(MakeWorkFile(second, PhoneBookKind::kExtensions, TestUserRecord()), written);

  std::string qxd4 =
      MakePhoneBookContainer(PhoneBookKind::kExtensions, TestUserRecord(), "20261215", lines);
  // The container holds the staging lines after its section tag, each ended by CR LF.
  EXPECT_NE(qxd4.find("<naisen>\r\n101,101,"), std::string::npos);
  PhoneBookContainer container;
  std::string error;
  ASSERT_TRUE(ReadPhoneBookContainer(PhoneBookKind::kExtensions, qxd4, container, error));
  ToolState third;
  SystemInitialise(third.data());
  PhoneBookLoad from_project =
      ReadWorkFile(third, PhoneBookKind::kExtensions, container.work_text, false);
  EXPECT_TRUE(from_project.notes.empty()) << from_project.notes[0];
  EXPECT_EQ(MakeWorkFile(third, PhoneBookKind::kExtensions, TestUserRecord()), written);
}

TEST_F(PhoneBookFileTest, ExtensionLoadReassignsNumbersThroughTheEngine) {
  // The number column gives 199 for position 101.
  std::string csv = std::string(texts::kExtensionHeader) + "\r\n101,199,A,B\r\n";
  PhoneBookLoad load = LoadCsv(csv, PhoneBookKind::kExtensions);
  EXPECT_TRUE(load.notes.empty()) << load.notes[0];
  EXPECT_EQ(Lines(PhoneBookKind::kExtensions)[0], "101,199,A,B");
  // The engine's reply for extension 101 shows the number 199, so the load also reassigns the
  // number inside the engine.
  auto line = state.engine().RunCommandString(1, "*0082101#");
  ASSERT_TRUE(line.has_value());
  EXPECT_NE(line->find("199"), std::string::npos) << *line;
}

TEST_F(PhoneBookFileTest, ExtensionCellsTakeDigitsOnly) {
  // The rows give a non-digit number, a five-digit number, a position outside the book, an empty
  // number and a row with one field.
  std::string csv = std::string(texts::kExtensionHeader) +
                    "\r\n101,*00020#,A,B\r\n102,12345,C,D\r\n170,1,E,F\r\n103,,G,H\r\n104\r\n";
  PhoneBookLoad load = LoadCsv(csv, PhoneBookKind::kExtensions);
  std::vector<std::string> expected = {
      "line 2: extension number '*00020#' is not 1-4 digits",
      "line 3: extension number '12345' is not 1-4 digits",
      "line 4: column 1 (position) '170' is not a number of the extension phone book: it must "
      "hold one of 101-160, 201-256, 301-356, 401-456, 601-616, 700-715, 720-725, 730-745, "
      "750-754, 761-765, 770-774, 781-782, 791, 821, 831-846",
      "line 6: 4 fields expected, found 1",
  };
  EXPECT_EQ(load.notes, expected);
  std::vector<std::string> lines = Lines(PhoneBookKind::kExtensions);
  // The refused rows are still exported from their positions: 101 keeps its number 101 and empty
  // texts, and 103's empty number becomes 103.
  EXPECT_EQ(lines[0], "101,101,,");
  EXPECT_EQ(lines[2], "103,103,G,H");
}

TEST_F(PhoneBookFileTest, ExtensionNamesAreCutWholeAndReadingsSingleByte) {
  std::string name = "a" + Sjis("一二三四五六");
  std::string csv =
      std::string(texts::kExtensionHeader) + "\r\n201,," + name + ",AB" + Sjis("山") + "C\"D,\r\n";
  LoadCsv(csv, PhoneBookKind::kExtensions);
  EXPECT_EQ(Lines(PhoneBookKind::kExtensions)[60], "201,201,a" + Sjis("一二三四") + ",ABC D");
}

TEST_F(PhoneBookFileTest, TransferWorkFilesRoundTripAndAMissingFolderFailsNamingTheFile) {
  LoadCsv(SpeedDialCsv({"3,0311," + Sjis("山田") + ",ABC,4,02,5"}));
  // The folder is created for this test only.
  const z7test::TemporaryFolder temporary("z7-work-");
  const std::string folder = temporary.string();
  EXPECT_TRUE(
      WritePhoneBookWorkFile(state, PhoneBookKind::kSpeedDial, folder + "/sys-tan.txt").ok());
  // Writing into a subfolder that does not exist fails, and the message names the full path.
  Status unwritten =
      WritePhoneBookWorkFile(state, PhoneBookKind::kSpeedDial, folder + "/no/sys-tan.txt");
  EXPECT_FALSE(unwritten.ok());
  EXPECT_NE(unwritten.message().find(folder + "/no/sys-tan.txt"), std::string::npos)
      << unwritten.message();
  ToolState second;
  SystemInitialise(second.data());
  EXPECT_TRUE(
      ReadPhoneBookWorkFile(second, PhoneBookKind::kSpeedDial, folder + "/sys-tan.txt").ok());
  // Reading a missing file fails with the path named and adds no notes; the entry read before is
  // kept.
  Status unread = ReadPhoneBookWorkFile(second, PhoneBookKind::kSpeedDial, folder + "/none.txt");
  EXPECT_FALSE(unread.ok());
  EXPECT_NE(unread.message().find(folder + "/none.txt"), std::string::npos) << unread.message();
  EXPECT_TRUE(second.phone_book().notes.empty());
  SpeedDialText entry = ReadSpeedDialEntry(second.data().phone_book + 3 * kPhoneBookEntrySize);
  EXPECT_EQ(entry.name, Sjis("山田"));
  EXPECT_EQ(entry.trunk, '5');
}

}  // namespace
}  // namespace z7
