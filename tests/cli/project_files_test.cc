// The z7 command line's file work as a user runs it: the real binary making data-set files and
// project files, with its output, its messages and its exit status.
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

namespace {

using z7test::Result;

// Files() with no argument lists the test's own folder, so the tests use it to check what a run
// left behind.
class ProjectFilesCliTest : public z7test::CliFolderTest {};

// With no --load, dset write writes the factory settings and prints nothing on stdout.
TEST_F(ProjectFilesCliTest, DsetWriteMakesTheThirteenFilesWithCrLfLines) {
  Result r = Run("dset write out");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Files("out"),
            (std::set<std::string>{"dset-000.txt", "dset-100.txt", "dset-251.txt", "dset-300.txt",
                                   "dset-500.txt", "dset-600.txt", "dset-700.txt", "dset-800.txt",
                                   "dset-9100.txt", "dset-9200.txt", "dset-9300.txt",
                                   "dset-9322.txt", "dset-9400.txt"}));
  // Every file must have more than two lines, and every newline must follow a carriage return, so
  // no bare LF is written. The last line is </root> with its CRLF.
  for (const std::string& name : Files("out")) {
    std::string text = Read("out/" + name);
    size_t lines = 0, crlf = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      lines += text[i] == '\n';
      // The i > 0 check keeps text[i - 1] in range. A newline as the first byte counts as a bare
      // LF and fails the check.
      crlf += text[i] == '\n' && i > 0 && text[i - 1] == '\r';
    }
    EXPECT_GT(lines, 2u) << name;
    EXPECT_EQ(crlf, lines) << name;
    EXPECT_TRUE(text.ends_with("</root>\r\n")) << name;
  }
  // The first section of dset-000.txt is h0000, holding 0.
  EXPECT_TRUE(Read("out/dset-000.txt").starts_with("<root>\r\n<h0000>\r\n0\r\n</h0000>\r\n"));
}

TEST_F(ProjectFilesCliTest, FilesThatCannotBeWrittenAreNamedAndFailTheRun) {
  // A folder where one output file should go makes that single write fail.
  std::filesystem::create_directories(folder_ / "out" / "dset-300.txt");  // in the way
  Result r = Run("dset write out");
  EXPECT_EQ(r.status, 1);
  // The message names the path and the system's error text, and the run exits 1.
  EXPECT_NE(r.err.find("not written: out/dset-300.txt: Is a directory"), std::string::npos)
      << r.err;
  // The 12 other files are written, and the folder in the way is the 13th entry.
  EXPECT_EQ(Files("out").size(), 13u);  // the others are written, no temporary file stays

  // A plain file named plain stands where the folder plain/out would have to go.
  std::ofstream(folder_ / "plain") << "x";
  r = Run("dset write plain/out");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot make the folder plain/out"), std::string::npos) << r.err;
}

TEST_F(ProjectFilesCliTest, SavedDataSettingsFileBeginsWithItsDeclarationAndEndsWithRoot) {
  Result r = Run("keys --save a.z7d1 '*00020#'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string saved = Read("a.z7d1");
  // A saved .z7d1 file starts with the Shift_JIS XML declaration on CRLF lines. It ends at </root>
  // with no final newline, unlike the data-set files.
  EXPECT_TRUE(saved.starts_with("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n"));
  EXPECT_TRUE(saved.ends_with("</root>"));
  EXPECT_NE(saved.find("<h0002>\r\n0\r\n</h0002>"), std::string::npos);

  // label 3 sets no keys, so 0002 stays 1 as in the factory state. The upper-case extension is
  // accepted and gives a file of the same size.
  r = Run("label 3 --save b.z7d1 --save c.Z7D1");  // every subcommand saves; case of extension
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read("b.z7d1").size(), Read("c.Z7D1").size());
  EXPECT_NE(Read("b.z7d1").find("<h0002>\r\n1\r\n</h0002>"), std::string::npos);
}

// Each failure exits 1 for an error met while running or 2 for a bad command line, and names its
// reason. The folder must stay empty, so no --save wrote anything.
TEST_F(ProjectFilesCliTest, FailuresSkipEverySave) {
  const struct {
    const char* arguments;
    int status;
    const char* message;
  } cases[] = {
      {"user set --phone 03-1234 --save a.z7d1", 1, "--phone: 入力値エラーです。"},
      {"user set --area-code 1234567 --save a.z7d1", 1, "area-code takes at most 6 bytes"},
      {"user set --company 'a long company name of 30 bytes' --save a.z7d1", 1,
       "company takes at most 24 bytes"},
      {"item 6 0 --save a.z7d1", 1, "nothing saved"},
      {"keys --load site.z7d2 --save a.z7d1 '*00020#'", 1, "site.z7d2 not loaded"},
      {"keys --load site.qxd3 --save a.z7d1 --save b.z7d2 '*00020#'", 1, "site.qxd3 not loaded"},
      {"keys --save a.txt '*00020#'", 2, "'a.txt' is not a project file"},
      {"keys --load '' '*00020#'", 2, "is not a project file"},
      {"user show --company x --save a.z7d1", 2, "only 'user set' takes the fields"},
      {"user list", 2, "list"},
      {"dset read out --save a.z7d1", 1, "out is not a folder"},
  };
  for (const auto& c : cases) {
    Result r = Run(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
    // A usage error (status 2) must also leave stdout empty.
    if (c.status == 2) {
      EXPECT_EQ(r.out, "") << c.arguments;
    }
    EXPECT_EQ(Files(), std::set<std::string>()) << c.arguments;
  }
}

// Files made to break the reader are refused with the reason, and nothing is saved.
TEST_F(ProjectFilesCliTest, HostileProjectFilesAreRefusedNamingWhatWasWrong) {
  std::string deep;
  for (int i = 0; i < 40000; ++i) deep += "<h0030>\n";
  for (int i = 0; i < 40000; ++i) deep += "</h0030>";
  Write("deep.z7d1", deep);
  // 100 MB that take no room: a file that begins like a project file and is far too large for one.
  for (const char* name : {"huge.z7d1", "huge.z7d2"}) {
    Write(name, "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n");
    // resize_file pads with zeros. 100u << 20 is 104857600 bytes, above the 16777216-byte limit in
    // the message, so the size alone must cause the refusal.
    std::filesystem::resize_file(folder_ / name, 100u << 20);
  }
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"keys --load deep.z7d1 --save a.z7d1 '*00020#'",
       "deep.z7d1: line 257: not a readable XML document (elements nested deeper than 256 "
       "levels)"},
      {"keys --load huge.z7d1 --save a.z7d1 '*00020#'",
       "huge.z7d1: 104857600 bytes, larger than any file of the tool (at most 16777216); not "
       "read"},
      {"keys --load huge.z7d2 --save a.z7d1 '*00020#'", "huge.z7d2: 104857600 bytes"},
  };
  // Each case exits 1, names its reason and "nothing saved", and a.z7d1 is never made.
  for (const auto& c : cases) {
    Result r = Run(c.arguments);
    EXPECT_EQ(r.status, 1) << c.arguments;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
    EXPECT_NE(r.err.find("nothing saved"), std::string::npos) << c.arguments << ": " << r.err;
    EXPECT_FALSE(Exists("a.z7d1")) << c.arguments;
  }
}

// With nothing loaded, the six fields print empty, one per line, in a fixed order.
TEST_F(ProjectFilesCliTest, UserShowPrintsTheSixFields) {
  Result r = Run("user show");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "company: \nperson: \narea-code: \nphone: \ninstalled: \nmemo: \n");
  // The '&' in the company is saved as &amp;. The phone value '*12#' is saved as given.
  r = Run("user set --company 'ＡＢ商事 & Co' --memo 'one\ntwo' --phone '*12#' --save u.z7d1");
  EXPECT_EQ(r.status, 0) << r.err;
  std::string saved = Read("u.z7d1");
  EXPECT_NE(saved.find("&amp; Co"), std::string::npos);
  EXPECT_NE(saved.find("*12#"), std::string::npos);
}

}  // namespace
