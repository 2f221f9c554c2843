// The z7 command line reading files back as a user runs it: --load of a .z7d1 file, "dset read"
// of a folder, "diff" of two configurations, with their output, messages and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli_folder_test.h"
#include "platform/text.h"

namespace {

using z7test::Result;

// Each test runs in a folder of its own, so files saved by one step can be loaded by the next.
class ReadingFilesCliTest : public z7test::CliFolderTest {};

// 0002 is saved as 0 and 0082 101 as 199. A key without a value, such as '*0002#', reads the
// loaded value back.
TEST_F(ReadingFilesCliTest, SavedSettingsLoadBackAndSurviveTheDataSetFiles) {
  Result r = Run("keys --save a.z7d1 '*00020#' '*0082101199#'");
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run("keys --load a.z7d1 '*0002#' '*0082101#'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0002=0c\n0082=101-199c\n");
  EXPECT_EQ(r.err, "");

  // The settings go out to a data-set folder and are read back into b.z7d1. The diff below then
  // shows that nothing was lost.
  r = Run("dset write --load a.z7d1 o1");
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run("dset read --save b.z7d1 o1");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Files are applied in a fixed order, not by name: dset-300 comes after dset-800, and the 9xxx
  // files come last.
  EXPECT_EQ(r.out,
            "applied dset-000.txt\napplied dset-100.txt\napplied dset-251.txt\n"
            "applied dset-500.txt\napplied dset-600.txt\napplied dset-700.txt\n"
            "applied dset-800.txt\napplied dset-300.txt\napplied dset-9100.txt\n"
            "applied dset-9200.txt\napplied dset-9300.txt\napplied dset-9322.txt\n"
            "applied dset-9400.txt\n");

  // diff prints nothing and exits 0 when the sides match. With differences it exits 1 and prints
  // one "setting (name): left -> right" line each.
  r = Run("diff a.z7d1 b.z7d1");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  r = Run("diff factory a.z7d1");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "0002 (システムのオン/オフ): 1 -> 0\n0082 101 (内線番号): 101 -> 199\n");
  // A data-set folder can be a side of diff too. Swapping the sides swaps each arrow.
  r = Run("diff o1 factory");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "0002 (システムのオン/オフ): 0 -> 1\n0082 101 (内線番号): 199 -> 101\n");
}

TEST_F(ReadingFilesCliTest, FindGivesTheSettingsThatMatchEveryWordWithTheirNames) {
  // The saved file gives 0082 101 the value 199, which the =199 and =101 searches below are
  // checked against.
  ASSERT_EQ(Run("keys --save a.z7d1 '*0082101199#'").status, 0);
  struct Case {
    const char* arguments;
    const char* out;  // "" with status 1 and a message naming the words
  };
  const Case cases[] = {
      {"find --load a.z7d1 =199", "0082 101 (内線番号): 199\n"},
      {"find --load a.z7d1 0082 101", "0082 101 (内線番号): 199\n"},
      {"find 0082 101", "0082 101 (内線番号): 101\n"},  // the factory state without --load
      {"find 0070 日付", "0070 2 (日付): 00,00,00\n"},  // what the files carry of 0070
      {"find --load a.z7d1 0082 =101", ""},
      {"find 存在しない名前", ""},
      {"find --names 日付",
       "0070  日付 (年, 月, 日)\n9311  日付 (年, 月, 日)\n9637  日付 (年, 月, 日)\n"},
      {"find --names 0082", "0082  内線番号\n"},
      {"find --names 120 内線", "120   内線グループ\n"},
      {"find --names 0004", ""},  // no such command
  };
  // Every case expects either exact output with status 0 or empty output with status 1 and a
  // message.
  for (const Case& c : cases) {
    Result r = Run(c.arguments);
    EXPECT_EQ(r.out, c.out) << c.arguments;
    // *c.out tests only the first character, so an empty expected string means status 1.
    EXPECT_EQ(r.status, *c.out ? 0 : 1) << c.arguments << ": " << r.err;
    if (!*c.out) {
      EXPECT_NE(r.err.find("z7 find: nothing matches '"), std::string::npos) << r.err;
    }
  }
  // One word can match many settings. Only the presence of 0082 101 in the list is checked.
  Result every = Run("find 内線番号");
  EXPECT_EQ(every.status, 0);
  EXPECT_NE(every.out.find("0082 101 (内線番号): 101\n"), std::string::npos);
  EXPECT_EQ(Run("find").status, 2);  // a word is required
}

TEST_F(ReadingFilesCliTest, DsetReadSaysWhatItAppliedAndSkippedAndNamesWhatItRefused) {
  // The value "0,1*0007" is split: 0 is applied, and the piece holding '*' is refused on stderr.
  // one-touch.txt is applied as well, though it is not a dset-NNN name.
  Write("in/dset-000.txt", "<root>\r\n<h0002>\r\n0,1*0007\r\n</h0002>\r\n</root>\r\n");
  Write("in/one-touch.txt", "<root>\r\n<i92>\r\n</i92>\r\n</root>\r\n");
  Result r = Run("dset read in --save a.z7d1");
  EXPECT_EQ(r.status, 0) << r.err;
  // Each expected data-set file that is absent is reported as skipped. Skipping and refusing a
  // piece do not fail the run, which exits 0.
  EXPECT_EQ(r.out,
            "applied dset-000.txt\n"
            "applied one-touch.txt\n"
            "skipped dset-100.txt (not in the folder)\nskipped dset-200.txt (not in the folder)\n"
            "skipped dset-500.txt (not in the folder)\nskipped dset-600.txt (not in the folder)\n"
            "skipped dset-700.txt (not in the folder)\nskipped dset-800.txt (not in the folder)\n"
            "skipped dset-300.txt (not in the folder)\n"
            "skipped dset-9000.txt (not in the folder)\n");
  EXPECT_EQ(r.err, "z7 dset: dset-000.txt h0002: \"1*0007\" not run: it holds \"*\" or \"#\"\n");
  // Only the 0 from h0002 reached the saved settings.
  EXPECT_EQ(Run("diff factory a.z7d1").out, "0002 (システムのオン/オフ): 1 -> 0\n");
}

TEST_F(ReadingFilesCliTest, AFileThatDoesNotParseAppliesNothingAndSavesNothing) {
  // dset-000.txt is valid, but dset-100.txt breaks off inside a closing tag. The message says
  // nothing was applied, and no file is saved.
  Write("in/dset-000.txt", "<root>\r\n<h0002>\r\n0\r\n</h0002>\r\n</root>\r\n");
  Write("in/dset-100.txt", "<root>\r\n<h100>\r\n01s@1,\r\n</h10");
  Result r = Run("dset read in --save a.z7d1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("dset-100.txt"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nothing was applied"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nothing saved"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists("a.z7d1"));

  // The folder does not exist yet here. Once it exists but is empty, the run still fails, with its
  // own message.
  r = Run("dset read empty");
  EXPECT_EQ(r.status, 1);
  std::filesystem::create_directories(folder_ / "empty");
  r = Run("dset read empty");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no data-set file in empty"), std::string::npos) << r.err;
}

TEST_F(ReadingFilesCliTest, ATruncatedZ7d1AppliesNothing) {
  ASSERT_EQ(Run("keys --save a.z7d1 '*00020#'").status, 0);
  std::string whole = Read("a.z7d1");
  // The last 40 bytes are cut off. The load fails with the tool's own error text, prints nothing
  // on stdout and saves nothing.
  Write("cut.z7d1", whole.substr(0, whole.size() - 40));
  Result r = Run("keys --load cut.z7d1 --save b.z7d1 '*0002#'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cut.z7d1 not loaded: ファイルデータ取得エラー発生"), std::string::npos)
      << r.err;
  EXPECT_FALSE(Exists("b.z7d1"));

  // In diff a side that cannot be loaded is a usage failure with status 2, and so is a name that
  // is neither a file nor factory.
  r = Run("diff cut.z7d1 factory");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cut.z7d1 not loaded"), std::string::npos) << r.err;
  r = Run("diff factory nowhere");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("neither a project file (.z7d1, "), std::string::npos) << r.err;
}

// Phone books and button settings are compared field by field and line by line, in what either
// side carries; the data settings of a phone-book file are not compared.
TEST_F(ReadingFilesCliTest, DiffComparesPhoneBooksAndButtonsToo) {
  // The two books differ only in entry 42's name, reading and use.
  Write("a.csv", z7::Utf8ToCp932("短縮番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G\r\n"
                                 "42,0311,A,,1,01,0\r\n")
                     .value());
  Write("b.csv", z7::Utf8ToCp932("短縮番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G\r\n"
                                 "42,0311,B,ﾋﾞｰ,2,01,0\r\n")
                     .value());
  // a.csv is turned into a.qxd3, so the diff below compares across two formats.
  ASSERT_EQ(Run("phonebook list --count 1 --load a.csv --save a.qxd3").status, 0);
  Result books = Run("diff a.qxd3 b.csv");
  EXPECT_EQ(books.status, 1) << books.err;
  EXPECT_EQ(books.out,
            "speed-dial 0042 name: 'A' -> 'B'\nspeed-dial 0042 reading: '' -> 'ﾋﾞｰ'\n"
            "speed-dial 0042 use: '1' -> '2'\n");
  // The CSV and the .qxd3 saved from it compare equal, so the data settings the .qxd3 file also
  // holds are not compared.
  EXPECT_EQ(Run("diff a.csv a.qxd3").status, 0);

  // The button fields for 101/04 are posted URL-encoded to the button page's path, as that page's
  // form would send them.
  ASSERT_EQ(Run("submit 'i92_101_04n1=x&i92_101_04n2=E&i92_101_04n3=-%20%20' --path "
                "/hoshu/19button_01m.html --save b.z7d2")
                .status,
            0);
  Result buttons = Run("diff factory b.z7d2");
  EXPECT_EQ(buttons.status, 1) << buttons.err;
  EXPECT_EQ(buttons.out, "button 101/04: 'B@00@機能なし' -> 'E@-@<短縮/電話帳>'\n");
}

TEST_F(ReadingFilesCliTest, FactorySavedLoadedAndSavedAgainDiffersOnlyInItsTimeStamps) {
  ASSERT_EQ(Run("label 3 --save f1.z7d1").status, 0);
  Result r = Run("label 3 --load f1.z7d1 --save f2.z7d1");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string first = Read("f1.z7d1"), second = Read("f2.z7d1");
  // Equal sizes keep every byte at the same offset, so the bytes can be compared one for one.
  ASSERT_EQ(first.size(), second.size());
  // The CHECK date and the USER record's time stamp are the only bytes that may differ.
  size_t check = first.find("<CHECK>\r\n") + 9, user = first.find("<USER>\r\n") + 8;
  // check points just past "<CHECK>\r\n" (7 + 2 = 9 bytes) and user just past "<USER>\r\n" (6 + 2
  // = 8 bytes). The 8 and 12 bytes starting there are skipped, and every other byte must match.
  // ASSERT stops at the first mismatch.
  for (size_t i = 0; i < first.size(); ++i) {
    bool stamp = (i >= check && i < check + 8) || (i >= user && i < user + 12);
    if (!stamp) {
      ASSERT_EQ(first[i], second[i]) << "byte " << i;
    }
  }
}

}  // namespace

namespace {

// What a file quotes reaches the terminal with its control bytes made visible, so that a file
// cannot retitle, clear or ring the installer's terminal; its kanji stay readable.
TEST_F(ReadingFilesCliTest, ControlBytesQuotedFromFilesAreShownVisiblyOnStderr) {
  const std::string hostile = "\x1b]0;owned\x07\x1b[2J";
  // shown is hostile with each control byte written as a backslash, 'x' and two hex digits, the
  // form every message must use.
  const std::string shown = "\\x1b]0;owned\\x07\\x1b[2J";
  ASSERT_EQ(Run("keys --save a.z7d1 '*00020#'").status, 0);
  std::string project = Read("a.z7d1");
  size_t value = project.find("<h0002>\r\n0\r\n");
  ASSERT_NE(value, std::string::npos);
  // The 12 bytes "<h0002>\r\n0\r\n" (7 + 2 + 1 + 2) are replaced, so h0002's value becomes the
  // control bytes plus '*'. The value is then refused and quoted.
  project.replace(value, 12, "<h0002>\r\n" + hostile + "*\r\n");
  Write("hostile.z7d1", project);
  // The same bytes, followed by '#', go into a data-set file, where they are refused and quoted
  // the same way.
  Write("in/dset-000.txt", "<root>\r\n<h0002>\r\n" + hostile + "#\r\n</h0002>\r\n</root>\r\n");
  // The header (短縮番号,...) and an entry whose number holds the bytes.
  Write("book.csv", "\x92\x5A\x8F\x6B\x94\xD4\x8D\x86,tel,name,kana,use,g,l\r\n2,03" + hostile +
                        ",\x8E\x52\x93\x63,,1,01,0\r\n");
  const struct {
    const char* arguments;
    const char* quoted;  // what the message says before the value
  } cases[] = {
      {"keys --load hostile.z7d1 '*0002#'", "hostile.z7d1 h0002: \""},
      {"dset read in", "dset-000.txt h0002: \""},
      {"phonebook list --load book.csv --from 2 --count 1", "telephone number '03"},
  };
  for (const auto& c : cases) {
    Result r = Run(c.arguments);
    EXPECT_NE(r.err.find(std::string(c.quoted) + shown), std::string::npos)
        << c.arguments << ": " << r.err;
    // Apart from newlines, every stderr byte must be 0x20 or above and not 0x7F. CP932 kanji bytes
    // pass, and any other control byte fails.
    for (char byte : r.err) {
      unsigned char code = static_cast<unsigned char>(byte);
      EXPECT_TRUE(code == '\n' || (code >= 0x20 && code != 0x7F))
          << c.arguments << ": raw byte " << int{code} << " on stderr";
    }
  }
}

}  // namespace
