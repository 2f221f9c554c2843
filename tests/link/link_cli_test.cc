// The link's subcommands as an installer runs them: z7 against z7-unit-sim, both real binaries,
// on loopback addresses and ports picked free, pauses off and time-outs short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/free_port.h"
#include "common/temporary_folder.h"

namespace z7 {
namespace {

namespace fs = std::filesystem;

struct Result {
  std::string out;
  std::string err;
  int status;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class LinkCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = temporary_.path();
    std::vector<int> ports = z7test::FreePorts(2);  // the unit's and the tool's, never the same
    ASSERT_EQ(ports.size(), 2u) << "no free ports from the system";
    port = ports[0];
    listen_port = ports[1];
  }

  void TearDown() override { StopUnit(); }

  // Runs z7 in the test's folder with the environment words in front ("Z7_PASSWORD=abcd").
  Result Z7(const std::string& environment, const std::string& arguments) {
    // The site folders of the writes stay in the test's folder.
    std::string command = "cd " + folder.string() +
                          " && Z7_TIMEOUT_SCALE=0.05 XDG_DATA_HOME=" + (folder / "data").string() +
                          " " + environment + " " + Z7_BINARY + " " + arguments + " </dev/null 2>" +
                          (folder / "err").string();
    Result result{"", "", -1};
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
      int status = pclose(pipe);
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    result.err = ReadFile(folder / "err");
    return result;
  }

  std::string Link(const std::string& host = "127.0.0.2") {
    return "--host " + host + " --port " + std::to_string(port) + " --listen-port " +
           std::to_string(listen_port) + " --no-wait";
  }

  // Starts z7-unit-sim on 127.0.0.2 with the arguments and waits until it listens.
  void StartUnit(std::vector<std::string> arguments) {
    std::vector<std::string> words = {Z7_SIM_BINARY,
                                      "--host",
                                      "127.0.0.2",
                                      "--port",
                                      std::to_string(port),
                                      "--callback-port",
                                      std::to_string(listen_port)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::string log = (folder / "sim.log").string();
    std::error_code ignored;
    fs::remove(log, ignored);  // a unit started before must not be taken for this one
    unit = fork();
    ASSERT_GE(unit, 0);
    if (unit == 0) {
      if (chdir(folder.c_str()) != 0) _exit(127);
      int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, STDERR_FILENO);
      setenv("Z7_TIMEOUT_SCALE", "0.05", 1);
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    for (int tick = 0; tick < 500; ++tick) {
      if (ReadFile(log).find("listening") != std::string::npos) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "z7-unit-sim did not start: " << ReadFile(log);
  }

  // Stops the simulator as a user would (SIGTERM): it saves what it holds.
  int StopUnit() {
    if (unit <= 0) return -1;
    kill(unit, SIGTERM);
    int status = 0;
    waitpid(unit, &status, 0);
    unit = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  z7test::TemporaryFolder temporary_{"z7-link-cli-"};

  fs::path folder;
  int port = 0;
  int listen_port = 0;
  pid_t unit = -1;
};

TEST_F(LinkCliTest, AReadingSavesWhatTheUnitHolds) {
  ASSERT_EQ(Z7("", "keys --save site.z7d1 '*00020#' '*0082101199#'").status, 0);
  StartUnit({"--load", "site.z7d1"});
  Result read = Z7("Z7_PASSWORD=abcd", "read-unit " + Link() + " --save got.z7d1");
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "主装置データの読込が正常に終了しました。\n");
  Result diff = Z7("", "diff site.z7d1 got.z7d1");
  EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
  EXPECT_EQ(diff.out, "");
}

TEST_F(LinkCliTest, AWrongDeviceTypeEndsTheRunAndSavesNothing) {
  StartUnit({"--dev-type", "XY/other"});
  Result read = Z7("Z7_PASSWORD=abcd", "read-unit " + Link() + " --save got.z7d1");
  EXPECT_EQ(read.status, 1);
  EXPECT_NE(read.err.find("主装置種別エラー発生"), std::string::npos) << read.err;
  EXPECT_NE(read.err.find("通信エラーが発生しました。"), std::string::npos) << read.err;
  EXPECT_FALSE(fs::exists(folder / "got.z7d1"));
}

// A failed transfer says what failed between the system's message and the communication
// error; a write that stops before it starts says why nothing was written, and one that fails
// on the way has the reason in its history line.
TEST_F(LinkCliTest, AFailedTransferNamesWhatFailed) {
  ASSERT_EQ(Z7("", "keys --save site.z7d1 '*00020#'").status, 0);
  struct Case {
    std::vector<std::string> unit;  // z7-unit-sim's arguments
    std::string command;
    std::string said;     // a part of stderr
    std::string history;  // the history line's result; empty: no history line
  };
  const std::string busy = "the main unit answered connection.xml with status 404 (busy)";
  const Case cases[] = {
      {{"--busy"},
       "read-unit",
       "z7 read-unit: 主装置使用中です。\nz7 read-unit: " + busy +
           "\nz7 read-unit: 通信エラーが発生しました。\n",
       ""},
      {{"--busy"},
       "write-unit --load site.z7d1",
       "z7 write-unit: 通信エラーが発生しました。\nz7 write-unit: nothing written: the main unit "
       "could not be read first: " +
           busy + "\n",
       ""},
      {{"--fault", "drop:2", "--fault-in-writings"},
       "write-unit --load site.z7d1",
       "z7 write-unit: the main unit closed the call-back connection\nz7 write-unit: "
       "通信エラーが発生しました。\n",
       "failed: the main unit closed the call-back connection"},
      {{"--fault", "wrong-status:2"},
       "write-phonebook --ranges 0-499",
       "z7 write-phonebook: nothing written: the main unit's phone book could not be read first: "
       "the main unit answered 500 to the request for sys-tan.txt\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    fs::remove_all(folder / "data");
    StartUnit(c.unit);
    Result result = Z7("Z7_PASSWORD=abcd", c.command + " " + Link());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    Result history = Z7("", "history 127.0.0.2");
    if (c.history.empty()) {
      EXPECT_EQ(history.out, "");
    } else {
      EXPECT_NE(history.out.find("  " + c.history + "  "), std::string::npos) << history.out;
    }
    StopUnit();
  }
}

TEST_F(LinkCliTest, HostPasswordAndRangesAreCheckedBeforeAnyConnection) {
  struct Case {
    std::string environment;
    std::string arguments;
    std::string message;
  };
  std::string ports =
      " --port " + std::to_string(port) + " --listen-port " + std::to_string(listen_port);
  for (const Case& c : std::vector<Case>{
           {"Z7_PASSWORD=abcd", "read-unit --host ''" + ports,
            "ホスト名または、IPアドレスを入力してください。"},
           {"Z7_PASSWORD=abcd", "read-unit --host ｈｏｓｔ" + ports,
            "ホスト名は半角英数字で入力してください。"},
           {"Z7_PASSWORD=abc", "write-unit --host 127.0.0.2" + ports,
            "パスワードを入力してください。 パスワードは4文字以上です。"},
           {"Z7_PASSWORD=abcd", "read-unit --host 127.0.0.2:9000" + ports,
            "ホスト名には、ポート番号(:)や空白を入れないでください。"},
           {"Z7_PASSWORD=あいう", "read-phonebook --host 127.0.0.2" + ports,
            "パスワードは半角英数字で入力してください。"},
           {"Z7_PASSWORD=abcdefghijklmnopq", "read-unit --host 127.0.0.2" + ports,
            "longer than 16"},
           {"Z7_PASSWORD=abcd", "write-phonebook --host 127.0.0.2" + ports,
            "書込対象がありません。--ranges または --extensions で指定してください。"},
           {"Z7_PASSWORD=abcd", "write-phonebook --ranges 0-500 --host 127.0.0.2" + ports,
            "'0-500' is not a range"},
       }) {
    Result result = Z7(c.environment, c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments << "\n" << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
  }
  // Nothing was there to connect to, and nothing tried: no "connect" message. A write names the
  // refusal again where it says that nothing was written.
  Result refused = Z7("Z7_PASSWORD=abc", "write-unit --host 127.0.0.2" + ports);
  EXPECT_NE(refused.err.find("z7 write-unit: nothing written: the main unit could not be read "
                             "first: パスワードを入力してください。 パスワードは4文字以上です。\n"),
            std::string::npos)
      << refused.err;
}

TEST_F(LinkCliTest, PhoneBookRangesReachTheUnitWhichSavesThemWhenStopped) {
  std::ofstream(folder / "book.csv", std::ios::binary)
      << "\x92\x5a\x8f\x6b\x94\xd4\x8d\x86,\x93\x64\x98\x62\x94\xd4\x8d\x86,\x96\xbc\x91\x4f,"
         "\x83\x88\x83\x7e\x83\x4b\x83\x69,\x97\x70\x93\x72,\x92\x5a\x8f\x6b\x47,"
         "\x8a\x4f\x90\xfc\x47\r\n0001,0312345678,ABC,,1,05,1\r\n0600,0399998888,DEF,,1,05,1\r\n";
  StartUnit({"--save", "unit.qxd3"});
  Result write = Z7("Z7_PASSWORD=abcd", "write-phonebook --load book.csv --ranges 0-499 " + Link());
  EXPECT_EQ(write.status, 0) << write.err;
  EXPECT_EQ(write.out, "電話帳データの書込が正常に終了しました。\n");
  EXPECT_EQ(StopUnit(), 0);
  Result list = Z7("", "phonebook list --load unit.qxd3 --count 2");
  EXPECT_EQ(list.out, "0000,,,,0,01,0\n0001,0312345678,ABC,,1,05,1\n") << list.err;
  Result other = Z7("", "phonebook list --load unit.qxd3 --from 600 --count 1");
  EXPECT_EQ(other.out, "0600,,,,0,01,0\n") << other.err;
  // The write is in the site's history with the fields of the range it wrote.
  Result history = Z7("", "history 127.0.0.2");
  EXPECT_EQ(history.status, 0) << history.err;
  EXPECT_NE(history.out.find("  write-phonebook book.csv  ok  5 change(s)"), std::string::npos)
      << history.out;
  EXPECT_NE(history.out.find("  speed-dial 0001 name: '' -> 'ABC'\n"), std::string::npos)
      << history.out;
  EXPECT_EQ(history.out.find("speed-dial 0600"), std::string::npos) << history.out;
}

// A setting changed at the unit after the reading the edit started from: a write with that
// reading as its base keeps it, and only the edit's own change goes in.
TEST_F(LinkCliTest, AChangeMadeAtTheUnitSinceTheReadingSurvivesTheWrite) {
  ASSERT_EQ(Z7("", "keys --save site.z7d1 '*00020#'").status, 0);
  StartUnit({"--load", "site.z7d1", "--drift", "0082:101=199", "--save", "unit.z7d1"});
  Result read = Z7("Z7_PASSWORD=abcd", "read-unit " + Link() + " --save base.z7d1");
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(ReadFile(folder / "base.z7d1.origin").substr(0, 22), "host=127.0.0.2\nread=20");
  ASSERT_EQ(Z7("", "keys --load base.z7d1 --save edit.z7d1 '*0082102198#'").status, 0);
  Result write =
      Z7("Z7_PASSWORD=abcd", "write-unit " + Link() + " --load edit.z7d1 --base base.z7d1");
  EXPECT_EQ(write.status, 0) << write.err;
  EXPECT_NE(write.err.find("z7 write-unit: kept 0082 101: 101 -> 199 (changed at the unit since "
                           "the reading)\n"),
            std::string::npos)
      << write.err;
  EXPECT_EQ(StopUnit(), 0);
  Result diff = Z7("", "diff site.z7d1 unit.z7d1");
  EXPECT_EQ(diff.out, "0082 101 (内線番号): 101 -> 199\n0082 102 (内線番号): 102 -> 198\n")
      << diff.err;
  // Without the base the same write undoes the unit's change (as it always did).
  StartUnit({"--load", "site.z7d1", "--drift", "0082:101=199", "--save", "unit.z7d1"});
  ASSERT_EQ(Z7("Z7_PASSWORD=abcd", "read-unit " + Link()).status, 0);
  EXPECT_EQ(Z7("Z7_PASSWORD=abcd", "write-unit " + Link() + " --load edit.z7d1").status, 0);
  EXPECT_EQ(StopUnit(), 0);
  EXPECT_EQ(Z7("", "diff site.z7d1 unit.z7d1").out, "0082 102 (内線番号): 102 -> 198\n");
}

// A setting changed both at the unit and in the edit, to different values: the write stops and
// names it, unless told which side wins.
TEST_F(LinkCliTest, AConflictStopsTheWriteUnlessResolved) {
  ASSERT_EQ(Z7("", "keys --save site.z7d1 '*00020#'").status, 0);
  struct Case {
    std::string option;
    int status;
    std::string unit_holds;  // z7 diff site.z7d1 unit.z7d1 afterwards
    std::string said;
  };
  for (const Case& c : std::vector<Case>{
           {"", 1, "0082 101 (内線番号): 101 -> 199\n",
            "conflict 0082 101: reading 101, unit 199, edit 197\nz7 write-unit: nothing written: "
            "1 conflict(s)"},
           {"--take-unit", 0, "0082 101 (内線番号): 101 -> 199\n0082 103 (内線番号): 103 -> 196\n",
            "conflict 0082 101: reading 101, unit 199, edit 197 (the unit's value kept)\n"},
           {"--take-edit", 0, "0082 101 (内線番号): 101 -> 197\n0082 103 (内線番号): 103 -> 196\n",
            "conflict 0082 101: reading 101, unit 199, edit 197 (the edit's value written)\n"},
           {"--force", 0, "0082 101 (内線番号): 101 -> 197\n0082 103 (内線番号): 103 -> 196\n",
            "(the edit's value written)\n"},
       }) {
    StartUnit({"--load", "site.z7d1", "--drift", "0082:101=199", "--save", "unit.z7d1"});
    Result read = Z7("Z7_PASSWORD=abcd", "read-unit " + Link() + " --save base.z7d1");
    ASSERT_EQ(read.status, 0) << c.option << "\n" << read.err << ReadFile(folder / "sim.log");
    ASSERT_EQ(Z7("", "keys --load base.z7d1 --save edit.z7d1 '*0082101197#' '*0082103196#'").status,
              0);
    Result write = Z7("Z7_PASSWORD=abcd",
                      "write-unit " + Link() + " --load edit.z7d1 --base base.z7d1 " + c.option);
    EXPECT_EQ(write.status, c.status) << c.option << "\n" << write.err;
    EXPECT_NE(write.err.find(c.said), std::string::npos) << c.option << "\n" << write.err;
    EXPECT_EQ(StopUnit(), 0);
    EXPECT_EQ(Z7("", "diff site.z7d1 unit.z7d1").out, c.unit_holds) << c.option;
  }
  // A base read from another unit is refused (--force takes it).
  StartUnit({"--load", "site.z7d1"});
  std::ofstream(folder / "base.z7d1.origin") << "host=192.0.2.1\nread=2026-01-01T00:00:00.000Z\n";
  Result other =
      Z7("Z7_PASSWORD=abcd", "write-unit " + Link() + " --load edit.z7d1 --base base.z7d1");
  EXPECT_EQ(other.status, 1);
  EXPECT_NE(other.err.find("the base base.z7d1 was read from 192.0.2.1, not from 127.0.0.2"),
            std::string::npos)
      << other.err;
}

// Three writes make three history entries, and the configuration kept before the first comes
// back with restore (itself a write with its own entry).
TEST_F(LinkCliTest, HistoryListsEveryWriteAndRestoreBringsTheFirstBack) {
  ASSERT_EQ(Z7("", "keys --save site.z7d1 '*00020#'").status, 0);
  StartUnit({"--load", "site.z7d1", "--save", "unit.z7d1"});
  for (const char* value : {"191", "192", "193"}) {
    std::string keys = std::string("'*0082101") + value + "#'";
    ASSERT_EQ(Z7("", "keys --save edit.z7d1 " + keys).status, 0);
    Result write = Z7("Z7_PASSWORD=abcd", "write-unit " + Link() + " --load edit.z7d1");
    ASSERT_EQ(write.status, 0) << write.err;
  }
  Result history = Z7("", "history 127.0.0.2");
  EXPECT_EQ(history.status, 0) << history.err;
  std::vector<std::string> entries;
  std::istringstream lines(history.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  ")) entries.push_back(line);
  }
  ASSERT_EQ(entries.size(), 3u) << history.out;
  for (const std::string& entry : entries) {
    EXPECT_NE(entry.find("  write-unit edit.z7d1  ok  "), std::string::npos) << entry;
  }
  EXPECT_NE(history.out.find("  0082 101: 101 -> 191\n"), std::string::npos) << history.out;
  EXPECT_NE(history.out.find("  0082 101: 192 -> 193\n"), std::string::npos) << history.out;
  const std::string first = entries[0].substr(0, entries[0].find(' '));

  Result dry = Z7("Z7_PASSWORD=abcd", "restore 127.0.0.2 " + first + " --dry-run " +
                                          Link().substr(Link().find(" --port")));
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("0082 101 (内線番号): 193 -> 101\n"), std::string::npos) << dry.out;
  Result restore = Z7("Z7_PASSWORD=abcd",
                      "restore 127.0.0.2 " + first + " " + Link().substr(Link().find(" --port")));
  EXPECT_EQ(restore.status, 0) << restore.err;
  EXPECT_EQ(Z7("", "restore 127.0.0.2 1999-01-01 --port 1").status, 1);
  EXPECT_EQ(StopUnit(), 0);
  Result diff = Z7("", "diff site.z7d1 unit.z7d1");
  EXPECT_EQ(diff.status, 0) << diff.out;
  Result after = Z7("", "history 127.0.0.2");
  EXPECT_NE(after.out.find("  restore " + first + "  ok  "), std::string::npos) << after.out;
}

TEST_F(LinkCliTest, ADryRunWithABackupShowsTheChangesAndWritesNothing) {
  ASSERT_EQ(Z7("", "keys --save site.z7d1 '*00020#'").status, 0);
  ASSERT_EQ(Z7("",
               "submit 'i92_101_04n1=x&i92_101_04n2=E&i92_101_04n3=-%20%20' --path "
               "/hoshu/19button_01m.html --save buttons.z7d2")
                .status,
            0);
  std::ofstream(folder / "book.csv", std::ios::binary)
      << "\x92\x5a\x8f\x6b\x94\xd4\x8d\x86,,,,,,\r\n42,0311,ABC,,1,01,0\r\n";
  StartUnit({"--load", "site.z7d1", "--save", "unit.z7d1"});
  Result dry = Z7("Z7_PASSWORD=abcd", "write-unit --dry-run --backup before.z7d1 " + Link() +
                                          " --load buttons.z7d2 --load book.csv --save after.z7d1");
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out,
            "0002 (システムのオン/オフ): 0 -> 1\n0030 101,,04 (ボタン機能の割付): 00 -> 0E\n"
            "speed-dial 0042 number: '' -> '0311'\n"
            "speed-dial 0042 name: '' -> 'ABC'\nspeed-dial 0042 use: '0' -> '1'\n"
            "button 101/04: 'B@00@機能なし' -> 'E@-@<短縮/電話帳>'\n");
  EXPECT_NE(dry.err.find("dry run: 2 data setting(s), 3 phone-book field(s) and 1 button(s) "
                         "would change; nothing written"),
            std::string::npos)
      << dry.err;
  EXPECT_EQ(Z7("", "diff site.z7d1 before.z7d1").status, 0);
  EXPECT_EQ(StopUnit(), 0);
  // The unit still holds what it held.
  EXPECT_EQ(Z7("", "diff site.z7d1 unit.z7d1").status, 0);
}

// Buttons that dial phone-book entries, with a number and without (0007), as the unit holds
// them: read-unit saves them, and the read before a write keeps them, so a write of the very
// configuration the unit holds changes none of them and the copy kept of the unit holds them.
TEST_F(LinkCliTest, ButtonsThatDialPhoneBookEntriesSurviveEveryReading) {
  std::ofstream(folder / "book.csv", std::ios::binary)
      << "\x92\x5a\x8f\x6b\x94\xd4\x8d\x86,,,,,,\r\n0001,0312345678,A,A,8,16,0\r\n"
         "0007,,A,A,8,16,0\r\n";
  std::ofstream(folder / "unit.z7d2", std::ios::binary)
      << "<root><i92>101_05@1@0001@x,101_06@1@0007@x</i92></root>";
  const std::string held[] = {"\r\n101_05@1@0001@", "\r\n101_06@1@0007@"};
  StartUnit({"--load", "book.csv", "--load", "unit.z7d2"});
  Result read = Z7("Z7_PASSWORD=abcd", "read-unit " + Link() + " --save got.z7d2");
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.err.find("not applied"), std::string::npos) << read.err;
  for (const std::string& line : held) {
    EXPECT_NE(ReadFile(folder / "got.z7d2").find(line), std::string::npos) << line;
  }

  const std::string edit = " --load book.csv --load unit.z7d2";
  Result dry = Z7("Z7_PASSWORD=abcd", "write-unit --dry-run " + Link() + edit);
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, "");
  EXPECT_NE(dry.err.find("0 phone-book field(s) and 0 button(s) would change"), std::string::npos)
      << dry.err;
  // --force: the configuration check finds the entry without a number.
  Result write = Z7("Z7_PASSWORD=abcd", "write-unit --force " + Link() + edit);
  EXPECT_EQ(write.status, 0) << write.err;
  Result history = Z7("", "history 127.0.0.2");
  EXPECT_NE(history.out.find("  ok  0 change(s)"), std::string::npos) << history.out;
  int kept = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder / "data")) {
    if (entry.path().extension() != ".z7d2") continue;
    ++kept;
    for (const std::string& line : held) {
      EXPECT_NE(ReadFile(entry.path()).find(line), std::string::npos) << entry.path() << line;
    }
  }
  EXPECT_EQ(kept, 1);
  // Taking the write back puts back what the unit held: the same buttons.
  const std::string when = history.out.substr(0, history.out.find("  "));
  Result restore = Z7("Z7_PASSWORD=abcd", "restore 127.0.0.2 " + when + " --dry-run " +
                                              Link().substr(Link().find(" --port")));
  EXPECT_EQ(restore.status, 0) << restore.err;
  EXPECT_EQ(restore.out, "");
  EXPECT_NE(restore.err.find("0 phone-book field(s) and 0 button(s) would change"),
            std::string::npos)
      << restore.err;
}

// A button the unit holds that the tool cannot take (H to the shared box 800: the button lines
// take 101-108 only): the read before a write names it, and since the write would replace it
// with the tool's own value it writes only with --force; the dry run says so too.
TEST_F(LinkCliTest, AWriteNamesTheUnitsButtonsTheToolCouldNotReadAndNeedsForce) {
  fs::copy(fs::path(Z7_LINK_DATA) / "reading", folder / "served");
  std::ofstream(folder / "served" / "one-touch.txt", std::ios::binary)
      << "<root>\n\n<i92>\n\n101_02@B@0F@,\n\n101_05@H@800@BOX\n\n</i92>\n\n</root>\n";
  StartUnit({"--serve-folder", "served", "--verbose"});
  const std::string named =
      "z7 write-unit: the main unit's button was not read: one-touch.txt i92: \"101_05@H@800@BOX\" "
      "not applied (i92_101_05-H,800): F and H take extensions "
      "101-108 only\n";
  struct Case {
    std::string options;
    int status;
    std::string said;
  };
  const Case cases[] = {
      {"", 1,
       "z7 write-unit: nothing written: 1 button(s) of the main unit were not read, and the "
       "write would replace them with the tool's; --force writes anyway\n"},
      {"--dry-run", 0,
       "z7 write-unit: dry run: the write would replace the 1 button(s) of the main unit that "
       "were not read with the tool's\n"},
      {"--force", 0,
       "z7 write-unit: 1 button(s) of the main unit were not read; writing anyway: the tool's "
       "replace them\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    Result result = Z7("Z7_PASSWORD=abcd", "write-unit " + c.options + " " + Link());
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(named), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    const bool written = ReadFile(folder / "sim.log").find("fetched") != std::string::npos;
    EXPECT_EQ(written, c.options == "--force") << ReadFile(folder / "sim.log");
  }
}

TEST_F(LinkCliTest, AWriteWithABrokenPhoneBookButtonIsRefusedUnlessForced) {
  // Entry 0007 has a name and a use but no telephone number; button 5 of 101 dials it.
  std::ofstream(folder / "book.csv", std::ios::binary)
      << "\x92\x5a\x8f\x6b\x94\xd4\x8d\x86,,,,,,\r\n0007,,A,A,8,16,0\r\n";
  std::ofstream(folder / "buttons.z7d2", std::ios::binary)
      << "<root><i92>101_05@1@0007@x</i92></root>";
  ASSERT_EQ(Z7("", "keys --save site.z7d1 '*00020#'").status, 0);
  StartUnit({"--load", "site.z7d1", "--verbose"});
  const std::string loads = " --load book.csv --load buttons.z7d2";
  const std::string finding =
      "z7 write-unit: error 0030 101/05 (ボタン機能の割付): 短縮番号 0007 に電話番号がありません。"
      "電話番号を登録するか、ボタンの割付を変えてください。 [book-button-empty]\n";

  Result refused = Z7("Z7_PASSWORD=abcd", "write-unit " + Link() + loads);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            finding +
                "z7 write-unit: nothing written: the configuration check found 1 error, 0 "
                "warnings (z7 check lists them); --force writes anyway\n");
  EXPECT_EQ(ReadFile(folder / "sim.log").find("fetched"), std::string::npos)
      << "the unit was written: " << ReadFile(folder / "sim.log");

  Result forced = Z7("Z7_PASSWORD=abcd", "write-unit --force " + Link() + loads);
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(forced.out, "主装置データの書込が正常に終了しました。\n");
  EXPECT_EQ(forced.err.find(finding), 0u) << forced.err;
  EXPECT_NE(forced.err.find("1 error, 0 warnings in the configuration check; writing anyway"),
            std::string::npos)
      << forced.err;
  EXPECT_EQ(StopUnit(), 0);
  std::string log = ReadFile(folder / "sim.log");
  EXPECT_NE(log.find("fetched one-touch101.txt"), std::string::npos) << log;
}

// A layer button dialing a phone-book entry is kept in a .z7d2 but has no line in nandemo101.txt:
// the write names it, with what the unit will hold, before it sends anything (the dry run too),
// and goes on; the unit keeps its own value there and takes the rest.
TEST_F(LinkCliTest, AWriteNamesTheButtonsItsFilesCannotCarryAndGoesOn) {
  std::ofstream(folder / "book.csv", std::ios::binary)
      << "\x92\x5a\x8f\x6b\x94\xd4\x8d\x86,,,,,,\r\n42,0311,ABC,,8,16,0\r\n";
  std::ofstream(folder / "buttons.z7d2", std::ios::binary)
      << "<root><i92>101_04@B@07@x</i92><i14>101_05_1@1_0042@x</i14></root>";
  std::ofstream(folder / "held.z7d2", std::ios::binary)
      << "<root><i14>101_05_1@B_05@x</i14></root>";
  ASSERT_EQ(Z7("", "keys --save site.z7d1 '*00020#'").status, 0);
  StartUnit({"--load", "site.z7d1", "--load", "held.z7d2", "--save", "unit.z7d2"});
  const std::string loads = " --load book.csv --load buttons.z7d2";
  const std::string note =
      "z7 write-unit: i14 101_05_1 (extension 101, layer 1, button 5) \"短縮 :0042\" (C0 2A): not "
      "written, nandemo101.txt cannot carry it; its line carries no function letter: the unit "
      "will keep the value it holds there\n";

  Result dry = Z7("Z7_PASSWORD=abcd", "write-unit --dry-run " + Link() + loads);
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.err.find(note), std::string::npos) << dry.err;

  Result write = Z7("Z7_PASSWORD=abcd", "write-unit " + Link() + loads);
  EXPECT_EQ(write.status, 0) << write.err;
  EXPECT_EQ(write.out, "主装置データの書込が正常に終了しました。\n");
  const size_t named = write.err.find(note);
  ASSERT_NE(named, std::string::npos) << write.err;
  EXPECT_EQ(write.err.find(note, named + 1), std::string::npos) << write.err;  // once
  EXPECT_LT(named, write.err.find("what the main unit held is kept in")) << write.err;
  EXPECT_EQ(write.err.find("kept copy"), std::string::npos) << write.err;
  EXPECT_EQ(StopUnit(), 0);
  EXPECT_EQ(ReadFile(folder / "sim.log").find("not applied"), std::string::npos)
      << ReadFile(folder / "sim.log");
  // The unit still holds its own layer button, and the one-touch button went in.
  EXPECT_EQ(Z7("", "buttons 101 --layer 1 --load unit.z7d2").out,
            Z7("", "buttons 101 --layer 1 --load held.z7d2").out);
  Result own = Z7("", "buttons 101 --load unit.z7d2");
  const size_t line = own.out.find("\n04,");
  ASSERT_NE(line, std::string::npos) << own.out;
  EXPECT_TRUE(own.out.substr(line, own.out.find('\n', line + 1) - line).ends_with(",B,07"))
      << own.out;
}

// What a restore writes back is what the unit held: the configuration check names what it finds
// in it (in the dry run too), but an error does not stop the restore, with or without --force.
TEST_F(LinkCliTest, ARestoreNamesTheChecksFindingsAndIsNotStoppedByThem) {
  // The unit runs with a subnet mask that has a hole in it; a clean configuration is written
  // over it, and what the unit held is kept.
  ASSERT_EQ(Z7("", "keys --save held.z7d1 '*00020#' '*94001255000255000#'").status, 0);
  ASSERT_EQ(Z7("", "keys --save site.z7d1 '*00020#'").status, 0);
  StartUnit({"--load", "held.z7d1", "--save", "unit.z7d1"});
  Result write = Z7("Z7_PASSWORD=abcd", "write-unit " + Link() + " --load site.z7d1");
  ASSERT_EQ(write.status, 0) << write.err;
  Result history = Z7("", "history 127.0.0.2");
  ASSERT_EQ(history.status, 0) << history.err;
  const std::string when = history.out.substr(0, history.out.find(' '));
  const std::string link = Link().substr(Link().find(" --port"));
  const std::string finding =
      "z7 restore: error 9400 1 (IPアドレス): サブネットマスク 255.0.255.0 が正しくありません。"
      "先頭から 1 のビットが続き、その後は 0 だけのマスクを設定してください。 [lan-mask]\n"
      "z7 restore: the configuration check found 1 error, 0 warnings in the configuration to be "
      "restored (z7 check lists them); a restore puts back what the unit held and is not stopped "
      "by it\n";

  Result dry = Z7("Z7_PASSWORD=abcd", "restore 127.0.0.2 " + when + " --dry-run" + link);
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.err.find(finding), 0u) << dry.err;
  EXPECT_EQ(dry.out, "9400 1 (IPアドレス): 255255255000 -> 255000255000\n");

  Result restore = Z7("Z7_PASSWORD=abcd", "restore 127.0.0.2 " + when + link);
  EXPECT_EQ(restore.status, 0) << restore.err;
  EXPECT_EQ(restore.out, "主装置データの書込が正常に終了しました。\n");
  EXPECT_EQ(restore.err.find(finding), 0u) << restore.err;
  EXPECT_EQ(restore.err.find("nothing written"), std::string::npos) << restore.err;
  Result after = Z7("", "history 127.0.0.2");
  EXPECT_NE(after.out.find("  restore " + when + "  ok  "), std::string::npos) << after.out;
  EXPECT_EQ(StopUnit(), 0);
  // The unit holds again what it held, the finding with it.
  Result diff = Z7("", "diff held.z7d1 unit.z7d1");
  EXPECT_EQ(diff.status, 0) << diff.out;
}

// Ctrl-C or SIGTERM in the middle of a write: the process names what had been sent, says the
// unit may hold part of the new configuration and how to recover, leaves no work folder behind
// and ends with 130. Off a terminal each file sent is a line of its own.
TEST_F(LinkCliTest, AWriteStoppedBySignalSaysWhatWentAndHowToRecover) {
  for (int signal_number : {SIGINT, SIGTERM}) {
    // The write reads the unit first; the unit waits before the third file of the write.
    StartUnit({"--fault", "stall-header:3", "--fault-in-writings"});
    const fs::path temporary = folder / "tmp";
    fs::create_directories(temporary);
    const fs::path err = folder / "write.err";
    fs::remove(err);  // the last round's lines must not be read as this one's
    pid_t tool = fork();
    ASSERT_GE(tool, 0);
    if (tool == 0) {
      if (chdir(folder.c_str()) != 0) _exit(127);
      int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, STDERR_FILENO);
      setenv("TMPDIR", temporary.c_str(), 1);
      setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
      setenv("Z7_PASSWORD", "abcd", 1);
      std::string port_text = std::to_string(port), listen_text = std::to_string(listen_port);
      execl(Z7_BINARY, Z7_BINARY, "write-unit", "--no-wait", "--host", "127.0.0.2", "--port",
            port_text.c_str(), "--listen-port", listen_text.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    bool sent = false;
    for (int tick = 0; tick < 1000 && !sent; ++tick) {
      sent = ReadFile(err).find("sent dset-100.txt") != std::string::npos;
      if (!sent) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(sent) << ReadFile(err);
    kill(tool, signal_number);
    int status = 0;
    waitpid(tool, &status, 0);
    ASSERT_TRUE(WIFEXITED(status))
        << "ended by signal " << WTERMSIG(status) << ": " << ReadFile(err);
    EXPECT_EQ(WEXITSTATUS(status), 130);
    std::string said = ReadFile(err);
    EXPECT_NE(said.find("z7 write-unit: sent dset-000.txt ("), std::string::npos) << said;
    EXPECT_NE(said.find(signal_number == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("sent to the main unit: dset-000.txt, dset-100.txt\n"), std::string::npos)
        << said;
    EXPECT_NE(said.find("may now hold part of the new configuration"), std::string::npos);
    // ... and how to write back what the unit held before, as kept in its site folder.
    EXPECT_NE(said.find("(z7 restore 127.0.0.2 20"), std::string::npos) << said;
    EXPECT_TRUE(fs::is_empty(temporary)) << "a work folder was left in " << temporary;
    // The write cut short still has its history line.
    EXPECT_NE(ReadFile(folder / "data/z7/sites/127.0.0.2/history.txt")
                  .find("\tunfinished: stopped before the end"),
              std::string::npos);
    StopUnit();
  }
}

}  // namespace
}  // namespace z7
