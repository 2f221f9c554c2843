// The z7 command line on button settings as a user runs it: "buttons EXT", "buttons files DIR",
// .z7d2 files through --load and --save, and the button files of a reading through "dset read".
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli_folder_test.h"

namespace {

using z7test::Result;

class ButtonsCliTest : public z7test::CliFolderTest {};

// The button sections of a .z7d2 (everything after the USER record, which carries the time).
std::string ButtonSections(const std::string& file) {
  size_t at = file.find("</USER>");
  return at == std::string::npos ? "" : file.substr(at);
}

// The terminal output is UTF-8; labels are spelled here as their UTF-8 bytes.
TEST_F(ButtonsCliTest, PrintsAnExtensionsButtonsAndItsLayers) {
  Write("b.z7d2", "<root><i92>101_05@E@1@x,101_06@F@104@x</i92><i14>101_03_2@I_05@x</i14></root>");
  Result r = Run("buttons 101 --load b.z7d2");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 36);
  EXPECT_TRUE(
      r.out.starts_with("01,\xE5\xA4\x96\xE7\xB7\x9A"
                        "01,B,01\n"))
      << r.out;  // 外線01
  EXPECT_NE(
      r.out.find("\n05,<\xEF\xBE\x80\xEF\xBE\x9E\xEF\xBD\xB2\xEF\xBE\x94\xEF\xBE\x99:1>,E,1\n"),
      std::string::npos)
      << r.out;  // <ﾀﾞｲﾔﾙ:1>
  EXPECT_NE(r.out.find(":104,F,104\n"), std::string::npos) << r.out;
  r = Run("buttons 101 --layer 2 --load b.z7d2");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 16);
  // A layer button that refers to button 5 shows that button's label and keeps its own code.
  EXPECT_NE(r.out.find("\n03,<\xEF\xBE\x80"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(":1>,I,05\n"), std::string::npos) << r.out;
}

TEST_F(ButtonsCliTest, MalformedArgumentsAreNamed) {
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"buttons 199", "199 is not an extension number"},
      {"buttons x", "'x' is not a number"},
      {"buttons 101 --layer 9", "'9' is outside 1-8"},
      {"buttons files", "files takes the folder DIR"},
      {"buttons files bf --layer 2", "files takes the folder DIR and no --layer"},
      {"buttons 101 bf", "DIR is only for files"},
  };
  for (const auto& c : cases) {
    Result r = Run(c.arguments);
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_EQ(r.out, "") << c.arguments;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
  }
  EXPECT_FALSE(Exists("bf"));
}

// The files the main unit fetches, brought back as a reading brings them, give the same .z7d2.
TEST_F(ButtonsCliTest, ButtonFilesReadBackIntoTheSameProjectFile) {
  Write("b.z7d2",
        "<root><i92>101_05@E@#@x,102_07@C@932@x,103_08@Z@Z@x,104_09@G@921@x</i92>"
        "<i14>101_03_2@I_05@x,106_16_8@H_103@x</i14></root>");
  Result r = Run("keys --load b.z7d2 --save f.z7d2 '*0002#'");
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run("buttons files bf --load f.z7d2");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "bf/one-touch101.txt\nbf/nandemo101.txt\n");
  Write("rd/one-touch.txt", Read("bf/one-touch101.txt"));
  Write("rd/nandemo.txt", Read("bf/nandemo101.txt"));
  r = Run("dset read rd --save g.z7d2");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out.starts_with("applied one-touch.txt\napplied nandemo.txt\n")) << r.out;
  EXPECT_EQ(ButtonSections(Read("g.z7d2")), ButtonSections(Read("f.z7d2")));
  EXPECT_NE(Read("f.z7d2").find("\r\n103_08@Z@Z@"), std::string::npos);
}

TEST_F(ButtonsCliTest, PhoneBooksLoadBeforeButtonFilesAndRefusedButtonsAreNamed) {
  // 短縮番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G and entry 0007 for any extension.
  Write("book.csv",
        "\x92\x5A\x8F\x6B\x94\xD4\x8D\x86,\x93\x64\x98\x62\x94\xD4\x8D\x86,\x96\xBC\x91\x4F,"
        "\x83\x88\x83\x7E\x83\x4B\x83\x69,\x97\x70\x93\x72,\x92\x5A\x8F\x6B\x47,"
        "\x8A\x4F\x90\xFC\x47\n0007,0312345678,A,A,8,16,0\n");
  Write("b.z7d2", "<root><i92>101_05@1@0007@x,101_06@F@201@x,101_07@1@0008@x</i92></root>");
  Result r = Run("buttons 101 --load b.z7d2 --load book.csv");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(":0007,1,0007\n"), std::string::npos) << r.out;
  EXPECT_EQ(
      r.err,
      "z7: b.z7d2: b.z7d2 i92: \"101_06@F@201@x\" not applied (i92_101_06-F,201): F and H "
      "take extensions 101-108 only\n"
      "z7: b.z7d2: b.z7d2 i92: \"101_07@1@0008@x\" not applied (i92_101_07-1,0008): the phone "
      "book has no such entry (or its use is 0)\n");
}

// A --save that succeeds names, on stderr, each button its file cannot keep: here a speed-dial
// button whose entry the phone book no longer lets the extension have.
TEST_F(ButtonsCliTest, ASaveNamesTheButtonsItsFileCannotKeep) {
  Write("book.csv",
        "\x92\x5A\x8F\x6B\x94\xD4\x8D\x86,\x93\x64\x98\x62\x94\xD4\x8D\x86,\x96\xBC\x91\x4F,"
        "\x83\x88\x83\x7E\x83\x4B\x83\x69,\x97\x70\x93\x72,\x92\x5A\x8F\x6B\x47,"
        "\x8A\x4F\x90\xFC\x47\n0007,0312345678,A,A,8,16,0\n");
  Write("b.z7d2", "<root><i92>101_05@1@0007@x,101_06@C@123@x</i92></root>");
  Result r =
      Run("submit 'm070_0007n1=0312345678&m070_0007n2=A&m070_0007n3=A&m070_0007n4=102"
          "&m070_0007n5=16&m070_0007n6=0' --path /hoshu/16tansyuku_01m.html "
          "--load book.csv --load b.z7d2 --save out.z7d2");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Exists("out.z7d2"));
  EXPECT_EQ(r.err,
            "z7: out.z7d2: i92 101_05 \"\xE7\x9F\xAD\xE7\xB8\xAE :0007\" (C0 07): not kept in a "
            ".z7d2, loading would refuse it: the phone-book entry's use does not allow this "
            "extension; no other project file keeps it\n");  // 短縮 :0007
  EXPECT_NE(Read("out.z7d2").find("\r\n101_06@C@123@"), std::string::npos);
}

// A .z7d1 replays the programming keys: a --save names, on stderr, each button holding what the
// keys cannot enter (here a function code 1NN a .z7d2 brought), and that the .z7d2 keeps it.
TEST_F(ButtonsCliTest, ADataSettingsSaveNamesTheButtonsItsKeysCannotEnter) {
  Write("b.z7d2", "<root><i92>101_05@C@123@x,101_06@B@07@x</i92></root>");
  Result r = Run("keys --load b.z7d2 --save out.z7d1 '*00020#'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "z7: out.z7d1: 0030 101,,05 \"\xE4\xB8\x80\xE6\x99\x82\xE5\x81\x9C\xE6\xAD\xA2-VM\" "
            "(1C 23): not kept in a .z7d1, whose 0030 "
            "lines carry only what its keys enter; the .z7d2 (button-setting file) keeps it\n");
  const std::string saved = Read("out.z7d1");
  EXPECT_EQ(saved.find("\r\n101s05@"), std::string::npos);
  EXPECT_NE(saved.find("\r\n101s06@07,\r\n"), std::string::npos);

  r = Run("keys --load b.z7d2 --save out.z7d2 '*00020#'");  // the file that keeps it: no note
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

}  // namespace
