/*
 * Tests CaptureCommandTable, which fills the staging table with one row per entry of a chosen
 * command key table, followed by a blank row. Each row holds space-padded fields: the keys, the
 * display, the value and the display form. The tests check that layout and the row count for every
 * table, and that a capture leaves every SystemData byte before terminals unchanged. They also
 * check that a refused index, or staging_busy, keeps the previous rows. Finally, they check that
 * replaying from shared keys gives the same rows and the same whole SystemData as typing every
 * key, from factory, changed, random and loaded states.
 */
#include "datafiles/capture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/tool_state.h"
#include "common/factory_state.h"
#include "common/temporary_folder.h"
#include "datafiles/dataset_reader.h"
#include "datafiles/dataset_writer.h"
#include "datafiles/key_tables.h"
#include "datafiles/staging.h"
#include "engine/group_buttons.h"
#include "engine/system_initialise.h"
#include "every_family.h"

namespace z7 {
namespace {

// Staging fields are fixed widths padded with spaces, so expected values are padded the same way.
std::string Padded(std::string_view text, size_t width) {
  std::string padded(text);
  padded.resize(width, ' ');
  return padded;
}

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override { SystemInitialise(state_.data()); }
  const StagingRow& Row(int i) { return state_.data().staging_table[i]; }
  ToolState state_;
};

// "*00011123#" sets command 0001 at address 1 to 123. Its row shows the address before the value
// ("0001=1-123c"), and the form keeps the value's place as spaces ("*00011   #").
TEST_F(CaptureTest, RowHoldsKeysDisplayValueAndDisplayForm) {
  ASSERT_TRUE(state_.engine().RunCommandString(1, "*00011123#"));
  ASSERT_TRUE(state_.engine().RunCommandString(1, "*000012#"));
  ASSERT_TRUE(CaptureCommandTable(state_, 0));
  const StagingRow& row = Row(1);  // "*00011#"
  EXPECT_EQ(StagingField(row, kStagingKeysOffset, kStagingKeysBytes), Padded("*00011#", 16));
  EXPECT_EQ(StagingField(row, kStagingDisplayOffset, kStagingDisplayBytes),
            Padded("0001=1-123c", 48));
  EXPECT_EQ(StagingField(row, kStagingValueOffset, kStagingValueBytes), Padded("123", 32));
  EXPECT_EQ(StagingField(row, kStagingFormOffset, kStagingFormBytes), Padded("*00011   #", 32));
  // The 64 bytes from offset 128 stay spaces.
  EXPECT_EQ(StagingField(row, 128, 64), std::string(64, ' '));

  // A value right after "=", for a command without address field.
  EXPECT_EQ(StagingField(Row(0), kStagingDisplayOffset, 9), "0000=12c ");
  EXPECT_EQ(StagingField(Row(0), kStagingValueOffset, kStagingValueBytes), Padded("12", 32));
}

TEST_F(CaptureTest, EveryTableFillsOneRowPerEntryAndEndsWithABlankRow) {
  for (int index = 0; index < kCommandKeyTableCount; ++index) {
    const CommandKeyTable& table = kCommandKeyTables[index];
    ASSERT_TRUE(CaptureCommandTable(state_, index));
    for (int i = 0; i < table.count; ++i) {
      std::string_view keys = table.entries[i].keys;
      ASSERT_EQ(StagingField(Row(i), 0, keys.size()), keys) << table.file_name << " row " << i;
      // Every entry of the tables shows a value in the factory state.
      std::string_view display = StagingField(Row(i), kStagingDisplayOffset, kStagingDisplayBytes);
      EXPECT_NE(display.find('c'), std::string_view::npos) << keys << ": " << display;
    }
    // The row after the last entry has to read as the end of staging.
    EXPECT_TRUE(IsEndOfStaging(Row(table.count))) << table.file_name;
  }
}

TEST_F(CaptureTest, CapturingChangesNothingInTheConfiguration) {
  // Everything before the engine's working state: settings, phone books and the rest.
  constexpr size_t kConfiguration = offsetof(SystemData, terminals);
  std::vector<uint8_t> before(kConfiguration);
  std::memcpy(before.data(), &state_.data(), kConfiguration);
  for (int index = 0; index < kCommandKeyTableCount; ++index) {
    ASSERT_TRUE(CaptureCommandTable(state_, index));
    EXPECT_EQ(std::memcmp(before.data(), &state_.data(), kConfiguration), 0)
        << kCommandKeyTables[index].file_name;
  }
}

TEST_F(CaptureTest, RefusedCaptureKeepsThePreviousTable) {
  // Captures table 11 first, so there are 13 known rows to compare; indices -1, 12 and 100 must
  // each be refused without touching them.
  ASSERT_TRUE(CaptureCommandTable(state_, 11));
  std::string before(reinterpret_cast<const char*>(Row(0)), kTextRowSize * 13);
  auto unchanged = [&] {
    return std::string(reinterpret_cast<const char*>(Row(0)), kTextRowSize * 13) == before;
  };
  for (int index : {-1, 12, 100}) {
    EXPECT_FALSE(CaptureCommandTable(state_, index)) << index;
    EXPECT_TRUE(unchanged()) << index;
  }
  // While staging_busy is set the capture is refused; once it is cleared, capturing table 0
  // replaces the rows.
  state_.dataset().staging_busy = true;  // a walk over the records is running
  EXPECT_FALSE(CaptureCommandTable(state_, 0));
  EXPECT_TRUE(unchanged());
  state_.dataset().staging_busy = false;
  EXPECT_TRUE(CaptureCommandTable(state_, 0));
  EXPECT_FALSE(unchanged());
}

// Settings typed at random: a value of random digits for a random sample of the tables' entries
// (many of them refused), and terminal 1 left halfway through a command.
void TypeRandomSettings(ToolState& state, unsigned seed) {
  // A fixed seed makes each run type the same keys.
  std::mt19937 random(seed);
  for (int n = 0; n < 4000; ++n) {
    const CommandKeyTable& table = kCommandKeyTables[random() % kCommandKeyTableCount];
    std::string keys = table.entries[random() % table.count].keys;
    // Drops the entry's closing '#' and appends one to five random digits and a new '#', so
    // "*00011#" can become "*0001147#".
    keys.pop_back();
    for (int digits = 1 + static_cast<int>(random() % 5); digits > 0; --digits) {
      keys += static_cast<char>('0' + random() % 10);
    }
    keys += '#';
    for (char key : keys) state.engine().FeedKey(static_cast<uint8_t>(key));
    ApplyButtonFollowUp(state.data());
  }
  // Leaves "*00301" typed without '#', so the state under capture has terminal 1 partway through a
  // command.
  for (char key : std::string_view("*00301")) state.engine().FeedKey(static_cast<uint8_t>(key));
}

// The files of one state written and read into a factory state.
void LoadDataSetOf(ToolState& state, const std::function<void(ToolState&)>& settings) {
  // Writes the source state's files to a temporary folder, requiring an empty error list, and then
  // requires that applying them to state completes.
  z7test::TemporaryFolder folder{"z7-capture-"};
  auto source = z7test::FactoryState();
  settings(*source);
  ASSERT_EQ(MakeDataSetFiles(*source, folder.path().string()), std::vector<std::string>());
  ASSERT_TRUE(ApplyDataSetFiles(state, DataSetFilesIn(folder.path().string())).completed);
}

TEST(CaptureReplayTest, SharedKeysGiveTheTableAndStateOfEveryKeyTyped) {
  struct Fixture {
    const char* name;
    std::function<void(ToolState&)> settings;
  };
  const Fixture fixtures[] = {
      {"factory", [](ToolState&) {}},
      {"every family", [](ToolState& state) { ChangeEveryFamily(state); }},
      {"random settings", [](ToolState& state) { TypeRandomSettings(state, 20261218); }},
      {"other random settings", [](ToolState& state) { TypeRandomSettings(state, 7); }},
      {"loaded data-set",
       [](ToolState& state) {
         LoadDataSetOf(state, [](ToolState& source) {
           ChangeEveryFamily(source);
           TypeRandomSettings(source, 99);
         });
       }},
  };
  for (const Fixture& fixture : fixtures) {
    // Two states get the same settings; one is captured by typing every key and the other by
    // replaying shared keys.
    auto typed = z7test::FactoryState(), shared = z7test::FactoryState();
    fixture.settings(*typed);
    fixture.settings(*shared);
    // ASSERTs inside LoadDataSetOf only return from that helper, so a fatal failure there is
    // caught here before comparing.
    ASSERT_FALSE(::testing::Test::HasFatalFailure()) << fixture.name;
    for (int index = 0; index < kCommandKeyTableCount; ++index) {
      const CommandKeyTable& table = kCommandKeyTables[index];
      // No entry reaches the memory window, so the shortcut does not keep it.
      std::string window(reinterpret_cast<const char*>(typed->data().memory_window),
                         kMemoryWindowSize);
      ASSERT_TRUE(CaptureCommandTable(*typed, index, CaptureReplay::kEveryKey));
      EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(typed->data().memory_window),
                                 kMemoryWindowSize),
                window)
          << fixture.name << ", " << table.file_name;
      ASSERT_TRUE(CaptureCommandTable(*shared, index, CaptureReplay::kFromSharedKeys));
      // Rows 0 to table.count are compared, so the blank end row must match as well.
      for (int i = 0; i <= table.count; ++i) {
        const StagingRow& expected = typed->data().staging_table[i];
        const StagingRow& row = shared->data().staging_table[i];
        ASSERT_EQ(StagingField(row, 0, kTextRowSize), StagingField(expected, 0, kTextRowSize))
            << fixture.name << ", " << table.file_name << " row " << i;
      }
    }
    // Terminal 1, the feed output, the key-input record and everything else.
    EXPECT_EQ(std::memcmp(&typed->data(), &shared->data(), sizeof(SystemData)), 0) << fixture.name;
  }
}

}  // namespace
}  // namespace z7
