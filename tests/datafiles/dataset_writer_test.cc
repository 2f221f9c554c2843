/*
 * Tests the data-set writer on the factory state and on states changed through engine key strings
 * or a hand-filled staging table, reading the written files back byte for byte. WriteDataSetFile
 * takes one file index and writes that index's file, which for index 10 is two files.
 * MakeDataSetFiles writes all of them and returns one error string per failed index. PlaceSections
 * is tested on its own to show which lines a section gets and which sections are held or dropped.
 * Progress posts, pump calls, a capture started from inside a pump, and folders that cannot be
 * written are covered as well.
 */
#include "datafiles/dataset_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include "app/tool_state.h"
#include "common/factory_state.h"
#include "common/temporary_folder.h"
#include "datafiles/button_writer.h"
#include "datafiles/capture.h"
#include "datafiles/key_tables.h"
#include "datafiles/sections.h"
#include "datafiles/staging.h"
#include "engine/group_buttons.h"
#include "engine/system_initialise.h"
#include "texts.h"

namespace z7 {
namespace {

// The thirteen names MakeDataSetFiles must leave in the folder, and nothing else; twelve file
// indexes make them, because index 10 writes both dset-9300.txt and dset-9322.txt.
const char* const kFileNames[] = {
    "dset-000.txt",  "dset-100.txt",  "dset-251.txt",  "dset-300.txt",  "dset-500.txt",
    "dset-600.txt",  "dset-700.txt",  "dset-800.txt",  "dset-9100.txt", "dset-9200.txt",
    "dset-9300.txt", "dset-9322.txt", "dset-9400.txt",
};

class DataSetWriterTest : public ::testing::Test {
 protected:
  // Each test gets its own fixture, so files and settings from one test never reach the next.
  void SetUp() override {
    folder_ = temporary_.path();
    z7test::ResetToFactory(state_);
  }

  // RunCommandString gives no line when the engine refuses the keys, so a refused setup command
  // stops the test here rather than producing a misleading file.
  void Type(std::string_view keys) {
    ASSERT_TRUE(state_.engine().RunCommandString(1, keys)) << keys;
  }
  std::string Read(const std::string& name) {
    // Binary mode keeps every CR LF pair as written; a file that does not exist reads as an empty
    // string.
    std::ifstream file(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::set<std::string> FilesInFolder() {
    std::set<std::string> names;
    // A set sorts the names, so the whole folder can be compared with one expected set whatever
    // order the directory lists them in.
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  // The text between the opening and closing tag of the first section h<command> at or after
  // `from`, line ends included.
  static std::string SectionBody(const std::string& text, const std::string& command,
                                 size_t from = 0) {
    // Both tags carry their CR LF, so only a tag standing alone on its line matches: "<h0082>\r\n"
    // does not match inside "<h00821>\r\n".
    std::string open = "<h" + command + ">\r\n", close = "</h" + command + ">\r\n";
    size_t start = text.find(open, from);
    // An unmistakable text, so a starts_with or find check fails with a readable value instead of
    // reading garbage.
    if (start == std::string::npos) return "<missing>";
    start += open.size();
    // With no closing tag, find gives npos and substr takes the rest of the text.
    return text.substr(start, text.find(close, start) - start);
  }

  z7test::TemporaryFolder temporary_{"z7-dset-write-"};

  std::filesystem::path folder_;
  ToolState state_;
};

TEST_F(DataSetWriterTest, FactoryDataSetFileHead) {
  ASSERT_TRUE(WriteDataSetFile(state_, 0, folder_.string(), false).ok());
  std::string text = Read("dset-000.txt");
  EXPECT_TRUE(
      text.starts_with("<root>\r\n"
                       "<h0000>\r\n0\r\n</h0000>\r\n"
                       "<h0001>\r\n1@000,\r\n2@000,\r\n</h0001>\r\n"
                       "<h0002>\r\n1\r\n</h0002>\r\n"
                       "<h0020>\r\n0\r\n</h0020>\r\n"
                       "<h0021>\r\n1@0\r\n</h0021>\r\n"
                       "<h0026>\r\n01s@0,\r\n02s@0,\r\n</h0026>\r\n"
                       "<h0030>\r\n101s01@01,\r\n101s02@02,\r\n101s03@00,\r\n"))
      << text.substr(0, 300);
  EXPECT_TRUE(text.ends_with("<h0706>\r\n01s@0,\r\n02s@0,\r\n</h0706>\r\n</root>\r\n"))
      << text.substr(text.size() - 100);
}

// An empty error list means every file index was written.
TEST_F(DataSetWriterTest, MakesExactlyTheThirteenFilesWithCrLfLines) {
  EXPECT_EQ(MakeDataSetFiles(state_, folder_.string()), std::vector<std::string>());
  EXPECT_EQ(FilesInFolder(), std::set<std::string>(std::begin(kFileNames), std::end(kFileNames)));
  for (const char* name : kFileNames) {
    std::string text = Read(name);
    EXPECT_TRUE(text.starts_with("<root>\r\n")) << name;
    EXPECT_TRUE(text.ends_with("</root>\r\n")) << name;
    // Every LF must follow a CR and every CR must precede an LF: no lone line end of either kind.
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << name << " byte " << i;
      } else if (text[i] == '\r') {
        ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << name << " byte " << i;
      }
    }
    // Sections nest nowhere: every opening tag is closed before the next opens.
    std::string open;
    // Walks the text line by line; end + 2 steps over the CR LF pair, and the final "</root>\r\n"
    // brings start to the text's size, which ends the loop.
    for (size_t start = 0, end; start < text.size(); start = end + 2) {
      end = text.find("\r\n", start);
      std::string line = text.substr(start, end - start);
      if (line.starts_with("<h")) {
        ASSERT_EQ(open, "") << name << ": " << line;
        // Keeps the name between "<h" and ">", so "<h0081>" leaves "0081" for the closing tag to
        // match.
        open = line.substr(2, line.size() - 3);
      } else if (line.starts_with("</h")) {
        ASSERT_EQ(line, "</h" + open + ">") << name;
        open.clear();
      }
    }
  }
}

TEST_F(DataSetWriterTest, SynthesizedSpecialNumberBlockFollowsTheZeroFillWidth) {
  // The factory width is 1, the value of 0080 at address 0.
  ASSERT_TRUE(WriteDataSetFile(state_, 0, folder_.string(), false).ok());
  std::string text = Read("dset-000.txt");
  // At the factory width of 1, the synthesized 0082 block stands between 0080 and 0081 and frees
  // each number with "0".
  size_t block = text.find("</h0080>\r\n<h0082>\r\n101@0,\r\n102@0,\r\n");
  ASSERT_NE(block, std::string::npos);
  EXPECT_NE(text.find("999@0,\r\n</h0082>\r\n<h0081>\r\n", block), std::string::npos);
  // The captured 0082 still follows 0081.
  EXPECT_TRUE(
      SectionBody(text, "0082", text.find("<h0081>")).starts_with("101@101,\r\n102@102,\r\n"));

  // Sets 0080 to 02, which widens every zero string of the synthesized block to "00".
  Type("*008002#");
  ASSERT_TRUE(WriteDataSetFile(state_, 0, folder_.string(), false).ok());
  text = Read("dset-000.txt");
  std::string synthesized = SectionBody(text, "0082");
  EXPECT_TRUE(synthesized.starts_with("101@00,\r\n102@00,\r\n")) << synthesized.substr(0, 40);
  EXPECT_TRUE(synthesized.ends_with("832@00,\r\n999@00,\r\n"));
  // 43 records from 101@00 to 999@00; the width changes the zeros, not the count of records.
  EXPECT_EQ(std::count(synthesized.begin(), synthesized.end(), '\n'), 43);
  // Writing the file also records the width it used in the data-set state.
  EXPECT_EQ(state_.dataset().zero_fill_width, 2);
}

TEST_F(DataSetWriterTest, PrefixLinesStandAtTheHeadOf0081And9183) {
  ASSERT_TRUE(WriteDataSetFile(state_, 0, folder_.string(), false).ok());
  std::string body = SectionBody(Read("dset-000.txt"), "0081");
  EXPECT_TRUE(body.starts_with("99@0,\r\n99@1,\r\n")) << body.substr(0, 40);
  EXPECT_NE(body.find("99@9,\r\n99@00,\r\n99@01,\r\n"), std::string::npos);
  EXPECT_NE(body.find("99@99,\r\n00@"), std::string::npos);
  EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 110 + 31);

  ASSERT_TRUE(WriteDataSetFile(state_, 8, folder_.string(), false).ok());
  body = SectionBody(Read("dset-9100.txt"), "9183");
  EXPECT_TRUE(body.starts_with("01_000@000@,\r\n02_000@000@,\r\n"));
  EXPECT_NE(body.find("15_000@000@,\r\n01_001@000,\r\n01_002@000,\r\n"), std::string::npos);
  // Fifteen prefix lines, 01_000@000@ to 15_000@000@, then 1500 captured records.
  EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 15 + 1500);
}

TEST_F(DataSetWriterTest, HeldAndRepeatedSectionsStandWhereTheFormatPutsThem) {
  // Stores 456 in 0084 at 02_03 and 789 in 0085 at 01_06, so both blocks carry a recognisable
  // record to look for.
  Type("*00840203456#");
  Type("*00850106789#");
  EXPECT_EQ(MakeDataSetFiles(state_, folder_.string()), std::vector<std::string>());

  std::string eight_hundred = Read("dset-800.txt");
  size_t closing_831 = eight_hundred.find("</h831>\r\n<h830>\r\n1@");
  EXPECT_NE(closing_831, std::string::npos);
  // 9 is the length of "</h831>\r\n", so the first 830 tag in the file is the one right after 831
  // closes.
  EXPECT_EQ(eight_hundred.find("<h830>"), closing_831 + 9);  // nowhere before 831
  EXPECT_NE(eight_hundred.find("@000@000,\r\n</h830>\r\n<h835>"), std::string::npos);

  std::string zero = Read("dset-000.txt"), last = Read("dset-9400.txt");
  // The 0084 and 0085 blocks captured for dset-000.txt must reappear verbatim at the end of
  // dset-9400.txt, after 9452.
  std::string block_0084 = "<h0084>\r\n" + SectionBody(zero, "0084") + "</h0084>\r\n";
  std::string block_0085 = "<h0085>\r\n" + SectionBody(zero, "0085") + "</h0085>\r\n";
  EXPECT_NE(block_0084.find("02_03@456,\r\n"), std::string::npos);
  EXPECT_NE(block_0085.find("01_06@789,\r\n"), std::string::npos);
  EXPECT_TRUE(last.ends_with("<h9452>\r\n14@00000\r\n</h9452>\r\n" + block_0084 + block_0085 +
                             "</root>\r\n"))
      << last.substr(0, 200);
}

TEST_F(DataSetWriterTest, LastFileWithoutAFirstFileHasNothingToRepeat) {
  // Index 11 alone writes no dset-000.txt, so no 0084 or 0085 block follows 9452.
  ASSERT_TRUE(WriteDataSetFile(state_, 11, folder_.string(), false).ok());
  EXPECT_TRUE(Read("dset-9400.txt").ends_with("</h9452>\r\n</root>\r\n"));
}

TEST_F(DataSetWriterTest, FileTenSplitsAfter9321) {
  ASSERT_TRUE(WriteDataSetFile(state_, 10, folder_.string(), false).ok());
  std::string first = Read("dset-9300.txt"), second = Read("dset-9322.txt");
  EXPECT_TRUE(first.starts_with("<root>\r\n<h9300>\r\n"));
  EXPECT_TRUE(first.ends_with("300_3@000@000,\r\n</h9321>\r\n</root>\r\n"));
  EXPECT_TRUE(second.starts_with("<root>\r\n<h9322>\r\n001_1@000@000,\r\n"));
  EXPECT_TRUE(second.ends_with("</h9365>\r\n</root>\r\n"));
  // 9322 goes only to the second file; the split falls after 9321.
  EXPECT_EQ(first.find("<h9322>"), std::string::npos);
}

// A StagingTable made by hand: rows of (keys, display).
void FillStaging(ToolState& state,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> rows) {
  // Blanks the whole table with spaces, so rows beyond those given read as empty and no row from
  // an earlier case survives; keys and display are copied without a terminator at fixed offsets.
  std::memset(state.data().staging_table, ' ', sizeof state.data().staging_table);
  int i = 0;
  for (const auto& [keys, display] : rows) {
    std::memcpy(state.data().staging_table[i] + kStagingKeysOffset, keys.data(), keys.size());
    std::memcpy(state.data().staging_table[i] + kStagingDisplayOffset, display.data(),
                display.size());
    ++i;
  }
}

TEST_F(DataSetWriterTest, TrailingCommaGoesWhenASectionHasOneLine) {
  const struct {
    const char* what;
    std::initializer_list<std::pair<std::string_view, std::string_view>> rows;
    std::vector<std::string> lines;
  } cases[] = {
      {"one record", {{"*00011#", "0001=1-123c"}}, {"1@123"}},
      {"two records keep their commas",
       {{"*00011#", "0001=1-123c"}, {"*00012#", "0001=2-456c"}},
       {"1@123,", "2@456,"}},
      // Pinned: the line that stands alone loses its comma, also when the section's other
      // record was refused and left no line.
      {"the other record refused", {{"*00011#", "--P"}, {"*00012#", "0001=2-456c"}}, {"2@456"}},
      {"every record refused", {{"*00011#", "--P"}}, {}},
  };
  for (const auto& c : cases) {
    // Each case refills the table from scratch before placing.
    FillStaging(state_, c.rows);
    PlacedSections placed = PlaceSections(state_, kCommandKeyTables[0], state_.dataset());
    // Even with every record refused the section still comes back, only with no lines.
    ASSERT_EQ(placed.sections.size(), 1u) << c.what;
    EXPECT_EQ(placed.sections[0].lines, c.lines) << c.what;
  }
}

// The 0030 show writes any button as two hexadecimal digits of its argument; only a function
// code the command takes reads back as the same button, so only such buttons have a record.
TEST_F(DataSetWriterTest, ButtonRecordsStandForFunctionCodesOnly) {
  // Stores function code 710 at button 06 of extension 101, which the 0030 capture writes as
  // 101s06@710.
  Type("*0030101#06710#");
  ApplyButtonFollowUp(state_.data());
  // Page button strings stored directly; of the five, only 105_09 keeps its record (as 47), and
  // the other four leave no line, which the adjacent neighbours checked below confirm.
  for (const char* button : {"i92_101_04nE,5  ", "i92_102_05nF,103", "i92_103_07nB,0F ",
                             "i92_104_08nB,55 ", "i92_105_09nB,47 "}) {
    ASSERT_EQ(WriteButtonString(state_.data(), button, ButtonWriteMode::kPage),
              ButtonWriteResult::kStored)
        << button;
  }
  ASSERT_TRUE(WriteDataSetFile(state_, 0, folder_.string(), false).ok());
  std::string body = SectionBody(Read("dset-000.txt"), "0030");
  EXPECT_NE(body.find("101s03@00,\r\n101s05@00,\r\n101s06@710,\r\n"), std::string::npos);
  EXPECT_NE(body.find("102s04@00,\r\n102s06@00,\r\n"), std::string::npos);
  EXPECT_NE(body.find("103s06@00,\r\n103s08@00,\r\n"), std::string::npos);
  EXPECT_NE(body.find("104s07@00,\r\n104s09@00,\r\n"), std::string::npos);
  EXPECT_NE(body.find("105s09@47,\r\n"), std::string::npos);
  // Four of the factory's 216 lines disappear, one for each button whose argument is not a code
  // the command takes.
  EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 216 - 4);
}

TEST_F(DataSetWriterTest, HeldSectionIsDroppedWithoutTheSectionItWaitsFor) {
  // 830 waits for 831, which is absent, so only 835 is placed.
  FillStaging(state_, {{"*8301#", "830=1-0,,000,000c"}, {"*835101##", "835=101,-0c"}});
  PlacedSections placed = PlaceSections(state_, kCommandKeyTables[7], state_.dataset());
  ASSERT_EQ(placed.sections.size(), 1u);
  EXPECT_EQ(placed.sections[0].command, "835");
}

struct RecordingSink : ProgressSink {
  std::vector<std::pair<ProgressMessage, int>> received;
  void OnProgress(ProgressMessage message, int value) override {
    received.emplace_back(message, value);
  }
};

TEST_F(DataSetWriterTest, ProgressStagesAndStepsReachTheFileWorkWindow) {
  RecordingSink sink;
  state_.progress().Register(texts::kFileProgressTitle, &sink);
  int pumps = 0;
  state_.progress().set_pump([&] { ++pumps; });
  EXPECT_EQ(MakeDataSetFiles(state_, folder_.string()), std::vector<std::string>());

  using M = ProgressMessage;
  std::vector<std::pair<M, int>> stages;
  for (const auto& message : sink.received) {
    if (message.first != M::kStep) stages.push_back(message);
  }
  std::vector<std::pair<M, int>> expected;
  // Twelve indexes at 9 percent each: start p, end p + 9, range 11, set p + 9; index 1, for
  // example, posts start 9, end 18, range 11, set 18.
  for (int index = 0, percent = 0; index < 12; ++index, percent += 9) {
    expected.insert(
        expected.end(),
        {{M::kStart, percent}, {M::kEnd, percent + 9}, {M::kRange, 11}, {M::kSet, percent + 9}});
  }
  expected.push_back({M::kSet, 100});
  EXPECT_EQ(stages, expected);

  // The last file's steps: 0 and 1 around the capture, then one after 9417 ends at record 10.
  std::vector<std::pair<M, int>> tail(sink.received.end() - 5, sink.received.end());
  EXPECT_EQ(tail,
            (std::vector<std::pair<M, int>>{
                {M::kStep, 0}, {M::kStep, 1}, {M::kStep, 2}, {M::kSet, 108}, {M::kSet, 100}}));
  // At least 15970 pump calls, one per record, plus ten at the end.
  EXPECT_GE(pumps, 15970 + 10);  // one per record and ten at the end
  state_.progress().Unregister(texts::kFileProgressTitle, &sink);
}

TEST_F(DataSetWriterTest, CaptureStartedFromAPumpIsRefused) {
  ASSERT_TRUE(WriteDataSetFile(state_, 0, folder_.string(), false).ok());
  std::string expected = Read("dset-000.txt");
  int refused = 0;
  // Each pump tries to start a second capture during the write; counting the refusals shows that
  // all 1472 pump calls were refused.
  state_.progress().set_pump([&] { refused += !CaptureCommandTable(state_, 11); });
  ASSERT_TRUE(WriteDataSetFile(state_, 0, folder_.string(), false).ok());
  EXPECT_EQ(refused, 1472);
  // The refused captures left the written file the same as the one written without them.
  EXPECT_EQ(Read("dset-000.txt"), expected);
}

TEST_F(DataSetWriterTest, UnwritableFolderFailsNamingTheFileAndLeavesNothing) {
  std::string missing = (folder_ / "missing").string();
  Status written = WriteDataSetFile(state_, 0, missing, false);
  EXPECT_FALSE(written.ok());
  // The message joins the file path to the system's error text.
  EXPECT_EQ(written.message(), missing + "/dset-000.txt: No such file or directory");
  std::vector<std::string> errors = MakeDataSetFiles(state_, missing);
  // One error per file index; the missing folder is never created.
  EXPECT_EQ(errors.size(), 12u);
  EXPECT_FALSE(std::filesystem::exists(missing));

  written = WriteDataSetFile(state_, 12, folder_.string(), false);
  EXPECT_FALSE(written.ok());
  // Index 12 is past the last index and is refused by its number.
  EXPECT_EQ(written.message(), "no data-set file has index 12");
}

TEST_F(DataSetWriterTest, FailedSecondFileLeavesTheFirstCompleteAndNoTemporaryFile) {
  std::ofstream(folder_ / "dset-9322.txt.keep") << "x";
  // A folder at the second file's name keeps the file from being put in place.
  std::filesystem::create_directory(folder_ / "dset-9322.txt");  // cannot be replaced by a file
  Status written = WriteDataSetFile(state_, 10, folder_.string(), false);
  EXPECT_FALSE(written.ok());
  EXPECT_NE(written.message().find("dset-9322.txt: "), std::string::npos) << written.message();
  EXPECT_TRUE(Read("dset-9300.txt").ends_with("</h9321>\r\n</root>\r\n"));
  // The first file is complete, the unrelated .keep file is untouched, and no temporary file
  // remains.
  EXPECT_EQ(FilesInFolder(),
            (std::set<std::string>{"dset-9300.txt", "dset-9322.txt", "dset-9322.txt.keep"}));
}

}  // namespace
}  // namespace z7
