// Whole runs of the link against the simulated main unit on the loopback address: a reading
// applies what the unit holds, a writing delivers the files the tool made and the unit then holds
// the tool's configuration, phone-book ranges go as chosen, and every fault ends the run with its
// message while the tool's configuration and work folder stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "app/book_differences.h"
#include "app/tool_state.h"
#include "app/unit_workflows.h"
#include "datafiles/button_files.h"
#include "datafiles/dataset_writer.h"
#include "datafiles/phone_book_file.h"
#include "engine/group_buttons.h"
#include "engine/numbering.h"
#include "link_fixture.h"
#include "platform/socket.h"
#include "texts.h"

namespace z7 {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Types each command on terminal 1; an accepted button assignment is stored at once, as the main
// unit does.
void Configure(ToolState& state, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    ASSERT_TRUE(state.engine().RunCommandString(1, key)) << key;
    ApplyButtonFollowUp(state.data());
  }
}

// The speed-dial and extension lines of a state's phone books ("0001,0312345678,...").
std::string SpeedDialLine(ToolState& state, int number) {
  ExportSpeedDial(state.data());
  return StagingLines(state.data(), PhoneBookKind::kSpeedDial).at(static_cast<size_t>(number));
}

void StorePhoneBook(ToolState& state, std::string_view rows) {
  ReadWorkFile(state, PhoneBookKind::kSpeedDial,
               std::string(texts::kSpeedDialHeader) + "\r\n" + std::string(rows), false);
  SnapshotPhoneBook(state.data(), 0);
}

constexpr std::string_view kTwoEntries =
    "0001,0312345678,ABC,ｱｲｳ,1,05,1\r\n0502,0311112222,DEF,ｴｵｶ,1,05,1\r\n";

TEST_F(LinkTest, ReadingAppliesWhatTheUnitHolds) {
  Configure(*unit, {"*00020#", "*0082101199#", "*10001#1#"});
  ASSERT_FALSE(Differences(*tool, *unit).empty());
  StartUnit();
  EXPECT_TRUE(Succeeded(RunMainUnitRead(*tool, *Transfer(), folder.string()))) << Messages();
  EXPECT_EQ(Differences(*tool, *unit), std::vector<std::string>());
  // The received files stay in the work folder, one per name of the read list.
  EXPECT_EQ(FilesIn(folder / "Z7").size(), MainUnitReadList().size());
}

// The call-back port held for a moment when the run starts (the connection of the run before
// not yet closed by the unit) is tried again: the reading goes on once it is free.
TEST_F(LinkTest, ACallBackPortHeldForAMomentIsTriedAgain) {
  StartUnit();
  SocketHandle holder;
  std::string error;
  ASSERT_TRUE(holder.Listen("127.0.0.1", listen_port, 1, error)) << error;
  std::thread release([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    holder.Close();
  });
  const Status read = RunMainUnitRead(*tool, *Transfer(), folder.string());
  release.join();
  EXPECT_TRUE(Succeeded(read)) << read.message() << Messages();
  EXPECT_EQ(Differences(*tool, *unit), std::vector<std::string>());
}

// The button settings go both ways through their own files: a reading brings the unit's
// buttons, and a writing (the workflow makes nandemo101.txt afresh) leaves the unit with the
// tool's buttons, as the two button files of each side show them.
TEST_F(LinkTest, ButtonSettingsTravelBothWays) {
  Configure(*unit, {"*0030101#01710#"});
  ASSERT_NE(MakeButtonFileTexts(*tool).one_touch, MakeButtonFileTexts(*unit).one_touch);
  StartUnit();
  ASSERT_TRUE(Succeeded(RunMainUnitRead(*tool, *Transfer(), folder.string()))) << Messages();
  EXPECT_EQ(MakeButtonFileTexts(*tool).one_touch, MakeButtonFileTexts(*unit).one_touch);
  EXPECT_EQ(MakeButtonFileTexts(*tool).nandemo, MakeButtonFileTexts(*unit).nandemo);

  Configure(*tool, {"*0030102#01710#"});
  ASSERT_TRUE(Succeeded(RunMainUnitWrite(*tool, *Transfer(), folder.string()))) << Messages();
  ASSERT_TRUE(WaitForWritings(1));
  StopUnit();
  ButtonFileTexts written = MakeButtonFileTexts(*tool);
  EXPECT_EQ(written.one_touch, MakeButtonFileTexts(*unit).one_touch);
  EXPECT_EQ(written.nandemo, MakeButtonFileTexts(*unit).nandemo);
}

// Buttons that dial phone-book entries, as the unit holds them: a reading keeps every one,
// whatever its entry is in the unit's book and whatever the tool's own book holds (here nothing:
// a reading of the configuration brings no phone book). So does the read before a write
// (configuration, then phone books, into a state of its own), whose copy is what the write is
// compared with and what is kept of the unit.
TEST_F(LinkTest, AReadingKeepsEveryButtonThatDialsAPhoneBookEntry) {
  StorePhoneBook(*unit,
                 "0001,0312345678,ABC,A,8,16,1\r\n"      // any extension, with a number
                 "0007,,NONUMBER,A,8,16,0\r\n"           // any extension, no number
                 "0010,0311112222,OWN,A,101,01,0\r\n");  // extension 101's own
  struct Case {
    const char* what;
    int extension;
    int layer;  // 0: the extension's own button
    int button;
    int entry;
  };
  const Case cases[] = {
      {"an entry with a number", 101, 0, 5, 1},
      {"an entry without a number", 101, 0, 6, 7},
      {"the extension's own entry", 101, 0, 7, 10},
      {"another extension's own entry", 102, 0, 5, 10},
      {"an entry the unit's book holds empty", 101, 0, 8, 20},
      {"the last entry", 106, 0, 10, 9999},
      // The layer lines carry such a button by its label alone.
      {"a layer button", 101, 1, 1, 1},
      {"a layer button with an entry without a number", 103, 8, 16, 7},
  };
  auto bytes_of = [](ToolState& state, const Case& c) {
    const int position = PositionOfExtension(c.extension);
    return c.layer == 0 ? state.data().extension_table[position - 1].buttons[c.button - 1]
                        : state.data().layer_buttons[position - 1][c.layer - 1][c.button - 1];
  };
  for (const Case& c : cases) {
    uint8_t* bytes = bytes_of(*unit, c);
    bytes[0] = static_cast<uint8_t>((0xC000 + c.entry) >> 8);
    bytes[1] = static_cast<uint8_t>(c.entry & 0xFF);
  }
  StartUnit();
  auto before_write = std::make_unique<ToolState>();
  z7test::ResetToFactory(*before_write);
  ASSERT_TRUE(Succeeded(RunMainUnitRead(*tool, *Transfer(), folder.string()))) << Messages();
  for (const ReadingNote& note : tool->reading().notes) {
    ADD_FAILURE() << "not applied: " << note.item << " (" << note.detail << ")";
  }
  ASSERT_TRUE(Succeeded(RunMainUnitRead(*before_write, *Transfer(), folder.string())))
      << Messages();
  ASSERT_TRUE(Succeeded(RunPhoneBookRead(*before_write, *Transfer(), folder.string())))
      << Messages();
  EXPECT_EQ(ButtonDifferences(*tool, *unit), std::vector<std::string>());
  EXPECT_EQ(ButtonDifferences(*before_write, *unit), std::vector<std::string>());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (ToolState* state : {tool.get(), before_write.get()}) {
      const uint8_t* bytes = bytes_of(*state, c);
      EXPECT_EQ(bytes[0] * 256 + bytes[1], 0xC000 + c.entry);
    }
  }
  // What the tool holds goes back as the unit holds it.
  EXPECT_EQ(MakeButtonFileTexts(*before_write).one_touch, MakeButtonFileTexts(*unit).one_touch);
  EXPECT_EQ(MakeButtonFileTexts(*before_write).nandemo, MakeButtonFileTexts(*unit).nandemo);
}

// The positions a reading sets on its progress window: 5 once the unit has answered, then 5 more
// per file (95 / 18), and 100 at the end.
TEST_F(LinkTest, AReadingMovesItsProgressFileByFile) {
  struct Recorder : ProgressSink {
    void OnProgress(ProgressMessage message, int value) override {
      if (message == ProgressMessage::kSet) positions.push_back(value);
    }
    std::vector<int> positions;
  } recorder;
  tool->progress().Register(texts::kLinkProgressTitle, &recorder);
  StartUnit();
  ASSERT_TRUE(Succeeded(RunMainUnitRead(*tool, *Transfer(), folder.string()))) << Messages();
  tool->progress().Unregister(texts::kLinkProgressTitle, &recorder);
  std::vector<int> expected = {0, 5};
  for (int file = 0; file < 11; ++file) expected.push_back(5 + 5 * file);
  expected.push_back(100);
  EXPECT_EQ(recorder.positions, expected);
}

TEST_F(LinkTest, AReadingReplacesTheFilesOfTheReadingBefore) {
  StartUnit();
  ASSERT_TRUE(Succeeded(RunMainUnitRead(*tool, *Transfer(), folder.string()))) << Messages();
  std::vector<std::string> first = FilesIn(folder / "Z7");
  ASSERT_TRUE(Succeeded(RunMainUnitRead(*tool, *Transfer(), folder.string()))) << Messages();
  std::vector<std::string> second = FilesIn(folder / "Z7");
  EXPECT_EQ(second.size(), first.size());
  for (const std::string& name : first) {
    EXPECT_EQ(std::count(second.begin(), second.end(), name), 0) << name;
  }
}

TEST_F(LinkTest, WritingDeliversTheFilesTheToolMadeAndTheUnitTakesThem) {
  Configure(*tool, {"*00020#", "*0082101199#", "*25101#1#"});
  StorePhoneBook(*tool, kTwoEntries);
  std::string error;
  ASSERT_TRUE(MakePhoneBookTransferFiles(*tool, folder.string(), error)) << error;
  ASSERT_TRUE(MakeDataSetFiles(*tool, folder.string()).empty());
  // The button files are made by their own writer; the link serves whatever stands there.
  for (const char* name : {"one-touch101.txt", "nandemo101.txt"}) {
    std::ofstream(folder / name, std::ios::binary) << "<root>\n<i92>\n</i92>\n</root>\n";
  }
  StartUnit();
  ASSERT_TRUE(Succeeded(Transfer()->WriteMainUnit())) << Messages();
  ASSERT_TRUE(WaitForWritings(1));
  std::map<std::string, std::string> delivered = simulator->delivered();
  StopUnit();
  std::vector<std::string> expected = MainUnitWriteList();
  std::sort(expected.begin(), expected.end());
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  std::vector<std::string> names;
  for (const auto& [name, bytes] : delivered) {
    names.push_back(name);
    EXPECT_EQ(bytes, ReadWhole(folder / name)) << name;
  }
  EXPECT_EQ(names, expected);
  EXPECT_EQ(Differences(*tool, *unit), std::vector<std::string>());
}

TEST_F(LinkTest, PhoneBookRangesGoAsChosen) {
  StorePhoneBook(*tool, kTwoEntries);
  std::string error;
  ASSERT_TRUE(MakePhoneBookTransferFiles(*tool, folder.string(), error)) << error;
  StartUnit();
  PhoneBookWriteSelection first_range{};
  first_range[0] = 1;
  ASSERT_TRUE(Succeeded(Transfer()->WritePhoneBook(first_range))) << Messages();
  ASSERT_TRUE(WaitForWritings(1));
  EXPECT_EQ(SpeedDialLine(*unit, 1), SpeedDialLine(*tool, 1));
  EXPECT_NE(SpeedDialLine(*unit, 502), SpeedDialLine(*tool, 502));
  EXPECT_EQ(simulator->delivered().count("naisen101.txt"), 0u);

  PhoneBookWriteSelection everything{};
  everything.fill(1);
  ASSERT_TRUE(Succeeded(Transfer()->WritePhoneBook(everything))) << Messages();
  ASSERT_TRUE(WaitForWritings(2));
  EXPECT_EQ(SpeedDialLine(*unit, 502), SpeedDialLine(*tool, 502));
  EXPECT_EQ(simulator->delivered().size(), static_cast<size_t>(kPhoneBookSelections));

  int sessions = simulator->sessions();
  EXPECT_FALSE(Transfer()->WritePhoneBook(PhoneBookWriteSelection{}).ok());
  EXPECT_TRUE(Reported(texts::kNothingToWrite));
  EXPECT_EQ(simulator->sessions(), sessions);
}

TEST_F(LinkTest, PhoneBookReadingBringsBothBooks) {
  StorePhoneBook(*unit, kTwoEntries);
  StartUnit();
  auto transfer = Transfer();
  ASSERT_TRUE(Succeeded(RunPhoneBookRead(*tool, *transfer, folder.string()))) << Messages();
  EXPECT_EQ(SpeedDialLine(*tool, 1), SpeedDialLine(*unit, 1));
  EXPECT_EQ(SpeedDialLine(*tool, 502), SpeedDialLine(*unit, 502));
  EXPECT_TRUE(fs::exists(folder / "sys-tan.txt"));
  EXPECT_TRUE(fs::exists(folder / "naisen.txt"));
}

struct FaultCase {
  const char* fault;  // --fault of the simulator; "busy" for --busy
  Direction direction;
  std::string_view reported;  // reported: the system's message, or a note of the run
  std::string_view reason;    // in the failed run's message: what failed
};

class LinkFaultTest : public LinkTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(LinkFaultTest, EndsWithItsMessageAndChangesNothing) {
  const FaultCase& c = GetParam();
  sim::SimulatorOptions options;
  std::string error;
  if (std::string_view(c.fault) == "busy") {
    options.busy = true;
  } else {
    ASSERT_TRUE(sim::ParseFault(c.fault, options.fault, error)) << error;
  }
  Configure(*unit, {"*00020#"});
  ASSERT_TRUE(MakeDataSetFiles(*tool, folder.string()).empty());
  for (const char* name : {"one-touch101.txt", "nandemo101.txt"}) {
    std::ofstream(folder / name, std::ios::binary) << "<root>\n</root>\n";
  }
  std::string phone_error;
  ASSERT_TRUE(MakePhoneBookTransferFiles(*tool, folder.string(), phone_error)) << phone_error;
  std::vector<std::string> before = FilesIn(folder);
  std::vector<ConfigurationRecord> configuration = CaptureConfiguration(*tool);
  StartUnit(options);
  auto transfer = Transfer();
  Status result = c.direction == Direction::kRead
                      ? RunMainUnitRead(*tool, *transfer, folder.string())
                      : transfer->WriteMainUnit();
  ASSERT_FALSE(result.ok()) << Messages();
  if (!c.reported.empty()) {
    EXPECT_TRUE(Reported(c.reported)) << Messages();
  }
  EXPECT_NE(result.message().find(c.reason), std::string::npos) << result.message();
  // What failed is the run's answer alone: the report carries the system's message only.
  EXPECT_FALSE(Reported(result.message())) << Messages();
  EXPECT_EQ(DifferingRecords(configuration, CaptureConfiguration(*tool)),
            std::vector<std::string>());
  EXPECT_EQ(FilesIn(folder / "Z7"), std::vector<std::string>());
  before.erase(std::remove(before.begin(), before.end(), "Z7"), before.end());
  std::vector<std::string> after = FilesIn(folder);
  after.erase(std::remove(after.begin(), after.end(), "Z7"), after.end());
  EXPECT_EQ(after, before);
  EXPECT_EQ(simulator->writings(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LinkFaultTest,
    ::testing::Values(
        FaultCase{"busy", Direction::kRead, texts::kUnitBusy,
                  "the main unit answered connection.xml with status 404 (busy)"},
        FaultCase{"wrong-dev-type", Direction::kRead, texts::kDeviceTypeError,
                  "' is not one this tool talks to"},
        FaultCase{"wrong-password", Direction::kRead, texts::kPasswordError,
                  "connection.xml names another password than the one given"},
        FaultCase{"wrong-status:0", Direction::kRead, texts::kDataReceiveFailed,
                  "the main unit answered connection.xml with status 500"},
        FaultCase{"stall-header:0", Direction::kRead, texts::kLinkTimedOut,
                  "a header line of the answer to connection.xml did not arrive in time"},
        FaultCase{"stall-body:0", Direction::kRead, texts::kLinkTimedOut,
                  "connection.xml stopped after 71 of 143 bytes"},
        // Each byte comes inside the time-out for silence; only the file's deadline ends it.
        FaultCase{"drip-body:1", Direction::kRead, texts::kLinkTimedOut,
                  "dset-000.txt did not come whole within"},
        FaultCase{"no-callback", Direction::kRead, texts::kCallBackFailed,
                  "the main unit did not call back on 127.0.0.1:"},
        FaultCase{"foreign-caller", Direction::kRead, "only the main unit 127.0.0.1",
                  "the main unit did not call back on 127.0.0.1:"},
        FaultCase{"drop:3", Direction::kRead, texts::kDataReceiveFailed,
                  "the main unit closed the connection instead of answering the request for "
                  "dset-200.txt"},
        FaultCase{"stall-header:2", Direction::kRead, texts::kLinkTimedOut,
                  "a header line of the answer to dset-100.txt did not arrive in time"},
        FaultCase{"truncate:4", Direction::kRead, texts::kDataReceiveFailed,
                  "dset-500.txt ended after 424 of 849 bytes: the main unit closed the connection"},
        FaultCase{"no-length:2", Direction::kRead, texts::kDataReceiveFailed,
                  "dset-100.txt came without a Content-Length"},
        FaultCase{"wrong-status:11", Direction::kRead, "",
                  "the main unit answered 500 to the request for nandemo"},
        FaultCase{"drop:2", Direction::kWrite, "", "the main unit closed the call-back connection"},
        FaultCase{"stall-header:5", Direction::kWrite, texts::kLinkTimedOut,
                  "a header line of the main unit's request 'GET /"},
        FaultCase{"wrong-password", Direction::kWrite, texts::kPasswordError,
                  "connection.xml names another password than the one given"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
      std::string name = std::string(info.param.fault) +
                         (info.param.direction == Direction::kRead ? "_reading" : "_writing");
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(LinkTest, CredentialsOnTheFirstRequestAreAnswered) {
  sim::SimulatorOptions options;
  options.fault.kind = sim::FaultKind::kCredentialsFirst;
  Configure(*unit, {"*00020#"});
  StartUnit(options);
  EXPECT_TRUE(Succeeded(RunMainUnitRead(*tool, *Transfer(), folder.string()))) << Messages();
  EXPECT_EQ(Differences(*tool, *unit), std::vector<std::string>());
}

}  // namespace
}  // namespace z7
