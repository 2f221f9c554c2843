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

namespace {

using z7test::Result;

class BridgeCliTest : public z7test::CliFolderTest {};

TEST_F(BridgeCliTest, SubmissionSavedAndShownInTheNextRun) {
  Result submit = Run("submit 'cmd=0082*101-202.' --save a.z7d1");
  EXPECT_EQ(submit.status, 0) << submit.err;
  EXPECT_EQ(submit.out, "mask 0\ncheck none\n");
  Result keys = Run("keys --load a.z7d1 '*0082101#'");
  EXPECT_EQ(keys.out, "0082=101-202c\n");
  // A failed command is the mask's business; the body was decoded, so the status is 0.
  Result failed = Run("submit 'cmd=0082*101202.'");
  EXPECT_EQ(failed.status, 0);
  EXPECT_EQ(failed.out, "mask 1\ncheck none\n");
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
  Result dropped = Run("submit " + entry + " --save a.qxd3");
  EXPECT_EQ(dropped.status, 0);
  EXPECT_NE(dropped.err.find("dropped"), std::string::npos) << dropped.err;
  EXPECT_EQ(Run("phonebook list --load a.qxd3 --from 7 --count 1").out.find("0311"),
            std::string::npos);
  Result kept = Run("submit " + entry + " --path /hoshu/16tansyuku_01m.html --save b.qxd3");
  EXPECT_EQ(kept.err, "");
  EXPECT_NE(Run("phonebook list --load b.qxd3 --from 7 --count 1").out.find("0007,0311,A,B,1"),
            std::string::npos);
}

TEST_F(BridgeCliTest, PageScriptRawAndReadable) {
  Result raw = Run("page 01hosyu_01m.js --raw");
  EXPECT_EQ(raw.status, 0);
  EXPECT_EQ(raw.out, "<!--\r\narVals=[ \"0\",\"000\",\"000\",\"1\"];\r\n//-->");
  Result selector = Run("page 18layer_01m.js --query 101");
  EXPECT_EQ(selector.status, 0) << selector.err;
  for (const char* arguments : {"page 01hosyu_00m.js", "page 31hosyu_01m.js",
                                "page 01hosyu_01m.js --query 2", "page nothing.js"}) {
    Result empty = Run(arguments);
    EXPECT_EQ(empty.status, 1) << arguments;
    EXPECT_EQ(empty.out, "") << arguments;
    EXPECT_NE(empty.err.find("no script"), std::string::npos) << arguments;
  }
}

}  // namespace
