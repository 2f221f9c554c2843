/*
 * Checks the command attribute table and its lookups. Records sit in blocks that kCommandBlockMap
 * describes, each block closed by a terminator record, and a separate sentinel record stands for
 * any number without a record. The tests compare the block map with the terminators, check the
 * kind, field layout, return field and group of sample commands and the named group constants, and
 * check that LookupCommandNumber and LookupCommand reach every record from its number or from a
 * display line.
 */
#include "engine/command_table.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace z7 {
namespace {

const CommandAttributes& Record(uint16_t index) { return kCommandAttributeTable[index]; }

bool IsTerminator(const CommandAttributes& record) { return record.kind == kTerminatorMark; }

// The layout in the notation of the command groups: "A 3,0-3,2 ; D 2-3", "D 1", "none".
std::string Layout(const CommandAttributes& record) {
  auto fields = [&](int first, int count) {
    std::string text;
    for (int field = first; field < first + count; ++field) {
      if (!text.empty()) text += ',';
      const int fewest = record.FewestDigits(field), most = record.MostDigits(field);
      text += std::to_string(fewest);
      if (fewest != most) text += '-' + std::to_string(most);
    }
    return text;
  };
  std::string layout;
  if (record.AddressFields() > 0) layout = "A " + fields(1, record.AddressFields());
  if (record.DataFields() > 0) {
    if (!layout.empty()) layout += " ; ";
    layout += "D " + fields(record.AddressFields() + 1, record.DataFields());
  }
  return layout.empty() ? "none" : layout;
}

TEST(CommandTableTest, HasThirtyBlocksAndSentinel) {
  // Placeholder records sit inside blocks but count as no command, so only records outside the
  // placeholder group are counted as owned.
  int terminators = 0, owned = 0;
  for (int index = 0; index < kCommandRecords; ++index) {
    const CommandAttributes& record = Record(index);
    if (IsTerminator(record)) {
      ++terminators;
    } else if (record.group != kPlaceholderGroup) {
      ++owned;
    }
  }
  // There is exactly one terminator per block, and the last record is one, so nothing follows the
  // final block.
  EXPECT_EQ(terminators, kCommandBlocks);
  EXPECT_TRUE(IsTerminator(Record(kCommandRecords - 1)));
  EXPECT_EQ(owned, 806);  // 804 commands of the groups and the two memory commands

  // The sentinel has no fields and only the placeholder group, so a failed lookup yields a record
  // that takes no input.
  const CommandAttributes& sentinel = Record(kSentinelIndex);
  EXPECT_EQ(sentinel.kind, kKindNormal);
  EXPECT_EQ(sentinel.field_counts, 0);
  EXPECT_EQ(sentinel.group, kPlaceholderGroup);
}

TEST(CommandTableTest, BlockMapNamesEachBlocksRecordsAndTerminator) {
  int start = 0;
  for (int block = 0; block < kCommandBlocks; ++block) {
    SCOPED_TRACE(testing::Message() << "block " << block);
    const CommandBlock& map = kCommandBlockMap[block];
    // Blocks follow each other with no gap. A block starting at 0 with 10 records has its
    // terminator at index 10, and the next block must start at 11.
    EXPECT_EQ(map.start, start);
    EXPECT_LE(map.records, map.width);
    for (int offset = 0; offset < map.records; ++offset) {
      EXPECT_FALSE(IsTerminator(Record(map.start + offset))) << offset;
    }
    EXPECT_TRUE(IsTerminator(Record(map.start + map.records)));
    start = map.start + map.records + 1;
  }
  // Ending exactly at kCommandRecords shows that the map accounts for every record.
  EXPECT_EQ(start, kCommandRecords);
}

TEST(CommandTableTest, CommandsCarryTheirKindLayoutReturnAndGroup) {
  struct Case {
    const char* number;
    int kind;
    const char* layout;
    int return_field;
    int group;
  };
  const Case cases[] = {
      {"0002", kKindNormal, "D 1", 0, 0},
      {"0001", kKindNormal, "A 1 ; D 3", 1, 3},
      {"0030", kKindNormal, "A 3,0-3,2 ; D 2-3", 3, 160},
      {"9601", kKindNormal, "A 3,0-3,3 ; D 2-3", 3, 160},
      {"0007", kKindClear, "D 2", 0, 61},
      {"0023", kKindMemoryRead, "none", 0, kNoGroup},
      {"0024", kKindMemoryWrite, "none", 0, kNoGroup},
      {"9520", kKindHexData, "A 1 ; D 8", 1, 174},
      {"9361", kKindDataConfirm, "D 1", 0, 210},
      {"169", kKindRangeConfirm, "A 2,0-2 ; D 1", 1, 211},
      {"0034", kKindFieldsConfirm, "A 3,0-3 ; D 3,1", 1, 217},
      {"9327", kKindYesNo, "D 1", 0, 232},
      {"9400", kKindNormal, "A 1 ; D 1-12", 1, 195},
      {"9405", kKindNormal, "D 1-12", 0, 195},
      {"0206", kKindNormal, "A 1-4", 1, 22},
      {"0089", kKindNormal, "A 2 ; D 1-16", 1, 102},
      {"0203", kKindNormal, "none", 0, 107},
      {"9541", kKindNormal, "A 2,0-2,3 ; D 3", 3, 138},
      {"0084", kKindNormal, "A 2,2 ; D 3", 2, 43},
      {"740", kKindNormal, "A 1 ; D 1-3,0-2", 1, 43},
      {"9241", kKindNormal, "D 1,1,1,1,1", 0, 2},
      {"9543", kKindNormal, "A 2,0-2 ; D 4", 1, 224},
      {"891", kKindNormal, "D 1", 0, 16},  // last record of its block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Each case must reach a real record, because the sentinel would fail every field check that
    // follows.
    const uint16_t index = LookupCommandNumber(c.number);
    ASSERT_NE(index, kSentinelIndex);
    const CommandAttributes& record = Record(index);
    EXPECT_EQ(record.kind, c.kind);
    EXPECT_EQ(Layout(record), c.layout);
    EXPECT_EQ(record.return_field, c.return_field);
    EXPECT_EQ(record.group, c.group);
  }
  // Sixteen digits do not fit a nibble: the low nibble holds 0.
  EXPECT_EQ(Record(LookupCommandNumber("0089")).field_digits[1], 0x10);
}

// The named groups are the groups of the commands the handlers are written for, so a group line
// that names the wrong number fails here rather than leaving a command without its handler.
TEST(CommandTableTest, NamedGroupsAreTheGroupsOfTheirCommands) {
  const struct {
    const char* number;
    uint8_t group;
  } cases[] = {
      {"0002", kGroupOptionBits},     {"0007", kGroupNumberClear},
      {"0030", kGroupFunctionCode},   {"0034", kGroupConfirmedExtensionValues},
      {"0082", kGroupNumbering},      {"0205", kGroupTerminalClear},
      {"0216", kGroupStatusRecord},   {"169", kGroupConfirmedLineRange},
      {"601", kGroupEntityValues},    {"619", kGroupEntityDigits},
      {"728", kGroupExtensionKey},    {"9327", kGroupConfirmedYesNo},
      {"9361", kGroupConfirmedDigit},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Record(LookupCommandNumber(c.number)).group, c.group) << c.number;
  }
  // Every group of a family owns at least one command.
  std::vector<uint8_t> families(std::begin(kGroupsSmallValues), std::end(kGroupsSmallValues));
  families.insert(families.end(), std::begin(kGroupsStatusDisplay), std::end(kGroupsStatusDisplay));
  families.insert(families.end(), std::begin(kGroupsNetworkAddress),
                  std::end(kGroupsNetworkAddress));
  families.insert(families.end(), std::begin(kGroupsNetworkPort), std::end(kGroupsNetworkPort));
  for (uint8_t group : families) {
    bool owned = false;
    for (int i = 0; i < kCommandRecords && !owned; ++i) owned = Record(i).group == group;
    EXPECT_TRUE(owned) << int(group);
  }
  // These sizes fix how many groups the two families hold, so adding or dropping a group has to
  // change this check too.
  EXPECT_EQ(std::size(kGroupsSmallValues), 5u);
  EXPECT_EQ(std::size(kGroupsStatusDisplay), 7u);
}

TEST(CommandTableTest, NumbersWithoutRecordFallToSentinelOrPlaceholder) {
  for (const char* number : {"0480",  // block 4 holds only 0400-0409
                             "0110",  // beyond the 10 records of block 1
                             "9480",  // block 26 is empty
                             "9750",  // no block for a second digit 7
                             "9050",  // nor 0
                             "9550",  // 95 stops at 49
                             "099",   // three digits must start with 1-8
                             "9999", "12a", "0x01", "", "1", "00001"}) {
    EXPECT_EQ(LookupCommandNumber(number), kSentinelIndex) << number;
  }
  // A placeholder number, unlike those above, has a real index, and only its group marks it as no
  // command.
  const uint16_t placeholder = LookupCommandNumber("0004");
  ASSERT_NE(placeholder, kSentinelIndex);
  EXPECT_EQ(Record(placeholder).group, kPlaceholderGroup);
}

TEST(CommandTableTest, DisplayLineIsReadByItsFirstDigit) {
  // LookupCommand reads the number from the start of a display line and ignores whatever follows
  // it.
  EXPECT_EQ(LookupCommand("0002=1c"), LookupCommandNumber("0002"));
  EXPECT_EQ(LookupCommand("169=01-"), LookupCommandNumber("169"));
  // The first digit picks the width. A leading 1 begins a three-digit number, so in "1690" only
  // "169" is read.
  EXPECT_EQ(LookupCommand("1690"), LookupCommandNumber("169"));
  EXPECT_EQ(LookupCommand("9361=1P"), LookupCommandNumber("9361"));
  // "016=" starts with 0 and is read as four characters, of which "=" is no digit. "9=" is too
  // short, and " 002" starts with a blank.
  for (const char* line : {"9=", "016=", "=", "", " 002", "0480=", "--P"}) {
    EXPECT_EQ(LookupCommand(line), kSentinelIndex) << line;
  }
  // Positions 0-3 only: an unterminated four-character line is enough.
  const char line[4] = {'9', '6', '0', '1'};
  EXPECT_EQ(LookupCommand(line), LookupCommandNumber("9601"));
}

TEST(CommandTableTest, EveryRecordIsFoundByItsNumber) {
  // The first number of each block; the records of a block are its first number plus 0, 1, ...
  const int kFirst[kCommandBlocks] = {0,    100,  200,  300,  400,  500,  600,  700,  800,  900,
                                      100,  200,  300,  400,  500,  600,  700,  800,  9100, 9200,
                                      9220, 9240, 9260, 9280, 9300, 9400, 9480, 9490, 9500, 9600};
  int block = 0, offset = 0;
  for (int index = 0; index < kCommandRecords; ++index) {
    if (IsTerminator(Record(index))) {
      ++block;
      offset = 0;
      continue;
    }
    ASSERT_LT(block, kCommandBlocks);
    // Blocks 10 to 17 are written with three digits, and every other block with four.
    const int width = (block >= 10 && block <= 17) ? 3 : 4;
    std::string number = std::to_string(kFirst[block] + offset++);
    // Leading zeros pad the number to its width. Block 0 at offset 4 gives "0004", and block 10 at
    // offset 0 gives "100".
    number.insert(0, width - number.size(), '0');
    EXPECT_EQ(LookupCommandNumber(number), index) << number;
  }
}

}  // namespace
}  // namespace z7
