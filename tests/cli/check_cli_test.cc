// z7 check as a script or an installer runs it: the report's lines and summary, the JSON array,
// and the exit statuses (0 clean or warnings only, 1 with an error, 2 for a malformed line).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cli_folder_test.h"

namespace z7test {
namespace {

// 短縮番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G: the phone-book file's header.
const std::string kHeader =
    "\x92\x5A\x8F\x6B\x94\xD4\x8D\x86,\x93\x64\x98\x62\x94\xD4\x8D\x86,\x96\xBC\x91\x4F,"
    "\x83\x88\x83\x7E\x83\x4B\x83\x69,\x97\x70\x93\x72,\x92\x5A\x8F\x6B\x47,"
    "\x8A\x4F\x90\xFC\x47\n";

// Each run's book.csv and b.z7d2 are written to the test's own folder, where z7 runs.
class CheckCliTest : public CliFolderTest {};

TEST_F(CheckCliTest, AFactoryConfigurationIsClean) {
  Result text = Run("check");
  EXPECT_EQ(text.status, 0) << text.err;
  // With nothing loaded the report holds only the summary line, and JSON gives an empty array.
  EXPECT_EQ(text.out, "0 errors, 0 warnings\n");
  Result json = Run("check --format json");
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out, "[]\n");
}

TEST_F(CheckCliTest, ErrorsAndWarningsAreListedOneALineAndAnErrorFailsTheRun) {
  // 0007 has no number and dials from two buttons; 0008 has use 8 in a general group and a trunk
  // group without lines.
  Write("book.csv", kHeader + "0007,,A,A,8,16,0\n0008,0312345678,B,B,8,03,4\n");
  Write("b.z7d2", "<root><i92>101_05@1@0007@x</i92><i14>101_03_2@1_0007@x</i14></root>");
  Result r = Run("check --load book.csv --load b.z7d2");
  // One error or more makes the exit status 1; warnings do not count toward it.
  EXPECT_EQ(r.status, 1) << r.err;
  // The same empty entry yields one error for the button and one for the layer button, 0008 yields
  // both an error and a warning, and the summary says "1 warning" in the singular.
  EXPECT_EQ(r.out,
            "error 0030 101/05 (ボタン機能の割付): 短縮番号 0007 に電話番号がありません。電話番号を"
            "登録するか、ボタンの割付を変えてください。 [book-button-empty]\n"
            "error layer 101/2/03: 短縮番号 0007 に電話番号がありません。電話番号を登録するか、"
            "ボタンの割付を変えてください。 [book-button-empty]\n"
            "error speed-dial 0008: 短縮番号 0008 は用途「8」で短縮G「03」です。用途「8」の短縮Gは"
            "「16～30」を設定してください。 [book-group-range]\n"
            "warning speed-dial 0008: 短縮番号 0008 の外線G 4 には外線が入っていません (110, 117)。"
            "外線を入れるか、外線Gを変えてください。 [book-trunk-no-line]\n"
            "3 errors, 1 warning\n");
  EXPECT_EQ(r.err, "");

  Result json = Run("check --format json --load book.csv --load b.z7d2");
  EXPECT_EQ(json.status, 1);
  const std::string first =
      "[\n  {\"level\": \"error\", \"rule\": \"book-button-empty\", \"command\": \"0030\", "
      "\"address\": \"101/05\", \"name\": \"ボタン機能の割付\", \"message\": \"短縮番号 0007 に"
      "電話番号がありません。電話番号を登録するか、ボタンの割付を変えてください。\"},\n";
  // Only the first finding is compared whole; the rest is checked by the end of the last line and
  // the count of newlines.
  EXPECT_EQ(json.out.substr(0, first.size()), first);
  EXPECT_EQ(json.out.substr(json.out.size() - 5), "\"}\n]\n");
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 6);  // [, four findings, ]
}

TEST_F(CheckCliTest, WarningsAloneAreClean) {
  Write("book.csv", kHeader + "0008,0312345678,B,B,8,16,4\n");
  Result r = Run("check --load book.csv");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "warning speed-dial 0008: 短縮番号 0008 の外線G 4 には外線が入っていません (110, 117)。"
            "外線を入れるか、外線Gを変えてください。 [book-trunk-no-line]\n"
            "0 errors, 1 warning\n");
}

TEST_F(CheckCliTest, RulesAreListedWithTheirLevelAndSettings) {
  Result r = Run("check --rules");
  EXPECT_EQ(r.status, 0) << r.err;
  // Only the first line of --rules is compared whole: the rule name, its level, the commands it
  // looks at in parentheses, then a description.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
            "book-button-empty error (0030 speed-dial): a button or layer button dials a "
            "phone-book entry that holds no telephone number\n");
  EXPECT_NE(r.out.find("\nlan-terminal-outside warning (9600): "), std::string::npos) << r.out;
}

TEST_F(CheckCliTest, AMalformedCommandLineOrAFileThatWillNotLoadIsNamed) {
  Result format = Run("check --format xml");
  // A malformed command line exits 2 with nothing on stdout.
  EXPECT_EQ(format.status, 2);
  EXPECT_EQ(format.out, "");
  EXPECT_NE(format.err.find("--format: xml not in {text,json}"), std::string::npos) << format.err;
  Result extra = Run("check 0030");
  EXPECT_EQ(extra.status, 2);
  EXPECT_NE(extra.err.find("0030"), std::string::npos) << extra.err;
  Result missing = Run("check --load gone.z7d1");
  // A file that will not load is not a malformed line: status 1, empty stdout, the file named on
  // stderr.
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("gone.z7d1"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace z7test
