// z7 phonebook and the phone-book files on the command line, as a user runs them: the real
// binary loading and saving .csv, .qxd3 and .qxd4 files, listing entries and writing the split
// files, with its output, its messages and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "cli_folder_test.h"
#include "platform/text.h"

namespace {

// Converts UTF-8 test text to the CP932 bytes the tool's phone-book CSV files hold. The result's
// value() is taken without a check, so only text with a CP932 form is passed in here.
std::string Sjis(std::string_view utf8) { return z7::Utf8ToCp932(utf8).value(); }

const std::string kHeader = Sjis("短縮番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G");

using z7test::Result;

// Each test runs in its own folder from CliFolderTest. Write, Read and Files take names inside
// folder_, and Run starts the binary there.
class PhonebookCliTest : public z7test::CliFolderTest {};

// Each case loads its own file. A valid use and group list as written, a group outside 01-30 is
// stored as 01, and a use outside 1-8 is stored as 1. A changed value gets one stderr line naming
// the file, the line, the column and the rule. The listing is UTF-8 though the file is CP932.
TEST_F(PhonebookCliTest, UserCsvLoadsAndListsInUtf8) {
  struct Case {
    std::string use, group, listed, err;
  } cases[] = {
      {"1", "05", "0001,0312345678,山田,ﾔﾏﾀﾞ,1,05,1\n", ""},
      {"1", "31", "0001,0312345678,山田,ﾔﾏﾀﾞ,1,01,1\n",
       "z7: a.csv: line 3: column 6 (group) '31' is stored as '01': a speed-dial group is 01-30; "
       "others are 01\n"},
      {"9", "05", "0001,0312345678,山田,ﾔﾏﾀﾞ,1,05,1\n",
       "z7: a.csv: line 3: column 5 (use) '9' is stored as '1': a use is 1-8 or the extension of "
       "a personal entry; others are 1\n"},
  };
  for (const Case& c : cases) {
    Write("a.csv", kHeader + "\r\n0,,,,0,01,0\r\n" +
                       Sjis("1,0312345678,山田,ﾔﾏﾀﾞ," + c.use + "," + c.group + ",1") + "\r\n");
    // --from 1 --count 1 lists only entry 0001, so each case prints exactly one line. A changed
    // value still leaves the exit status at 0.
    Result result = Run("phonebook list --load a.csv --from 1 --count 1");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, c.listed);
  }
}

TEST_F(PhonebookCliTest, RefusedLinesAreNamedOnStderrAndTheLoadGoesOn) {
  // Lines end in bare LF here, not CRLF. Entry 2's number holds 'A', so only entry 3 should load.
  Write("a.csv", kHeader + "\n2,03A,x,,1,01,0\n3,0311,ok,,1,01,0\n");
  Result result = Run("phonebook list --load a.csv --from 2 --count 2");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "z7: a.csv: line 2: telephone number '03A' holds a character other than 0-9 * # P - "
            "M; line skipped\n");
  // Entry 2 lists in the empty form (no number, use 0, group 01, trunk group 0) because its line
  // was skipped. Entry 3 lists as written.
  EXPECT_EQ(result.out, "0002,,,,0,01,0\n0003,0311,ok,,1,01,0\n");
}

TEST_F(PhonebookCliTest, SplitOfAFullBookMakesTwentySpeedDialFilesAndTheExtensionFile) {
  std::string csv = kHeader + "\r\n";
  // Entries 0 to 9999 fill the whole speed-dial range, each with the same number.
  for (int n = 0; n < 10000; ++n) csv += std::to_string(n) + ",0311,,,1,01,0\r\n";
  Write("full.csv", csv);
  Result result = Run("phonebook split out --load full.csv");
  EXPECT_EQ(result.status, 0) << result.err;
  std::set<std::string> files = Files("out");
  // Twenty speed-dial files plus naisen101.txt. With sys-tan0000 and sys-tan9500 at the ends, each
  // file holds 500 entries: 10000 / 500 = 20.
  EXPECT_EQ(files.size(), 21u);
  EXPECT_TRUE(files.count("sys-tan0000.txt") && files.count("sys-tan9500.txt") &&
              files.count("naisen101.txt"));
  // The last file ends with entry 9999. Each entry line gains a trailing comma, and the file
  // closes with </systan> and </root> without a final newline.
  EXPECT_TRUE(Read("out/sys-tan9500.txt").ends_with("9999,0311,,,1,01,0,\n\n</systan>\n\n</root>"));
  // The extension file is written though no extension CSV was loaded; its first line puts
  // extension 101 at position 101.
  EXPECT_TRUE(Read("out/naisen101.txt").starts_with("<root>\n\n<naisen>\n\n101,101,,,\n"));
}

TEST_F(PhonebookCliTest, SavesLoadAgainAsTheSameBook) {
  // The name holds '&', '<' and '>', which the XML-based .qxd3 file cannot hold as they are.
  Write("a.csv", kHeader + "\r\n" + Sjis("7,0120,株式会社&<>,ｶﾌﾞ,2,03,4") + "\r\n");
  // An extension-book CSV with its own four-column header. Position 102 is given extension 199, a
  // name and a reading.
  Write("e.csv", Sjis("収容位置,内線番号,内線名称,ヨミガナ") + "\r\n102,199," + Sjis("受付") +
                     Sjis(",ｳｹﾂｹ\r\n"));
  // One run loads both books and saves four files. A .qxd4 name given to --save takes the
  // extension book, and a CSV needs --save-extensions to hold extensions instead of speed-dial
  // entries.
  Result saved =
      Run("phonebook list --count 1 --load a.csv --load e.csv --save b.qxd3 "
          "--save c.qxd4 --save d.csv --save-extensions f.csv");
  ASSERT_EQ(saved.status, 0) << saved.err;
  // In the .qxd3 file '&' becomes &amp;, and '<' and '>' are stored as two spaces. The name listed
  // back below is therefore '株式会社&' followed by two spaces.
  EXPECT_NE(Read("b.qxd3").find(Sjis("株式会社&amp;  ")), std::string::npos);
  // Both speed-dial saves, the CSV included, must list entry 7 back the same way.
  for (const char* file : {"b.qxd3", "d.csv"}) {
    Result listed = Run(std::string("phonebook list --from 7 --count 1 --load ") + file);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "0007,0120,株式会社&  ,ｶﾌﾞ,2,03,4\n") << file;
  }
  for (const char* file : {"c.qxd4", "f.csv"}) {
    Result listed = Run(std::string("phonebook extensions --load ") + file);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(listed.out.starts_with("101,101,,\n102,199,受付,ｳｹﾂｹ\n")) << file;
    // The extension listing has 317 lines however few extensions were loaded. The loaded position
    // 102 comes second, after position 101.
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 317) << file;
  }
  // Only the two inputs and the four outputs are left, so every save replaced its file without
  // leaving a work copy beside it.
  EXPECT_EQ(Files(), (std::set<std::string>{"a.csv", "b.qxd3", "c.qxd4", "d.csv", "e.csv",
                                            "f.csv"}));  // no work copies left behind
}

TEST_F(PhonebookCliTest, FailuresNameTheFileAndNeverFallBackToAnotherFolder) {
  // The missing folder is not created. The error names the path as given.
  Result unwritable = Run("phonebook list --count 1 --save missing/b.qxd3");
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("missing/b.qxd3 not saved"), std::string::npos) << unwritable.err;
  // Nothing appears anywhere in the test folder, so the failed save did not land in another place.
  EXPECT_EQ(Files(), std::set<std::string>{});

  // A well-formed .qxd3 skeleton with an empty systan section and no USER record, refused for that
  // lack.
  Write("nouser.qxd3", "<?xml version=\"1.0\"?>\r\n<root>\r\n<systan>\r\n</systan>\r\n</root>");
  Result no_user = Run("phonebook list --load nouser.qxd3");
  EXPECT_EQ(no_user.status, 1);
  EXPECT_NE(no_user.err.find("nouser.qxd3: no USER record"), std::string::npos) << no_user.err;

  Result missing = Run("phonebook list --load none.csv");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.csv: No such file or directory"), std::string::npos)
      << missing.err;

  // Both of these are usage errors and exit 2, unlike the file failures above, which exit 1.
  Result bad_cell = Run("phonebook list --save-extensions e.qxd4");
  EXPECT_EQ(bad_cell.status, 2);
  Result split_without_folder = Run("phonebook split");
  EXPECT_EQ(split_without_folder.status, 2);
}

// A file that cannot be a phone book, or one cut short, loads nothing and saves nothing: the
// book a --save would overwrite is kept.
TEST_F(PhonebookCliTest, FilesThatAreNotPhoneBooksAreRefusedAndNothingIsSaved) {
  // A factory book saved whole gives a real .qxd3 file of over 3000 bytes, cut short in the last
  // case.
  Run("phonebook list --count 1 --save whole.qxd3");
  const std::string whole = Read("whole.qxd3");
  ASSERT_GT(whole.size(), 3000u);
  struct Case {
    std::string name, bytes, reason;
  } cases[] = {
      {"workbook.csv", std::string("PK\x03\x04", 4) + "xl/workbook.xml", "a ZIP archive"},
      {"old.csv", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", "an old-format office document"},
      {"nul.csv", kHeader + std::string("\r\n1,0311,A\0B,,1,01,0\r\n", 23), "a NUL byte"},
      {"empty.csv", "", "the file is empty"},
      {"quote.csv", kHeader + "\r\n1,0311,\"AB", "line 2 opens a quote"},
      {"cut.qxd3", whole.substr(0, 3000), "never ends with </systan>"},
  };
  // book.qxd3 is reset to "kept" before each case. Each bad file must fail with status 1, name its
  // reason and "nothing saved", and leave book.qxd3 untouched.
  for (const Case& c : cases) {
    Write("book.qxd3", "kept");
    Write(c.name, c.bytes);
    Result result = Run("phonebook list --count 1 --load " + c.name + " --save book.qxd3");
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.name << ": " << result.err;
    EXPECT_NE(result.err.find("nothing saved"), std::string::npos) << result.err;
    EXPECT_EQ(Read("book.qxd3"), "kept") << c.name;
  }
  // A folder named like a CSV file gets its own message instead of a read error.
  std::filesystem::create_directory(folder_ / "folder.csv");
  Result folder = Run("phonebook list --load folder.csv");
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find("folder.csv: a folder, not a file"), std::string::npos) << folder.err;
}

// A CSV file saved as UTF-8 loads as the same names; a character CP932 lacks skips its line
// with the column named, and a first line that is an entry is named as the header it was taken
// for.
TEST_F(PhonebookCliTest, Utf8CsvIsConvertedAndWhatIsLeftOutIsNamed) {
  // The header is plain UTF-8 here, not CP932, so the whole file reads as UTF-8.
  const std::string header = "短縮番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G\r\n";
  // The test runs once without and once with a UTF-8 byte-order mark. Both runs must give the same
  // output and messages, so the mark never reaches the header.
  for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
    Write("u.csv", mark + header + "1,0311,山田,ﾔﾏﾀﾞ,1,01,0\r\n2,0312,\"A😀\",,1,01,0\r\n");
    Result result = Run("phonebook list --load u.csv --from 1 --count 2");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "0001,0311,山田,ﾔﾏﾀﾞ,1,01,0\n0002,,,,0,01,0\n");
    EXPECT_EQ(result.err,
              "z7: u.csv: read as UTF-8 text and converted to CP932\n"
              "z7: u.csv: line 3 column 3: the character U+1F600 has no CP932 form; line "
              "skipped\n");
  }
  // This file has no header. Its first line is still taken as the header and named as such, so
  // entry 1 lists empty while entry 2 loads.
  Write("h.csv", "1,0311,A,,1,01,0\r\n2,0312,B,,1,01,0\r\n");
  Result headless = Run("phonebook list --load h.csv --from 1 --count 2");
  EXPECT_EQ(headless.status, 0);
  EXPECT_EQ(headless.err,
            "z7: h.csv: line 1: taken as the column header, but it reads as an entry "
            "('1,0311,A,,1,01,0'); that entry is not loaded\n");
  EXPECT_EQ(headless.out, "0001,,,,0,01,0\n0002,0312,B,,1,01,0\n");
}

// Every value a load stores otherwise than the file holds it is named with its line and column,
// and the load goes on; with --strict the file is refused whole and the book is left as it was.
TEST_F(PhonebookCliTest, ValuesTheLoadChangesAreNamedAndStrictRefusesThem) {
  // Each line carries one value the load changes: a 22-byte name cut to 20, a comma in a quoted
  // name, a use, a group and a trunk group out of range.
  struct Case {
    std::string line, note;
  } cases[] = {
      {"1,0311,ABCDEFGHIJKLMNOPQRSTUV,,1,01,0",
       "column 3 (name) 'ABCDEFGHIJKLMNOPQRSTUV' is stored as 'ABCDEFGHIJKLMNOPQRST': cut to 20 "
       "bytes"},
      {"1,0311,\"A,B\",,1,01,0",
       "column 3 (name) 'A,B' is stored as 'A B': a comma becomes a space"},
      {"1,0311,x,,199,01,0", "column 5 (use) '199' is stored as '1'"},
      {"1,0311,x,,1,31,0", "column 6 (group) '31' is stored as '01'"},
      {"1,0311,x,,1,01,12", "column 7 (trunk group) '12' is stored as '0'"},
  };
  for (const Case& c : cases) {
    Write("a.csv", kHeader + "\r\n" + c.line + "\r\n");
    Result loose = Run("phonebook list --load a.csv --from 1 --count 1");
    EXPECT_EQ(loose.status, 0) << loose.err;
    EXPECT_NE(loose.err.find("z7: a.csv: line 2: " + c.note), std::string::npos) << loose.err;
    Write("book.qxd3", "kept");
    Result strict = Run("phonebook list --strict --load a.csv --from 1 --count 1 --save book.qxd3");
    EXPECT_EQ(strict.status, 1) << c.line;
    EXPECT_NE(strict.err.find("a.csv not loaded: --strict"), std::string::npos) << strict.err;
    EXPECT_EQ(Read("book.qxd3"), "kept");
  }
  // A one-digit group is the same value as its two-digit form, so --strict finds no change and
  // prints nothing.
  Write("a.csv", kHeader + "\r\n1,0311,x,,1,1,0\r\n");  // "1" is group 01 as written
  Result plain = Run("phonebook list --strict --load a.csv --from 1 --count 1");
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err, "");

  // Position 001 lies outside 101-160 and 201-256, so the message gives both allowed ranges.
  Write("e.csv", Sjis("収容位置,内線番号,内線名称,ヨミガナ") + "\r\n001,101,A,\r\n");
  Result position = Run("phonebook extensions --load e.csv");
  EXPECT_NE(position.err.find("line 2: column 1 (position) '001' is not a number of the "
                              "extension phone book: it must hold one of 101-160, 201-256"),
            std::string::npos)
      << position.err;
}

}  // namespace
