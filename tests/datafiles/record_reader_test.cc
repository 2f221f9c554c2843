// Record sections read back into SystemData: items into command strings, the pre-filter's fills,
// resets and direct writes (each checked against the storage the engine's own commands use), the
// replay of 0084 and 0085 at 9535, and items that must not run.
#include "datafiles/record_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "app/tool_state.h"
#include "datafiles/command_string.h"
#include "datafiles/file_command_plan.h"
#include "datafiles/record_fills.h"
#include "engine/display.h"
#include "engine/group_buttons.h"
#include "engine/group_network.h"
#include "engine/group_status_displays.h"
#include "engine/numbering.h"
#include "engine/system_initialise.h"

namespace z7 {
namespace {

std::vector<uint8_t> Configuration(const SystemData& data) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&data);
  return std::vector<uint8_t>(bytes, bytes + offsetof(SystemData, phone_book));
}

class RecordReaderTest : public ::testing::Test {
 protected:
  // One image for the suite: allocating it is what costs time, initialising it is quick.
  static void SetUpTestSuite() { shared_ = new ToolState; }
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }
  void SetUp() override {
    SystemInitialise(data());
    state.reading().Begin();
  }

  SystemData& data() { return state.data(); }

  // Runs keys on the engine as a person would; "failed" when it refuses them.
  std::string Keys(ToolState& on, std::string_view keys) {
    std::optional<std::string> line = on.engine().RunCommandString(1, keys);
    ApplyButtonFollowUp(on.data());
    if (!line) return "failed";
    line->erase(line->find_last_not_of(' ') + 1);
    return *line;
  }
  std::string Keys(std::string_view keys) { return Keys(state, keys); }

  static ToolState* shared_;
  ToolState& state = *shared_;
};
ToolState* RecordReaderTest::shared_ = nullptr;

TEST(SectionItemsTest, SplitAtCommasTrimmedEmptyOnesDropped) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> items;
  };
  const Case cases[] = {
      {"101@1,\r\n102@2,\r\n", {"101@1", "102@2"}},
      {"\n101@,\n102@,\n", {"101@", "102@"}},  // the synthesized h0082 lines end in LF alone
      {"  01_01@123 ,\t, ,\r\n", {"01_01@123"}},
      {"00@MAIN UNIT", {"00@MAIN UNIT"}},  // blanks inside an item stay
      {"", {}},
      {",,,", {}},
      {"\r\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SectionItems(c.text), c.items) << c.text;
}

TEST(BuildCommandStringTest, ItemsBecomeTheCommandsTheyStandFor) {
  struct Case {
    std::string_view number;
    std::string_view item;
    std::string_view command;
  };
  const Case cases[] = {
      {"0030", "10101@12345", "*00301010112345#"},  // the example of the format
      {"0030", "101s01@710", "*0030101#01710#"},    // "s": an empty field closed by "#"
      {"0082", "101@199", "*0082101199#"},
      {"0002", "1", "*00021#"},
      {"0002", "@1", "*00021#"},  // no address field: "@" does nothing
      {"0084", "01_01@123", "*00840101123#"},
      {"9183", "01_000@000@", "*918301000000#"},  // a second "@" is dropped
      {"9183", "01_001@150@200", "*918301001150200#"},
      {"120", "01s@3", "*12001#3#"},
      {"120", "01-05@3", "*12001053#"},     // "-" closes the class of 120 and 121
      {"0082", "101@1-2", "*00821011-2#"},  // ... and is typed for the others
      {"0003", "1s", "*00031s#"},           // the "s" of 0003 is part of its value
      {"0200", "00@MAIN UNIT", "*020000MAIN UNIT#"},
      {"9520", "1@0A1B2C3D", "*952010A1B2C3D#"},
      {"0083", "", "*0083#"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildCommandString(c.number, c.item), c.command) << c.number << " " << c.item;
  }
}

TEST(FillEmptyValueTest, EmptyValuesGetTheirDefaultBeforeTheCommandRuns) {
  EXPECT_EQ(kRecordFillRows, 22);
  EXPECT_EQ(kRecordFillCount, 30);
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"*361011#", "*36101100000#"},
      {"*6150101#", "*61501010#"},
      {"*6171#", "*6171#"},  // 617 shares 615's row: its one-digit value ends before the "#"
      {"*14201#", "*1420100000#"},
      {"*2540102#", "*254010200000#"},  // 254 with its last line given: the value starts at 8
      {"*164#", "*16400000#"},
      {"*163#", "*1630#"},
      {"*945201#", "*94520100000#"},
      {"*9113011#", "*91130110#"},
      {"*361011123#", "*361011123#"},  // a value: nothing to fill
      // The fill goes on from its written position whatever stands before the tested "#": the
      // first digit a record of 0083 carries, the value digit of 165 and 166, 254's line.
      {"*00831#", "*0083100#"},
      {"*165012#", "*1650110#"},
      {"*166012#", "*1660110#"},
      {"*25401#1#", "*25401#100000#"},
      {"*0085#", "*008500#"},
      {"*731#", "*731000#"},
      {"*0002#", "*0002#"},  // a command without a fill
      {"*361", "*361"},      // shorter than the position tested
      {"", ""},
  };
  for (auto [command, filled] : cases) EXPECT_EQ(FillEmptyValue(command), filled) << command;
}

using enum FileStepKind;

TEST(PlanFileCommandTest, TheRuleTableHoldsEveryRowOfItsDataFile) {
  EXPECT_EQ(kFilePlanRows, 18);
  EXPECT_EQ(kFilePlanRuleCount, 25);
}

TEST(PlanFileCommandTest, RulesByCommand) {
  struct Case {
    std::string_view command;
    std::vector<FileStep> steps;
  };
  const Case cases[] = {
      {"*0002#", {{kRun, "*0002#"}}},
      {"*361011#", {{kRun, "*36101100000#"}}},  // filled before any rule
      {"*831012#", {{kRun, "*831101#"}}},       // no extension begins with 0
      {"*831101123#", {{kRun, "*831101123#"}}},
      {"*351001101#", {{kRunFirst, "*351001000#"}, {kRun, "*351001101#"}}},
      {"*9311000530#", {{kRun, "*931100#"}, {kRunIfRefused, "*9311000530#"}}},
      {"*9311050530#", {{kRun, "*9311050530#"}}},
      {"*12001#3#", {{kWriteDirect, "*12001#3#"}, {kRunFirst, "*12001#"}}},
      {"*120013#", {{kWriteDirect, "*12001#3#"}, {kRunFirst, "*12001#"}}},  // the "-" form
      {"*12001053#", {{kWriteDirect, "*12001053#"}, {kRunFirst, "*1200105"}}},
      {"*1211013#", {{kWriteDirect, "*121101#3#"}, {kRunFirst, "*121101#"}}},
      {"*12001#", {{kRun, "*12001#"}}},  // no group digit: nothing to write
      {"*008100123#", {{kClearTable, "0081"}, {kRun, "*008100123#"}}},
      {"*008101123#", {{kRun, "*008101123#"}}},
      {"*00001234#", {{kClearTable, "0000"}, {kRun, "*00001234#"}}},
      {"*74012#", {{kClearTable, "740"}, {kRun, "*74012#"}}},
      {"*74022#", {{kRun, "*74022#"}}},
      {"*741100123#", {{kClearTable, "741"}, {kRun, "*741100123#"}}},
      {"*741101123#", {{kRun, "*741101123#"}}},
      {"*918301001150#", {{kClearTable, "9183"}, {kRun, "*918301001150#"}}},
      {"*918301001050#", {{kRun, "*918301001050#"}}},
      {"*918301000000#", {{kRun, "*918301000000#"}}},
      {"*9150101#011#", {{kClearTable, "9150"}, {kRun, "*9150101#011#"}}},
      {"*9150101#010#", {{kRun, "*9150101#010#"}}},
      {"*0030101#01710#", {{kStoreButton, "*0030101#01710#"}, {kRun, "*0030101#01710#"}}},
      {"*020000MAIN#", {{kClearTable, "0200"}, {kWriteDirect, "*020000MAIN#"}}},
      {"*020014MAIN#", {{kWriteDirect, "*020014MAIN#"}}},
      {"*0205101#00#", {{kWriteDirect, "*0205101#00#"}}},
      {"*020714123#", {{kWriteDirect, "*020714123#"}}},
      {"*0208101123#", {{kWriteDirect, "*0208101123#"}}},
      {"*02150112#", {{kWriteDirect, "*02150112#"}}},
      {"*021611234567#", {{kWriteDirect, "*021611234567#"}}},
      {"*021700123#", {{kWriteDirect, "*021700123#"}}},
      {"*0218123#", {{kWriteDirect, "*0218123#"}}},
      {"*94011012#", {{kWriteDirect, "*94011012#"}}},
      {"*9401101#", {{kRun, "*9401101#"}}},  // no value: shown, not written
      {"*940714192168001010#", {{kWriteDirect, "*940714192168001010#"}}},
      {"", {{kRun, ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlanFileCommand(c.command), c.steps) << c.command;
}

TEST(PlanFileCommandTest, ResetsBeforeTheFirstRecordOf830And9419) {
  std::vector<FileStep> steps = PlanFileCommand("*830112123456#");
  ASSERT_EQ(steps.size(), 228u + 1);
  EXPECT_EQ(steps[0], (FileStep{kRunFirst, "*831101000#"}));
  EXPECT_EQ(steps[60], (FileStep{kRunFirst, "*831201000#"}));
  EXPECT_EQ(steps[227], (FileStep{kRunFirst, "*831456000#"}));
  EXPECT_EQ(steps[228], (FileStep{kRun, "*830112123456#"}));
  EXPECT_EQ(PlanFileCommand("*830212123456#").size(), 1u);

  steps = PlanFileCommand("*9419101#1#");
  ASSERT_EQ(steps.size(), 56u + 48 + 1);
  EXPECT_EQ(steps[0], (FileStep{kRunFirst, "*9419101#0#"}));
  EXPECT_EQ(steps[55], (FileStep{kRunFirst, "*9419156#0#"}));
  EXPECT_EQ(steps[56], (FileStep{kRunFirst, "*9419201#0#"}));
  EXPECT_EQ(steps[103], (FileStep{kRunFirst, "*9419248#0#"}));
  EXPECT_EQ(steps[104], (FileStep{kRun, "*9419101#1#"}));
  EXPECT_EQ(PlanFileCommand("*9419102#1#").size(), 1u);
}

// A direct write leaves the image exactly as the engine's own command for that storage does.
TEST_F(RecordReaderTest, DirectWritesLeaveTheBytesOfTheEngineCommand) {
  struct Case {
    std::string_view file_command;
    std::string_view engine_keys;
  };
  const Case cases[] = {
      {"*0205101#00#", "*0205101#00#"},
      {"*020510110300#", "*020510110300#"},
      {"*94011022#", "*94011022#"},
      {"*94014563#", "*94014563#"},
      {"*940714192168001020#", "*942014192168001020#"},  // 9407 shows what 9420 keeps
      {"*0030101#01710#", "*0030101#01710#"},
      {"*0030102#2405#", "*0030102#2405#"},
      {"*12001#3#", "*12001#3#"},
      {"*120013#", "*12001#3#"},
      {"*1211013#", "*121101#3#"},
  };
  ToolState engine_state;
  for (const Case& c : cases) {
    SystemInitialise(engine_state.data());
    SystemInitialise(data());
    // Something for the clears to clear.
    std::memset(data().buttons.cleared_fields, 0x5A, sizeof data().buttons.cleared_fields);
    std::memset(engine_state.data().buttons.cleared_fields, 0x5A,
                sizeof engine_state.data().buttons.cleared_fields);

    EXPECT_TRUE(RunFileCommand(state, c.file_command)) << c.file_command;
    EXPECT_NE(Keys(engine_state, c.engine_keys), "failed") << c.engine_keys;
    EXPECT_TRUE(Configuration(data()) == Configuration(engine_state.data())) << c.file_command;
  }
}

TEST_F(RecordReaderTest, StatusValuesGoWhereTheirShowReadsThem) {
  struct Case {
    std::string_view file_command;
    std::string_view show_keys;
    std::string_view display;
    std::string_view address;  // of the cell, as typed
  };
  const Case cases[] = {
      {"*020014MAIN UNIT#", "*020014#", "0200=14-MAIN UNIT           c", "14"},
      {"*020714123#", "*020714#", "0207=14-123c", "14"},
      {"*020770255#", "*020770#", "0207=70-255c", "70"},
      {"*0208108045#", "*0208108#", "0208=108-045c", "108"},
      {"*0208456001#", "*0208456#", "0208=456-001c", "456"},
      {"*02150512#", "*021505#", "0215=05-12c", "05"},
      {"*021681234567#", "*02168#", "0216=8-123,4,56,7c", "8"},
      {"*021700217#", "*021700#", "0217=00-217c", "00"},
      {"*0218218#", "*0218#", "0218=218c", ""},
  };
  for (const Case& c : cases) {
    SystemInitialise(data());
    data().status_rows[5][16] = 0x3C;  // bits the status digits do not show stay as they are
    const std::vector<uint8_t> before = Configuration(data());
    EXPECT_TRUE(RunFileCommand(state, c.file_command)) << c.file_command;
    EXPECT_EQ(Keys(c.show_keys), c.display) << c.file_command;

    // Nothing changed outside the cell that the show reads.
    std::string_view number = c.show_keys.substr(1, 4);
    std::optional<StatusCell> cell = StatusCellOf(data(), LookupCommandNumber(number), c.address);
    ASSERT_TRUE(cell) << c.file_command;
    const std::vector<uint8_t> after = Configuration(data());
    size_t first = static_cast<size_t>(cell->bytes - reinterpret_cast<uint8_t*>(&data()));
    for (size_t i = 0; i < after.size(); ++i) {
      if (i < first || i >= first + kStatusTextWidth) {
        ASSERT_EQ(after[i], before[i]) << c.file_command << " changed byte " << i;
      }
    }
  }
  EXPECT_EQ(data().status_rows[5][16], 0x3C);
  SystemInitialise(data());
  data().status_rows[5][16] = 0x3C;
  RunFileCommand(state, "*02150512#");
  EXPECT_EQ(data().status_rows[5][16], 0x7E);
}

TEST_F(RecordReaderTest, DirectWritesRefuseWhatTheirStorageCannotHold) {
  const std::string_view commands[] = {
      "*020799123#",           // 0207 has the addresses 14 and 70 only
      "*020714256#",           // one byte
      "*02071412#",            // three digits
      "*020714123",            // no closing "#"
      "*0208161045#",          // no extension 161
      "*02150142#",            // bits 0-1 hold 0-3
      "*02150212#5#",          // more than the value
      "*0216912345678#",       // records 1-8
      "*021611234#",           // a short record
      "*0218#",                // no value
      "*020001NAME#",          // 0200 has the addresses 00 and 14 only
      "*0205101#01#",          // 0205 takes 00 only
      "*0205102101#00#",       // a last below the first
      "*0205100#00#",          // no extension 100
      "*94011024#",            // modes 0-3
      "*9401161#1#",           // no extension 161
      "*940738192168001010#",  // entries 01-37
      "*940714192168001255#",  // host octet 4: 1-254
      "*940714224168001010#",  // host octet 1: 0-223
      "*9407141921680010#",    // twelve digits
      "*0030101#01049#",       // 049 is no function code
      "*0030101#36932#",       // 932 never on buttons 31-36
      "*12001#8#",             // groups 0-7
      "*12016#1#",             // classes 01-15
      "*12003011#",            // a last class below the first
      "*121161#1#",            // no extension 161
      "*121101#5#",            // extension groups 0-4
  };
  const std::vector<uint8_t> before = Configuration(data());
  for (std::string_view command : commands) {
    EXPECT_FALSE(RunFileCommand(state, command)) << command;
    ASSERT_TRUE(Configuration(data()) == before) << command;
  }
}

TEST_F(RecordReaderTest, GroupDigitsOf120And121AreWrittenForEveryEntityOfTheRange) {
  EXPECT_TRUE(RunFileCommand(state, "*12002045#"));
  for (std::string_view keys : {"*12002##", "*12003##", "*12004##"}) {
    EXPECT_EQ(Keys(keys).back(), 'c') << keys;
    EXPECT_EQ(Keys(keys).substr(Keys(keys).size() - 2), "5c") << keys;
  }
  EXPECT_EQ(Keys("*12005##"), "120=05,-0c");
  // 0, no group, is what the factory holds and the entry refuses; a reading puts it back.
  EXPECT_EQ(Keys("*12003#0#"), "failed");
  EXPECT_TRUE(RunFileCommand(state, "*12003#0#"));
  EXPECT_EQ(Keys("*12003##"), "120=03,-0c");
  EXPECT_TRUE(RunFileCommand(state, "*1211602014#"));  // extensions 160 and 201
  EXPECT_EQ(Keys("*121160##"), "121=160,-4c");
  EXPECT_EQ(Keys("*121201##"), "121=201,-4c");
  EXPECT_EQ(Keys("*121202##"), "121=202,-0c");
}

TEST_F(RecordReaderTest, AddressZeroOf9407ClearsTheEntry) {
  EXPECT_TRUE(RunFileCommand(state, "*940737192168001099#"));
  EXPECT_EQ(Keys("*942037#"), "9420=37-192168001099c");
  EXPECT_TRUE(RunFileCommand(state, "*940737000000000000#"));
  EXPECT_EQ(Keys("*942037#"), "9420=37-000000000000c");
}

TEST_F(RecordReaderTest, FirstNameOf0200ClearsBothNamesThenKeepsTwentyCharacters) {
  std::memcpy(data().status.text_0200[1], "OLD", 3);
  EXPECT_TRUE(RunFileCommand(state, "*020000NEW NAME#"));
  EXPECT_EQ(Keys("*020000#"), "0200=00-NEW NAME            c");
  EXPECT_EQ(Keys("*020014#"), "0200=14-                    c");
  EXPECT_EQ(data().status.text_0200[1][0], 0);

  EXPECT_TRUE(RunFileCommand(state, "*020014A NAME OF MORE THAN TWENTY#"));
  EXPECT_EQ(Keys("*020014#"), "0200=14-A NAME OF MORE THAN c");
  EXPECT_EQ(Keys("*020000#"), "0200=00-NEW NAME            c");  // 14 clears nothing
  EXPECT_TRUE(RunFileCommand(state, "*020014TAB\tIN#"));
  EXPECT_EQ(Keys("*020014#"), "0200=14-TAB IN              c");
}

TEST_F(RecordReaderTest, ButtonAssignmentIsStoredAtOnceAndLeavesNoDuplicate) {
  const int position = PositionOfExtension(101);
  StoreButton(data(), position, 5, 0x710);
  StoreButton(data(), position, 6, 0x000);
  EXPECT_TRUE(RunFileCommand(state, "*0030101#01710#"));
  EXPECT_EQ(ReadButton(data(), position, 1), 0x710);
  EXPECT_EQ(ReadButton(data(), position, 5), 0x000);  // the same function elsewhere is reset

  // No function is no assignment: other empty buttons are left alone.
  const std::vector<uint8_t> before = Configuration(data());
  EXPECT_TRUE(RunFileCommand(state, "*0030101#0600#"));
  EXPECT_TRUE(Configuration(data()) == before);

  // A range, which the record lines never carry but a main unit's file may, is stored where
  // the engine accepts it.
  EXPECT_TRUE(RunFileCommand(state,
                             "*0030101103"
                             "08721#"));
  for (int extension : {101, 102, 103}) {
    EXPECT_EQ(ReadButton(data(), PositionOfExtension(extension), 8), 0x721) << extension;
  }
}

TEST_F(RecordReaderTest, FirstRecordsResetTheTableOfTheirCommand) {
  struct Case {
    std::string_view earlier;       // a value the file does not carry
    std::string_view file_command;  // the first record of the section, or another
    std::string_view show;
    bool reset;  // the earlier value is back at its factory value afterwards
  };
  const Case cases[] = {
      {"*008107123#", "*0081005#", "*008107#", true},
      {"*008107123#", "*0081015#", "*008107#", false},
      {"*74031#", "*74011#", "*7403#", true},
      {"*74031#", "*74021#", "*7403#", false},
      {"*741200123#", "*741100456#", "*741200#", true},
      {"*918302001123#", "*918301001150#", "*918302001#", true},
      {"*918302001123#", "*918301001050#", "*918302001#", false},
      {"*9150102#011#", "*9150101#011#", "*9150102#01#", true},
      {"*9150102#011#", "*9150101#010#", "*9150102#01#", false},
  };
  for (const Case& c : cases) {
    SystemInitialise(data());
    const std::string factory = Keys(c.show);
    ASSERT_NE(Keys(c.earlier), "failed") << c.earlier;
    const std::string earlier = Keys(c.show);
    ASSERT_NE(earlier, factory) << c.earlier;
    EXPECT_TRUE(RunFileCommand(state, c.file_command)) << c.file_command;
    EXPECT_EQ(Keys(c.show), c.reset ? factory : earlier) << c.file_command;
  }
}

TEST_F(RecordReaderTest, FirstRecordOf830ResetsEvery831) {
  ASSERT_NE(Keys("*831101123#"), "failed");
  ASSERT_NE(Keys("*831456321#"), "failed");
  EXPECT_TRUE(RunFileCommand(state, "*830212123456#"));
  EXPECT_EQ(Keys("*831456#"), "831=456-321c");
  EXPECT_TRUE(RunFileCommand(state, "*830112123456#"));
  EXPECT_EQ(Keys("*831101#"), "831=101-000c");
  EXPECT_EQ(Keys("*831456#"), "831=456-000c");
  EXPECT_EQ(Keys("*8301#"), "830=1-1,2,123,456c");
}

TEST_F(RecordReaderTest, FirstRecordOf9419ResetsItsExtensions) {
  for (std::string_view keys : {"*9419150#3#", "*9419248#2#", "*9419160#1#", "*9419249#1#"}) {
    ASSERT_NE(Keys(keys), "failed") << keys;
  }
  EXPECT_TRUE(RunFileCommand(state, "*9419101#1#"));
  EXPECT_EQ(Keys("*9419101##"), "9419=101,-1c");
  EXPECT_EQ(Keys("*9419150##"), "9419=150,-0c");
  EXPECT_EQ(Keys("*9419248##"), "9419=248,-0c");
  EXPECT_EQ(Keys("*9419160##"), "9419=160,-1c");  // beyond the extensions reset
  EXPECT_EQ(Keys("*9419249##"), "9419=249,-1c");
}

TEST_F(RecordReaderTest, FirstField00Of9311KeepsTheOtherFields) {
  EXPECT_TRUE(RunFileCommand(state, "*9311000530#"));
  EXPECT_EQ(Keys("*9311#"), "9311=00,05,30c");
}

TEST_F(RecordReaderTest, EmptySectionsOf0083And163And164StillSetTheirValue) {
  struct Case {
    std::string_view number;
    std::string_view earlier;
    std::string_view show;
    std::string_view shown_empty;
  };
  const Case cases[] = {
      {"0083", "*00831234#", "*0083#", "0083=00c"},
      {"163", "*16312345#", "*163#", "163=0c"},
      {"164", "*16412345#", "*164#", "164=00000c"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(Keys(c.earlier), "failed");
    EXPECT_EQ(ReadRecordSection(state, c.number, "\r\n"), "") << c.number;
    EXPECT_EQ(Keys(c.show), c.shown_empty) << c.number;
  }
  EXPECT_EQ(ReadRecordSection(state, "0083", "\r\n42\r\n"), "*008342#\n");
  EXPECT_EQ(Keys("*0083#"), "0083=42c");
}

TEST_F(RecordReaderTest, TrailingCommaAndBlanksMakeNoExtraCommand) {
  EXPECT_EQ(ReadRecordSection(state, "0002", " 1 ,\r\n, "), "*00021#\n");
  EXPECT_EQ(Keys("*0002#"), "0002=1c");
  EXPECT_TRUE(state.reading().notes.empty());
}

TEST_F(RecordReaderTest, ItemsHoldingKeysAreNotedAndNotRun) {
  state.reading().file = "dset-000.txt";
  const std::vector<uint8_t> signature(data().validity_signature[0],
                                       data().validity_signature[0] + 4);
  // "1#*00070" + "01#" would clear the main unit's data if it were typed.
  std::string last = ReadRecordSection(state, "0002", "1#*0007001#,0,1*");
  EXPECT_EQ(last, "*00020#\n");
  EXPECT_EQ(Keys("*0002#"), "0002=0c");
  EXPECT_EQ(std::vector<uint8_t>(data().validity_signature[0], data().validity_signature[0] + 4),
            signature);
  const std::vector<ReadingNote>& notes = state.reading().notes;
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].file, "dset-000.txt");
  EXPECT_EQ(notes[0].section, "0002");
  EXPECT_EQ(notes[0].item, "1#*0007001#");
  EXPECT_EQ(notes[0].reason, NoteReason::kHoldsKeys);
  EXPECT_EQ(notes[1].item, "1*");
  EXPECT_EQ(BuildAndRunCommand(state, "0002", "#"), "");
}

TEST_F(RecordReaderTest, ASectionNamedByNoCommandNumberRunsNothing) {
  // Without a command number of its own, the item's digits would make one: 0007 clears.
  const std::vector<uint8_t> before = Configuration(data());
  for (std::string_view number : {"", "7", "00", "00070", "107x", "0x07", "9"}) {
    EXPECT_EQ(ReadRecordSection(state, number, "0007001,1"), "") << number;
  }
  EXPECT_TRUE(Configuration(data()) == before);
  ASSERT_EQ(state.reading().notes.size(), 7u);
  EXPECT_EQ(state.reading().notes[0].reason, NoteReason::kNoCommand);
}

TEST_F(RecordReaderTest, RefusedCommandsAreNotedWithTheirItem) {
  state.reading().file = "dset-100.txt";
  ReadRecordSection(state, "0002", "7,1");
  EXPECT_EQ(Keys("*0002#"), "0002=1c");
  ASSERT_EQ(state.reading().notes.size(), 1u);
  const ReadingNote& note = state.reading().notes[0];
  EXPECT_EQ(note.file, "dset-100.txt");
  EXPECT_EQ(note.item, "7");
  EXPECT_EQ(note.command, "*00027#");
  EXPECT_EQ(note.reason, NoteReason::kNotAccepted);
}

TEST_F(RecordReaderTest, Sections0084And0085RunAgainWholeAt9535) {
  // The first item is short: cut into fixed 13-character pieces, every command after it would
  // misalign. Kept whole, each runs again as it was read.
  ReadRecordSection(state, "0084", "01_01@12,\r\n01_02@456,\r\n01_03@789,");
  ReadRecordSection(state, "0085", "01_01@321,");
  EXPECT_EQ(state.reading().deferred_0084,
            (std::vector<std::string>{"*0084010112#", "*00840102456#", "*00840103789#"}));
  EXPECT_EQ(Keys("*00840102#"), "0084=01,02-456c");

  for (std::string_view keys : {"*00840102000#", "*00840103000#", "*00850101000#"}) {
    ASSERT_NE(Keys(keys), "failed");
  }
  state.reading().notes.clear();
  ReadRecordSection(state, "9535", "");
  EXPECT_EQ(Keys("*00840102#"), "0084=01,02-456c");
  EXPECT_EQ(Keys("*00840103#"), "0084=01,03-789c");
  EXPECT_EQ(Keys("*00850101#"), "0085=01,01-321c");
  ASSERT_EQ(state.reading().notes.size(), 1u);  // the short one, refused again
  EXPECT_EQ(state.reading().notes[0].command, "*0084010112#");

  // Consumed: a second 9535 replays nothing.
  EXPECT_TRUE(state.reading().deferred_0084.empty());
  EXPECT_TRUE(state.reading().deferred_0085.empty());
  ASSERT_NE(Keys("*00840102000#"), "failed");
  ReadRecordSection(state, "9535", "");
  EXPECT_EQ(Keys("*00840102#"), "0084=01,02-000c");
}

TEST_F(RecordReaderTest, ANewReadingReplaysNothingKeptByTheLastOne) {
  ReadRecordSection(state, "0084", "01_02@456");
  state.reading().Begin();
  ASSERT_NE(Keys("*00840102000#"), "failed");
  ReadRecordSection(state, "9535", "");
  EXPECT_EQ(Keys("*00840102#"), "0084=01,02-000c");
}

}  // namespace
}  // namespace z7
