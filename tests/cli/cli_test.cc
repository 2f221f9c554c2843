// The z7 command line as a user runs it: the real binary, its stdout, its stderr and its exit
// status, with standard input from a file when a case gives one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/temporary_folder.h"

namespace {

using z7test::TemporaryFolder;

// Same shape as the folder fixture's Result; status is -1 when z7 did not exit normally or the
// pipe could not be opened.
struct Result {
  std::string out;
  std::string err;
  int status;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
  text << file.rdbuf();
  return text.str();
}

// Runs z7 with arguments (shell words) and input on its standard input.
Result RunZ7(const std::string& arguments, const std::string& input = "") {
  // Each call gets a fresh folder holding the input file and stderr's file; stdout comes through
  // the pipe instead.
  TemporaryFolder folder("z7-cli-test-");
  Result result{"", "", -1};
  // The input file is written even when empty, so z7 meets end-of-input at once rather than
  // waiting on the runner's terminal.
  std::ofstream(folder / "in", std::ios::binary) << input;
  std::string command = std::string(Z7_BINARY) + " " + arguments + " <" + (folder / "in").string() +
                        " 2>" + (folder / "err").string();
  // If the pipe cannot be opened, out stays empty and status stays -1.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    // pclose waits for z7 to exit, so its stderr file is complete when read below.
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  result.err = ReadFile(folder / "err");
  return result;
}

// Splits on "\n" without keeping it; a trailing newline adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(CliTest, CommandsPrintWhatTheUserExpects) {
  // Successive KEYS act on one state, as the second '*0030101#' line shows what the first stored;
  // a code's leading zeros never make it octal, so 010 is 10.
  const struct {
    const char* arguments;
    const char* out;
  } cases[] = {
      {"keys '*9480#'", "--P\n"},
      {"keys '*9' '<BS>' '*0007' '00#'", "9   =\n   =\n0007=\n0007=ｸﾘｱ Y:1/N:0\n"},
      {"keys --terminal 253 '*0023'", "0023=\n"},
      {"keys '*0030101#01710#' '*0030101#01#'", "0030=101,,01-710P\n0030=101,,01-710c\n"},
      {"keys '*0002#' '*00022#'", "0002=1c\n--P\n"},
      // Numbers are decimal whatever their leading zeros: terminal 67 may reset, 55 may not.
      {"keys --terminal 067 '*000799#' '1#'", "0007=ﾘｾｯﾄ Y:1/N:0\n0007=ﾘｾｯﾄ Y:1/N:0 1P\n"},
      {"keys --terminal 55 '*000799#' '1#'", "0007=ﾘｾｯﾄ Y:1/N:0\n--P\n"},
      {"label 3 --lang en", "CO 03\n"},
      {"label 010 --lang en", "CO 10\n"},
      {"label 08 --lang en", "CO 08\n"},
      {"label 048", "(使用不可)\n"},
      {"label 3", "(使用不可)\n"},
      {"label 999 --lang it", "NULLO\n"},
      {"label 710", "お待たせ00\n"},
      {"--version", "z7 1.1.0.2\n"},
      {"item 35 3", "1\n"},
      {"item 35 003", "1\n"},
      {"item 054 0105", "7\n"},
      {"item 14 5", "0000000000000000\n"},
      {"item 73 1 1 --keys '*6190101112#'", "120000000000000000000000\n"},
      {"item 29 0 --keys '*60101' --keys '05#'", "5\n"},
      {"item 29 1 --keys '*6010105#'", "7\n"},
  };
  for (const auto& c : cases) {
    Result r = RunZ7(c.arguments);
    // Each case must give exactly this stdout, an empty stderr and exit 0.
    EXPECT_EQ(r.out, c.out) << c.arguments;
    EXPECT_EQ(r.err, "") << c.arguments;
    EXPECT_EQ(r.status, 0) << c.arguments;
  }
}

// A malformed command line: nothing on stdout, a message naming the bad part, the usage, exit 2.
TEST(CliTest, MalformedArgumentsAreNamedAndExitWith2) {
  // Bad characters are named with their 1-based position in the argument, a control character
  // appears escaped ('\x07' for the one printf makes), and a number too large for any integer is
  // reported as outside the range.
  const struct {
    const char* arguments;
    std::vector<const char*> message;  // each must appear on stderr
  } cases[] = {
      {"", {"a subcommand is needed"}},
      {"frobnicate", {"unknown subcommand 'frobnicate'", "keys, item, label, console"}},
      {"frobnicate keys '*'", {"unknown subcommand 'frobnicate'"}},
      {"keys", {"KEYS is required"}},
      {"keys hello", {"'hello'", "'h' (character 1) is not a key"}},
      {"keys '*0002#xyz'", {"'*0002#xyz'", "'x' (character 7) is not a key"}},
      {"keys '*0002#' '*000a#'", {"'*000a#'", "'a' (character 5)"}},
      {"keys '<B'", {"'<B'", "'<' (character 1)"}},
      {"keys '*0002 #'", {"' ' (character 6)"}},
      {"keys 'é#'", {"'é' (character 1)"}},
      {"keys \"$(printf '*\\007')\"", {"'\\x07' (character 2)"}},
      {"keys --terminal 0 '*'", {"--terminal", "'0' is outside 1-253"}},
      {"keys --terminal 254 '*'", {"--terminal", "'254' is outside 1-253"}},
      {"keys --terminal x '*'", {"--terminal", "'x' is not a number"}},
      {"keys --terminal 0x10 '*'", {"--terminal", "'0x10' is not a number"}},
      {"keys --terminal -1 '*'", {"--terminal", "'-1' is not a number"}},
      {"keys --terminal", {"--terminal", "N missing"}},
      {"label", {"CODE is required"}},
      {"label abc", {"CODE", "'abc' is not a number"}},
      {"label 0x10", {"CODE", "'0x10' is not a number"}},
      {"label 1000", {"CODE", "'1000' is outside 000-999"}},
      {"label 99999999999999999999", {"CODE", "is outside 000-999"}},
      {"label 3 --lang fr", {"--lang", "'fr' is not a language"}},
      {"label 3 4", {"not expected: 4"}},
      {"item", {"ITEM is required"}},
      {"item 35", {"INDEX is required"}},
      {"item x 1", {"ITEM", "'x' is not a number"}},
      {"item 35 y", {"INDEX", "'y' is not a number"}},
      {"item 35 -1", {"INDEX", "'-1' is not a number"}},
      {"item 35 1 2 3 4 5", {"INDEX", "at most 4 index values, not 5"}},
      {"item 35 3 --keys", {"--keys", "KEYS missing"}},
      {"item 35 3 --keys '*x#'", {"--keys", "'*x#'", "'x' (character 2)"}},
      {"item --list 35 3", {"--list"}},
      {"console --terminal 300", {"--terminal", "'300' is outside 1-253"}},
  };
  for (const auto& c : cases) {
    Result r = RunZ7(c.arguments);
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_EQ(r.out, "") << c.arguments;
    for (const char* part : c.message) {
      EXPECT_NE(r.err.find(part), std::string::npos) << c.arguments << "\n" << r.err;
    }
    EXPECT_NE(r.err.find("Usage: z7"), std::string::npos) << c.arguments << "\n" << r.err;
  }
}

// No value: one empty line on stdout (a pipe still reads one line), the reason on stderr, exit 1.
TEST(CliTest, MissingValuesSayWhy) {
  // A well-formed request with no value still writes one empty line, so a reader of the pipe gets
  // a line, and exits 1 rather than 2.
  const struct {
    const char* arguments;
    const char* reason;
  } cases[] = {
      {"label 771", "function code 771 has no label"},
      {"label 49", "function code 049 has no label"},
      {"item 74 0", "there is no item 74"},
      {"item 1 0", "there is no item 1"},
      {"item 35 8", "item 35: its index must be 0-7, not 8"},
      {"item 14 601", "item 14: its index must be 0-600, not 601"},
      {"item 54 121", "must be 101-120, not 121"},
      {"item 43 1 1 16", "item 43: its third index must be 1-15, not 16"},
      {"item 43 3 1 1", "item 43: its first index must be 1-2, not 3"},
      {"item 35 3 1", "item 35 takes 1 index value (0-7), not 2"},
      {"item 6 0", "item 6 has no cell: it never has a value"},
      {"item 57 105 1 1", "item 57 has no cell"},
      {"item 19 1", "item 19 holds no value there (its cell is empty)"},
  };
  for (const auto& c : cases) {
    Result r = RunZ7(c.arguments);
    EXPECT_EQ(r.out, "\n") << c.arguments;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.arguments << "\n" << r.err;
    EXPECT_EQ(r.status, 1) << c.arguments;
  }
}

TEST(CliTest, ItemListGivesEachItemsIndexValuesAndName) {
  Result r = RunZ7("item --list");
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> lines = Lines(r.out);
  // Each expected line must equal a whole line of the list, spacing included; items with no cell
  // show that in place of index ranges.
  for (const char* line : {" 6  (no cell: never a value)  予備 (値なし)",
                           "14  0-600  番号データ (16桁)", "35  0-7  システムの固定値",
                           "43  1-2 1-2 1-15  回線ごとの値", "54  101-120  内線ごとの固定値",
                           "57  101-120 any any (no cell: never a value)  内線の索引 (値なし)",
                           "73  0-7 1-14  クラスごとの番号"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << r.out;
  }
}

TEST(CliTest, HelpShowsTheUsageWithinEightyColumns) {
  for (const char* arguments :
       {"--help", "keys --help", "item --help", "label --help", "console --help"}) {
    Result r = RunZ7(arguments);
    EXPECT_EQ(r.status, 0) << arguments;
    for (const std::string& line : Lines(r.out)) {
      EXPECT_LE(line.size(), 80u) << arguments << ": " << line;
    }
  }
  // The main help must hold every subcommand's usage, and item's own help repeats the item usage
  // word for word.
  const std::string item_usage = "z7 item [--keys KEYS]... ITEM INDEX [INDEX [INDEX [INDEX]]]";
  std::string help = RunZ7("--help").out;
  for (const std::string& part : {item_usage, std::string("z7 keys [--terminal N] KEYS..."),
                                  std::string("z7 label CODE"), std::string("z7 console")}) {
    EXPECT_NE(help.find(part), std::string::npos) << part << "\n" << help;
  }
  EXPECT_NE(RunZ7("item --help").out.find(item_usage), std::string::npos);
}

// The console through a pipe: one display line for each key-string line, state carried from
// line to line, refusals named on stderr with their line, and ":quit" ending the session.
TEST(CliTest, ConsoleAnswersEachLineOfAPipe) {
  // Lines after ':quit' are never read; a blank line, or one of spaces and CR, shows the display
  // again; empty input gives no output and exit 0.
  const struct {
    const char* arguments;
    const char* input;
    const char* out;
    std::vector<const char*> errors;  // each must appear on stderr
    // 1 whenever a line was refused, though the session goes on past that line.
    int status;
  } cases[] = {
      {"console", "*0002#\n1#\n*0002#\n", "0002=1c\n0002=1P\n0002=1c\n", {}, 0},
      {"console",
       "*0030101#01710#\n*0030101#01#\n",
       "0030=101,,01-710P\n0030=101,,01-710c\n",
       {},
       0},
      // A line with a bad character types nothing and shows the display as it stands.
      {"console",
       "*0002\n#x\n#\n",
       "0002=\n0002=\n0002=1c\n",
       {"line 2: '#x': 'x' (character 2) is not a key"},
       1},
      {"console",
       ":frobnicate\n*0002#\n:quit\n*0002#\n",
       "0002=1c\n",
       {"line 1: unknown console command ':frobnicate'"},
       1},
      {"console", ":quit now\n:quit\n", "", {"line 1: ':quit' takes no argument"}, 1},
      {"console", "  *0002#  \r\n\n", "0002=1c\n0002=1c\n", {}, 0},  // blanks and CR LF
      {"console --terminal 067",
       "*000799#\n1#\n",
       "0007=ﾘｾｯﾄ Y:1/N:0\n0007=ﾘｾｯﾄ Y:1/N:0 1P\n",
       {},
       0},
      {"console", "", "", {}, 0},
  };
  for (const auto& c : cases) {
    Result r = RunZ7(c.arguments, c.input);
    EXPECT_EQ(r.out, c.out) << c.input;
    for (const char* error : c.errors) {
      EXPECT_NE(r.err.find(error), std::string::npos) << c.input << "\n" << r.err;
    }
    if (c.errors.empty()) {
      EXPECT_EQ(r.err, "") << c.input;
    }
    EXPECT_EQ(r.status, c.status) << c.input;
  }
  // ':help' answers on stdout and lists the console commands, ':quit' and ':help' among them.
  Result help = RunZ7("console", ":help\n");
  EXPECT_NE(help.out.find(":quit"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find(":help"), std::string::npos) << help.out;
}

// ":save FILE" keeps the session's state as a project file mid-session: the saved file holds the
// values typed before it, a later change does not reach it, and a name no kind has is refused
// while the session goes on.
TEST(CliTest, ConsoleSavesTheStateAsItStands) {
  TemporaryFolder folder("z7-cli-console-save-");
  std::string saved = (folder / "a.z7d1").string();
  // Set 0, save, set 1, a name no kind has, a bare ':save', then a query; the ':save' lines print
  // no display line, so stdout has three lines.
  Result session = RunZ7("console", "*00020#\n:save " + saved + "\n*00021#\n:save " +
                                        (folder / "a.txt").string() + "\n:save\n*0002#\n");
  EXPECT_EQ(session.out, "0002=0P\n0002=1P\n0002=1c\n");
  EXPECT_NE(session.err.find("saved " + saved), std::string::npos) << session.err;
  EXPECT_NE(session.err.find("a.txt not saved: its name must end in one of"), std::string::npos)
      << session.err;
  EXPECT_NE(session.err.find("':save' needs FILE"), std::string::npos) << session.err;
  // The two refused ':save' lines make the exit 1 even though the session ran to its end.
  EXPECT_EQ(session.status, 1);

  Result loaded = RunZ7("keys --load " + saved + " '*0002#'");
  // The saved file holds the 0 typed before the save, not the 1 typed after it.
  EXPECT_EQ(loaded.out, "0002=0c\n") << loaded.err;
}

}  // namespace
