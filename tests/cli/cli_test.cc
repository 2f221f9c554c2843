// The z7 command line as a user runs it: the real binary, its output and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Result {
  std::string out;
  int status;
};

Result RunZ7(const std::string& arguments) {
  std::string command = std::string(Z7_BINARY) + " " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  Result result{"", -1};
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(CliTest, CommandsPrintWhatTheUserExpects) {
  const struct {
    const char* arguments;
    const char* out;
    int status;
  } cases[] = {
      {"keys '*9480#'", "--P\n", 0},
      {"keys '*9' '<BS>' '*0007' '00#'", "9   =\n   =\n0007=\n0007=ｸﾘｱ Y:1/N:0\n", 0},
      {"keys --terminal 253 '*0023'", "0023=\n", 0},
      {"keys '*0030101#01710#' '*0030101#01#'", "0030=101,,01-710P\n0030=101,,01-710c\n", 0},
      {"keys '*0002#' '*00022#'", "0002=1c\n--P\n", 0},
      {"label 3 --lang en", "CO 03\n", 0},
      {"label 3", "(使用不可)\n", 0},
      {"label 999 --lang it", "NULLO\n", 0},
      {"label 710", "お待たせ00\n", 0},
      {"label 771", "", 1},
      {"--version", "1.1.0.2\n", 0},
      {"item 35 3", "1\n", 0},
      {"item 54 105", "7\n", 0},
      {"item 14 5", "0000000000000000\n", 0},
      {"item 73 1 1 --keys '*6190101112#'", "120000000000000000000000\n", 0},
      {"item 29 0 --keys '*60101' --keys '05#'", "5\n", 0},
      {"item 29 1 --keys '*6010105#'", "7\n", 0},
      // No value: one empty line, so that a pipe still sees one line, and status 1.
      {"item 6 0", "\n", 1},
      {"item 19 1", "\n", 1},
      {"item 74 0", "\n", 1},
      {"item 35 8", "\n", 1},
  };
  for (const auto& c : cases) {
    Result r = RunZ7(c.arguments);
    EXPECT_EQ(r.out, c.out) << c.arguments;
    EXPECT_EQ(r.status, c.status) << c.arguments;
  }
}

TEST(CliTest, MalformedArgumentsExitWith2) {
  for (const char* arguments :
       {"", "keys", "keys --terminal 0 '*'", "keys --terminal 254 '*'", "keys --terminal x '*'",
        "label", "label abc", "label 3 --lang fr", "frobnicate", "item", "item 35", "item x 1",
        "item 35 y", "item 35 -1", "item 35 1 2 3 4 5", "item 35 3 --keys"}) {
    EXPECT_EQ(RunZ7(arguments).status, 2) << arguments;
  }
}

TEST(CliTest, HelpNamesTheSubcommands) {
  Result r = RunZ7("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("keys"), std::string::npos);
  EXPECT_NE(r.out.find("label"), std::string::npos);
  EXPECT_NE(r.out.find("item"), std::string::npos);
}

}  // namespace
