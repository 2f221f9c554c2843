// Data-set files applied to SystemData: the order of files and sections, repeated sections, the
// two h0082 blocks, files that do not parse, progress by reading-list index, and the round trip
// that users rely on: what "dset write" makes, "dset read" gives back, record for record.
#include "datafiles/dataset_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "app/tool_state.h"
#include "common/factory_state.h"
#include "common/temporary_folder.h"
#include "datafiles/configuration_records.h"
#include "datafiles/dataset_writer.h"
#include "engine/group_buttons.h"
#include "engine/system_initialise.h"
#include "every_family.h"

namespace z7 {
namespace {

class DataSetReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = temporary_.path();
    z7test::ResetToFactory(state_);
  }

  // Writes a file with CR LF line ends, as the main unit's and the writer's files have them.
  std::string Write(const std::string& name, std::string_view text) {
    std::string bytes;
    for (char c : text) {
      if (c == '\n') bytes += '\r';
      bytes += c;
    }
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return (folder_ / name).string();
  }
  std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::string Keys(std::string_view keys) {
    std::optional<std::string> line = state_.engine().RunCommandString(1, keys);
    ApplyButtonFollowUp(state_.data());
    if (!line) return "failed";
    line->erase(line->find_last_not_of(' ') + 1);
    return *line;
  }
  ReadingOutcome ApplyFolder() { return ApplyDataSetFiles(state_, DataSetFilesIn(folder_)); }

  z7test::TemporaryFolder temporary_{"z7-dset-read-"};

  std::filesystem::path folder_;
  ToolState state_;
};

TEST_F(DataSetReaderTest, SectionsGoInNumberOrderWhereverTheyStandInTheFile) {
  // The writer puts 830 after 831; read in number order, the first record of 830 resets every
  // 831 before 831's own records arrive.
  ASSERT_NE(Keys("*831456999#"), "failed");
  Write("dset-800.txt",
        "<root>\n<h831>\n101@321,\n102@654,\n</h831>\n<h830>\n1@1@2@123@456,\n</h830>\n</root>\n");
  ReadingOutcome outcome = ApplyFolder();
  ASSERT_TRUE(outcome.completed) << outcome.error;
  EXPECT_EQ(Keys("*831101#"), "831=101-321c");
  EXPECT_EQ(Keys("*831102#"), "831=102-654c");
  EXPECT_EQ(Keys("*831456#"), "831=456-000c");
  EXPECT_EQ(Keys("*8301#"), "830=1-1,2,123,456c");
  EXPECT_TRUE(state_.reading().notes.empty());
}

TEST_F(DataSetReaderTest, RepeatedSectionIsReadOncePerOccurrenceAndTheFileStaysAsItWas) {
  std::string path = Write("dset-9000.txt",
                           "<root>\n<h9101>\n01_1@111,\n</h9101>\n<h9102>\n01@1,\n</h9102>\n"
                           "<h9101>\n01_2@222,\n01_1@333,\n</h9101>\n</root>\n");
  const std::string before = Read(path);
  ReadingOutcome outcome = ApplyFolder();
  ASSERT_TRUE(outcome.completed) << outcome.error;
  EXPECT_EQ(Keys("*9101011#"), "9101=01,1-333c");  // the later occurrence came later
  EXPECT_EQ(Keys("*9101012#"), "9101=01,2-222c");
  EXPECT_EQ(Read(path), before);
}

TEST_F(DataSetReaderTest, SectionsNumberedByAnOlderRewriteAreReadInTheirNumbering) {
  Write("dset-9000.txt",
        "<root>\n<h9101_0>\n01_1@111,\n</h9101_0>\n<h9101_1>\n01_1@333,\n</h9101_1>\n</root>\n");
  ASSERT_TRUE(ApplyFolder().completed);
  EXPECT_EQ(Keys("*9101011#"), "9101=01,1-333c");
}

TEST_F(DataSetReaderTest, BothH0082BlocksOfDset000AreRead) {
  // The block before 0081 frees the numbers (zero string "0"), the block after assigns them:
  // extensions 101 and 102 change numbers. 831's own number is one this engine's numbering plan
  // refuses to assign again; freeing it must not lose it.
  Write("dset-000.txt",
        "<root>\n<h0082>\n101@0,\n102@0,\n831@0,\n999@0,\n</h0082>\n"
        "<h0081>\n00@1,\n</h0081>\n"
        "<h0082>\n101@102,\n102@101,\n831@831,\n</h0082>\n</root>\n");
  ReadingOutcome outcome = ApplyFolder();
  ASSERT_TRUE(outcome.completed) << outcome.error;
  EXPECT_EQ(Keys("*0082101#"), "0082=101-102c");
  EXPECT_EQ(Keys("*0082102#"), "0082=102-101c");
  EXPECT_EQ(Keys("*0082831#"), "0082=831-831c");
  EXPECT_TRUE(state_.reading().notes.empty());
}

TEST_F(DataSetReaderTest, AFileThatDoesNotParseAppliesNothing) {
  Write("dset-000.txt", "<root>\n<h0002>\n0\n</h0002>\n</root>\n");
  Write("dset-100.txt", "<root>\n<h100>\n01s@1,\n</h10");  // cut short
  ReadingOutcome outcome = ApplyFolder();
  EXPECT_FALSE(outcome.completed);
  EXPECT_NE(outcome.error.find("dset-100.txt"), std::string::npos) << outcome.error;
  EXPECT_TRUE(outcome.applied.empty());
  EXPECT_EQ(Keys("*0002#"), "0002=1c");
}

// A folder by a data-set file's name is refused, not passed over; files that hold no section
// at all are read as such (a reading of them brings nothing and must not pass for one).
TEST_F(DataSetReaderTest, AFolderInAFilesPlaceIsRefusedAndEmptyFilesCountNoSection) {
  Write("dset-000.txt", "<root>\n</root>\n");
  Write("one-touch.txt", "<root><i92></i92></root>");
  ReadingOutcome empty = ApplyFolder();
  EXPECT_TRUE(empty.completed) << empty.error;
  EXPECT_EQ(empty.sections, 0);
  Write("dset-000.txt", "<root>\n<h0002>\n0\n</h0002>\n</root>\n");
  EXPECT_EQ(ApplyFolder().sections, 1);

  std::filesystem::create_directory(folder_ / "dset-100.txt");
  ReadingOutcome folder = ApplyFolder();
  EXPECT_FALSE(folder.completed);
  EXPECT_NE(folder.error.find("dset-100.txt: a folder, not a data-set file"), std::string::npos)
      << folder.error;
}

class RecordingSink : public ProgressSink {
 public:
  void OnProgress(ProgressMessage message, int value) override {
    posts.emplace_back(message, value);
  }
  std::vector<std::pair<ProgressMessage, int>> posts;
};

TEST_F(DataSetReaderTest, ReceivedFilesKeepTheirIndexWhenOthersAreMissing) {
  std::vector<std::string> received(11);
  received[0] = Write("a.tmp", "<root>\n<h0002>\n0\n</h0002>\n</root>\n");
  received[7] = Write("b.tmp", "<root>\n<h300>\n01s@1,\n</h300>\n</root>\n");
  received[9] = Write("c.tmp", "<root>\n<i92>\n101_03@B@07@x\n</i92>\n</root>\n");
  RecordingSink sink;
  state_.progress().Register("reading", &sink);
  ReadingOutcome outcome = ApplyReceivedFiles(state_, received, {"reading", 5});
  state_.progress().Unregister("reading", &sink);

  ASSERT_TRUE(outcome.completed) << outcome.error;
  EXPECT_EQ(outcome.applied, (std::vector<std::string>{received[0], received[7], received[9]}));
  EXPECT_TRUE(outcome.skipped.empty());
  // The button file went to its reader: button 3 of extension 101 holds outside line 07.
  EXPECT_EQ(state_.data().extension_table[0].buttons[2][0], 0x0C);
  EXPECT_EQ(state_.data().extension_table[0].buttons[2][1], 0x07);
  using enum ProgressMessage;
  EXPECT_EQ(sink.posts, (std::vector<std::pair<ProgressMessage, int>>{
                            {kSet, 0 * 6 + 5}, {kSet, 7 * 6 + 5}, {kSet, 9 * 6 + 5}}));
  EXPECT_EQ(Keys("*0002#"), "0002=0c");
  EXPECT_EQ(Keys("*30001##"), "300=01,-1c");
}

TEST_F(DataSetReaderTest, FolderFilesByTheListsNamesAndTheWritersNames) {
  for (const char* name : {"dset-000.txt", "dset-251.txt", "dset-9100.txt", "dset-9322.txt",
                           "dset-9000.txt", "notes.txt", "one-touch.txt"}) {
    Write(name, "<root/>");
  }
  std::vector<std::pair<int, std::string>> found;
  for (const ReadingFile& file : DataSetFilesIn(folder_)) {
    found.emplace_back(file.index, std::filesystem::path(file.path).filename().string());
  }
  EXPECT_EQ(found, (std::vector<std::pair<int, std::string>>{{0, "dset-000.txt"},
                                                             {2, "dset-251.txt"},
                                                             {8, "dset-9000.txt"},
                                                             {8, "dset-9100.txt"},
                                                             {8, "dset-9322.txt"},
                                                             {9, "one-touch.txt"}}));
}

TEST_F(DataSetReaderTest, NotesNameTheFileTheSectionCameFrom) {
  Write("dset-300.txt", "<root>\n<h300>\n01s@1#*0007,\n</h300>\n</root>\n");
  ASSERT_TRUE(ApplyFolder().completed);
  ASSERT_EQ(state_.reading().notes.size(), 1u);
  EXPECT_EQ(state_.reading().notes[0].file, "dset-300.txt");
  EXPECT_EQ(state_.reading().notes[0].section, "300");
  EXPECT_EQ(state_.reading().notes[0].reason, NoteReason::kHoldsKeys);
}

TEST_F(DataSetReaderTest, WhatDsetWriteMakesDsetReadGivesBack) {
  const std::vector<ConfigurationRecord> factory = CaptureConfiguration(state_);
  ChangeEveryFamily(state_);
  const std::vector<ConfigurationRecord> changed = CaptureConfiguration(state_);
  ASSERT_GE(DifferingRecords(factory, changed).size(), 25u);
  ASSERT_TRUE(MakeDataSetFiles(state_, folder_).empty());

  SystemInitialise(state_.data());
  ReadingOutcome outcome = ApplyFolder();
  ASSERT_TRUE(outcome.completed) << outcome.error;
  EXPECT_EQ(outcome.applied.size(), 13u);
  EXPECT_EQ(DifferingRecords(changed, CaptureConfiguration(state_)), std::vector<std::string>{});
  for (const ReadingNote& note : state_.reading().notes) {
    ADD_FAILURE() << note.file << " " << note.section << " " << note.item << " " << note.command;
  }
}

TEST_F(DataSetReaderTest, TheFactoryStateReadsBackWithoutANote) {
  // Many factory values are ones no command can store (empty fields, zeros below a range); read
  // back onto the factory state they are already in place and nothing may change them.
  const std::vector<ConfigurationRecord> factory = CaptureConfiguration(state_);
  ASSERT_TRUE(MakeDataSetFiles(state_, folder_).empty());
  ASSERT_TRUE(ApplyFolder().completed);
  EXPECT_EQ(DifferingRecords(factory, CaptureConfiguration(state_)), std::vector<std::string>{});
  EXPECT_TRUE(state_.reading().notes.empty());
}

}  // namespace
}  // namespace z7
