// z7 page and z7 submit as a user runs them: the real binary, its output, its messages and its
// exit status, with project files carrying a submission to the next run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli_folder_test.h"
#include "common/form_encoded.h"
#include "platform/text.h"

namespace {

using z7test::Result;

// Each test runs in a folder of its own, so a file one Run saves is there for the next Run to
// load.
class BridgeCliTest : public z7test::CliFolderTest {};

TEST_F(BridgeCliTest, SubmissionSavedAndShownInTheNextRun) {
  // --save writes the submitted value into a.z7d1, which the keys run below loads, so the value
  // crosses from one process to the next.
  Result submit = Run("submit 'cmd=0082*101-202.' --save a.z7d1");
  EXPECT_EQ(submit.status, 0) << submit.err;
  // stdout holds two lines: the mask, 0 here where the command was taken and 1 below where it was
  // not, then the check result.
  EXPECT_EQ(submit.out, "mask 0\ncheck none\n");
  Result keys = Run("keys --load a.z7d1 '*0082101#'");
  EXPECT_EQ(keys.out, "0082=101-202c\n");
  // A failed command is the mask's business; the body was decoded, so the status is 0.
  Result failed = Run("submit 'cmd=0082*101202.'");
  EXPECT_EQ(failed.status, 0);
  EXPECT_EQ(failed.out, "mask 1\ncheck none\n");
}

// The command line names each refused field on stderr, in the words of the answered page.
TEST_F(BridgeCliTest, SubmissionNamesEveryRefusedField) {
  Result submit =
      Run("submit 'h614_01_01n1=03&h614_01_01n2=77&h614_01_01n3=07&h0082_101=202' "
          "--path /hoshu/06hosyu_04m.html");
  EXPECT_EQ(submit.status, 0) << submit.err;
  EXPECT_EQ(submit.out, "mask 0\ncheck none\n");
  EXPECT_EQ(submit.err,
            "z7 submit: コマンド 614 アドレス 01-01 項目 2: 「77」 範囲外です (0-12)\n");
  // The first command is taken and the second, 999, is not: mask 1, and stderr quotes the refused
  // part from 999 on.
  Result command = Run("submit 'cmd=0082*101-202.999*1.'");
  EXPECT_EQ(command.out, "mask 1\ncheck none\n");
  EXPECT_EQ(command.err, "z7 submit: 「999*1.」: このコマンド番号はありません\n");
}

TEST_F(BridgeCliTest, SubmissionReportsTheFirstPhoneBookCheck) {
  Result submit =
      Run("submit 'm070_0007n1=0311&m070_0007n2=&m070_0007n3=&m070_0007n4=0&m070_0007n5=01"
          "&m070_0007n6=0' --path /hoshu/16tansyuku_01m.html");
  EXPECT_EQ(submit.status, 0) << submit.err;
  EXPECT_EQ(submit.out, "mask 0\ncheck use 0007\n");
}

TEST_F(BridgeCliTest, PhoneBookEntriesAreKeptOnlyFromThePhoneBookPages) {
  const std::string entry =
      "'m070_0007n1=0311&m070_0007n2=A&m070_0007n3=B&m070_0007n4=1&m070_0007n5=01"
      "&m070_0007n6=0'";
  // Without --path the entry is dropped with a message holding "dropped", and the saved file lists
  // no number 0311 for entry 7.
  Result dropped = Run("submit " + entry + " --save a.qxd3");
  EXPECT_EQ(dropped.status, 0);
  EXPECT_NE(dropped.err.find("dropped"), std::string::npos) << dropped.err;
  EXPECT_EQ(Run("phonebook list --load a.qxd3 --from 7 --count 1").out.find("0311"),
            std::string::npos);
  // Submitted as from the phone-book page, the same body is kept with nothing on stderr, and the
  // list shows the entry's fields in order.
  Result kept = Run("submit " + entry + " --path /hoshu/16tansyuku_01m.html --save b.qxd3");
  EXPECT_EQ(kept.err, "");
  EXPECT_NE(Run("phonebook list --load b.qxd3 --from 7 --count 1").out.find("0007,0311,A,B,1"),
            std::string::npos);
}

TEST_F(BridgeCliTest, PageScriptRawAndReadable) {
  Result raw = Run("page 01hosyu_01m.js --raw");
  EXPECT_EQ(raw.status, 0);
  // --raw prints the script byte for byte, CR LF and the comment markers included, with no newline
  // after the last line.
  EXPECT_EQ(raw.out, "<!--\r\narVals=[ \"0\",\"000\",\"000\",\"1\"];\r\n//-->");
  Result selector = Run("page 18layer_01m.js --query 101");
  EXPECT_EQ(selector.status, 0) << selector.err;
  // Each of these is refused alike, exit 1, empty stdout and "no script" on stderr, including a
  // known script name given --query 2.
  for (const char* arguments : {"page 01hosyu_00m.js", "page 31hosyu_01m.js",
                                "page 01hosyu_01m.js --query 2", "page nothing.js"}) {
    Result empty = Run(arguments);
    EXPECT_EQ(empty.status, 1) << arguments;
    EXPECT_EQ(empty.out, "") << arguments;
    EXPECT_NE(empty.err.find("no script"), std::string::npos) << arguments;
  }
}

std::string FormEncoded(std::string_view utf8) {
  // The form bodies carry CP932 bytes, so the UTF-8 text is converted before it is form-encoded;
  // value() assumes the conversion succeeded.
  return z7test::FormEncoded(z7::Utf8ToCp932(utf8).value());
}

// The phone-book pages posted back exactly as they were shown change no name or reading, for
// every byte a name may hold: the form's own "=", "&", "%" and "+", spaces, double-byte text.
TEST_F(BridgeCliTest, PhoneBookPagesPostedBackUnchangedKeepEveryName) {
  struct Entry {
    std::string name, reading;
  };
  // Each name or reading holds a byte the form itself uses, a space, or double-byte text, so a
  // round trip that decoded any of them wrongly would change a row.
  const Entry speed_dial[] = {{"=ABC", "ｱ=ｲ"},           {"AB=1", ""},
                              {"A&B%+ C", "ｶ&ｷ"},        {"50%+", "%41"},
                              {"山田 花子", "ﾔﾏﾀﾞ ﾊﾅｺ"}, {"a+b=c&d", "+ "}};
  std::string csv = "短縮番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G\r\n";
  std::string body;
  for (size_t n = 0; n < std::size(speed_dial); ++n) {
    const std::string entry = std::to_string(n + 1);
    csv += entry + ",031" + entry + "," + speed_dial[n].name + "," + speed_dial[n].reading +
           ",1,01,0\r\n";
    char prefix[32];
    // Entry n becomes row n+1: for n=4 the prefix is "m070_0005n" and the number 0315, the row
    // checked after the first save below.
    std::snprintf(prefix, sizeof prefix, "m070_%04zun", n + 1);
    const std::string p = prefix;
    // Only the first field goes without a leading "&".
    body += (n ? "&" : "") + p + "1=031" + entry + "&" + p +
            "2=" + FormEncoded(speed_dial[n].name) + "&" + p +
            "3=" + FormEncoded(speed_dial[n].reading) + "&" + p + "4=1&" + p + "5=01&" + p + "6=0";
  }
  Write("names.csv", z7::Utf8ToCp932(csv).value());
  const Entry extensions[] = {{"A&B=1", "ﾔ=ﾏ"}, {"%+ x", ""}, {"内線 =", "+%"}};
  std::string extension_csv = "収容位置,内線番号,内線名称,ヨミガナ\r\n";
  std::string extension_body;
  for (size_t n = 0; n < std::size(extensions); ++n) {
    // Extensions are numbered from 101: n=0 gives number 101 and prefix "m072_101n".
    const std::string number = std::to_string(101 + n);
    extension_csv +=
        number + "," + number + "," + extensions[n].name + "," + extensions[n].reading + "\r\n";
    const std::string p = "m072_" + number + "n";
    extension_body += (n ? "&" : "") + p + "1=" + number + "&" + p +
                      "2=" + FormEncoded(extensions[n].name) + "&" + p +
                      "3=" + FormEncoded(extensions[n].reading);
  }
  Write("extensions.csv", z7::Utf8ToCp932(extension_csv).value());

  // After the USER record line, which carries the time of the save.
  auto rows = [this](const std::string& name) {
    std::string bytes = Read(name);
    // Everything after the first newline, so two saves made at different times compare equal.
    return bytes.substr(bytes.find('\n') + 1);
  };
  const std::string loads = " --load names.csv --load extensions.csv";
  // The books are loaded and saved once untouched; shown.csv and shown-extensions.csv hold the
  // rows the submissions must reproduce.
  ASSERT_EQ(Run("phonebook list --count 1" + loads + " --save shown.csv" +
                " --save-extensions shown-extensions.csv")
                .status,
            0);
  ASSERT_NE(rows("shown.csv").find(z7::Utf8ToCp932("0005,0315,山田 花子").value()),
            std::string::npos);
  Result posted =
      Run("submit '" + body + "' --path /hoshu/16tansyuku_01m.html" + loads + " --save posted.csv");
  EXPECT_EQ(posted.out, "mask 0\ncheck none\n") << posted.err;
  // Posting the pages back with the same books loaded must leave every row as it was shown.
  EXPECT_EQ(rows("posted.csv"), rows("shown.csv"));
  Result posted_extensions = Run("submit '" + extension_body + "' --path /hoshu/17tel_14m.html" +
                                 loads + " --save-extensions posted-extensions.csv");
  EXPECT_EQ(posted_extensions.out, "mask 0\ncheck none\n") << posted_extensions.err;
  EXPECT_EQ(rows("posted-extensions.csv"), rows("shown-extensions.csv"));
}

}  // namespace
