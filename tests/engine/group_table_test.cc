// The table handler that serves every command of data/settings.txt, through the engine on an
// initialised image: ranges of entities, the two kinds of data storage, the factory values, the
// reads that other code makes through ReadTableSetting, and the read-back of every store.
#include "engine/group_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/command_table.h"
#include "engine_fixture.h"

namespace z7 {
namespace {

class TableGroupsTest : public EngineTest {
 protected:
  std::vector<uint8_t> Cells() {
    return std::vector<uint8_t>(data().table.cells, data().table.cells + kSettingCellBytes);
  }
};

struct Case {
  const char* keys;
  const char* line;
};

// A first entity and a last one store the value for every entity between them; the entities
// around the range keep their values. Extension ranges count by extension index, so they step
// over the numbers between 160 and 201; a third address field keeps its own value per entity.
TEST_F(TableGroupsTest, RangeStoresEveryEntityFromFirstToLast) {
  const Case cases[] = {
      // Outside lines 03-05 ("0706": one digit 0-5 per line).
      {"*070603054#", "0706=03,05-4P"},
      {"*070602##", "0706=02,-0c"},
      {"*070603##", "0706=03,-4c"},
      {"*070605##", "0706=05,-4c"},
      {"*070606##", "0706=06,-0c"},
      // Extensions 160 and 201 are neighbours by index.
      {"*06291602011#", "0629=160,201-1P"},
      {"*0629159##", "0629=159,-0c"},
      {"*0629160##", "0629=160,-1c"},
      {"*0629201##", "0629=201,-1c"},
      {"*0629202##", "0629=202,-0c"},
      // The whole extension range.
      {"*064210145603#", "0642=101,456-03P"},
      {"*0642101##", "0642=101,-03c"},
      {"*0642356##", "0642=356,-03c"},
      {"*0642456##", "0642=456,-03c"},
      // A range over plain numbers ("261": 01-96).
      {"*26110121#", "261=10,12-1P"},
      {"*26109##", "261=09,-0c"},
      {"*26112##", "261=12,-1c"},
      {"*26113##", "261=13,-0c"},
      // A last left empty: the first alone.
      {"*2612##", kRefused},  // "2" is not a whole field
      {"*26120#1#", "261=20,-1P"},
      {"*26121##", "261=21,-0c"},
      // Numbers and extensions in one field ("9160": 01-15 or an extension), by number.
      {"*9160013015777#", "9160=013,015-777P"},
      {"*9160012##", "9160=012,-001c"},
      {"*9160014##", "9160=014,-777c"},
      {"*9160101##", "9160=101,-001c"},
      // A third address field after the range ("113": extensions, then 0-8).
      {"*11310110351#", "113=101,103,5-1P"},
      {"*113102#5#", "113=102,,5-1c"},
      {"*113103#5#", "113=103,,5-1c"},
      {"*113102#4#", "113=102,,4-0c"},
      {"*113104#5#", "113=104,,5-0c"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.keys), c.line) << c.keys;
}

TEST_F(TableGroupsTest, LastBelowFirstIsRefusedAndChangesNothing) {
  ASSERT_EQ(Run("*070603032#"), "0706=03,03-2P");  // a last equal to the first is the first alone
  const std::vector<uint8_t> before = Cells();
  const char* refused[] = {
      "*070605031#",      // lines
      "*06292011601#",    // extensions, across the number gap
      "*06291021011#",    // extensions, one apart
      "*26112101#",       // plain numbers
      "*9160015014777#",  // numbers of a mixed field
      "*9160101015777#",  // an extension above a number
      "*070603495#",      // a last beyond the lines
      "*06291611621#",    // a last that is no extension
      "*07060305#",       // a range has no one value to show
  };
  for (const char* keys : refused) EXPECT_EQ(Run(keys), kRefused) << keys;
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(Run("*070603##"), "0706=03,-2c");
}

// A field of fixed width up to nine digits is a number, shown in its full width; any other field
// keeps its digits as typed, so "0" and "00" differ and a "0" is no empty field.
TEST_F(TableGroupsTest, DigitFieldsShowAsTypedNumberFieldsInTheirWidth) {
  const Case cases[] = {
      // Digits ("0089": 1-16 digits).
      {"*008901007#", "0089=01-007P"},
      {"*008901#", "0089=01-007c"},
      {"*0089010#", "0089=01-0P"},
      {"*008901#", "0089=01-0c"},
      {"*0089601234567890123456#", "0089=60-1234567890123456P"},
      {"*008960#", "0089=60-1234567890123456c"},
      {"*008902#", "0089=02-0c"},  // the factory value: a string needs a digit
      // A number ("340": three digits 000-999).
      {"*34001007#", "340=01-007P"},
      {"*34001#", "340=01-007c"},
      {"*3400107#", kRefused},  // a number needs all its digits
      // A number, then digits that may be left empty ("301": 1 digit, then 0-1 digits).
      {"*30101#5#", "301=01,-5,P"},
      {"*30101##", "301=01,-5c"},
      {"*30101#53#", "301=01,-5,3P"},
      {"*30101##", "301=01,-5,3c"},
      // A shorter field before one that needs digits can only be stored full: a number
      // ("9311": 2 digits, 0-2 digits, 2 digits).
      {"*9311051230#", "9311=05,12,30P"},
      {"*9311#", "9311=05,12,30c"},
      {"*931105#", kRefused},
      {"*9311051#", kRefused},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.keys), c.line) << c.keys;

  // "0" packs as 0xA, so it is not the empty string of zero bytes.
  const SettingLayout* layout = SettingLayoutOf("0089");
  ASSERT_NE(layout, nullptr);
  const uint8_t* cell = data().table.cells + layout->cells_offset;
  EXPECT_EQ(cell[0], 0xA0);
  EXPECT_EQ(ReadTableSetting(data(), "340", {1}, 1), 7u);
  EXPECT_EQ(ReadTableSetting(data(), "9311", {}, 2), 12u);
}

// Every table setting starts at the lowest value its check accepts, in the fewest digits a store
// leaves, unless data/settings.txt gives its factory value.
TEST_F(TableGroupsTest, FactoryValuesAreValuesAStoreCouldLeave) {
  const Case cases[] = {
      {"*0220#", "0220=00,01,01c"},      // 0-99, 1-12, 1-31
      {"*9510101##", "9510=101,-1c"},    // 1-3
      {"*9158101##", "9158=101,-601c"},  // 601-616
      {"*351001#", "351=001-101c"},      // an extension or 165, then two empty fields
      {"*0000#", "0000=0c"},             // digits: one "0"
      {"*356011#", "356=01,1-0000c"},    // digits of four or more
      {"*16501#", "165=01-1,0c"},        // 1-4, then digits
      {"*9311#", "9311=00,00,00c"},      // kept full width
      {"*0083#", "0083=00c"},            // given: the zeros the data-set files carry
      {"*164#", "164=00000c"},           // given
      {"*25401##", "254=01,-0,00000c"},  // given for the second data field
      {"*12001##", "120=01,-0c"},        // given: 0, no group
      {"*070601##", "0706=01,-0c"},      // 0 is accepted: 0
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.keys), c.line) << c.keys;
  EXPECT_EQ(ReadTableSetting(data(), "120", {5}, 1), 0u);
}

TEST_F(TableGroupsTest, ReadTableSettingByIndexAndByNumber) {
  ASSERT_EQ(Run("*0629201#1#"), "0629=201,-1P");
  ASSERT_EQ(Run("*9160014#321#"), "9160=014,-321P");
  ASSERT_EQ(Run("*9160101#654#"), "9160=101,-654P");
  ASSERT_EQ(Run("*008403169#"), kRefused);
  ASSERT_EQ(Run("*00840316999#"), "0084=03,16-999P");
  ASSERT_EQ(Run("*12003#5#"), "120=03,-5P");

  struct Read {
    const char* command;
    std::vector<int> address;
    int data_field;
    std::optional<uint32_t> value;
  };
  const Read reads[] = {
      // Extensions by their number, kept by extension index.
      {"0629", {201}, 1, 1u},
      {"0629", {160}, 1, 0u},
      {"0629", {456}, 1, 0u},
      {"0629", {161}, 1, std::nullopt},  // no such extension
      {"0629", {100}, 1, std::nullopt},
      // A field of numbers and extensions, kept by number.
      {"9160", {14}, 1, 321u},
      {"9160", {101}, 1, 654u},
      {"9160", {15}, 1, 1u},
      // Two address fields; the optional last of a range is not given.
      {"0084", {3, 16}, 1, 999u},
      {"0084", {3, 15}, 1, 0u},
      {"0084", {16, 1}, 1, std::nullopt},
      {"0084", {3}, 1, std::nullopt},  // too few address values
      {"120", {3}, 1, 5u},
      // No such data field, a digits field, no table setting.
      {"0084", {3, 16}, 0, std::nullopt},
      {"0084", {3, 16}, 2, std::nullopt},
      {"0089", {1}, 1, std::nullopt},
      {"0002", {}, 1, std::nullopt},
      {"9999", {}, 1, std::nullopt},
  };
  for (const Read& read : reads) {
    std::optional<uint32_t> value;
    switch (read.address.size()) {
      case 0:
        value = ReadTableSetting(data(), read.command, {}, read.data_field);
        break;
      case 1:
        value = ReadTableSetting(data(), read.command, {read.address[0]}, read.data_field);
        break;
      default:
        value = ReadTableSetting(data(), read.command, {read.address[0], read.address[1]},
                                 read.data_field);
        break;
    }
    EXPECT_EQ(value, read.value) << read.command << " " << read.address.size();
  }
}

// Each store is read back; a value that does not come back as written gives 2, and a range goes
// on storing the rest. The compiled layouts always fit their values, so a layout that keeps the
// three digits of "9160" in one byte stands in for a faulty one.
TEST_F(TableGroupsTest, StoreThatDoesNotReadBackGives2) {
  const SettingLayout* compiled = SettingLayoutOf("9160");
  ASSERT_NE(compiled, nullptr);
  SettingLayout narrow = *compiled;
  ASSERT_EQ(narrow.field[2].storage, kStoreNumber);
  narrow.field[2].bytes = 1;

  // Entities 101 and 102 hold 001 (the factory value); 300 is 0x012C.
  TerminalRecord& terminal = Record();
  for (char c : std::string("*9160101102300")) engine().PressKey(1, c);
  data().field_offset = 1;
  const CommandAttributes& command = kCommandAttributeTable[LookupCommandNumber("9160")];
  EXPECT_EQ(StoreTableSetting(data(), narrow, terminal, command), 2);
  // Both were written: the low byte 0x2C (44) over the high byte 0 of 001.
  EXPECT_EQ(ReadTableSetting(data(), "9160", {101}, 1), 44u);
  EXPECT_EQ(ReadTableSetting(data(), "9160", {102}, 1), 44u);
  EXPECT_EQ(ReadTableSetting(data(), "9160", {103}, 1), 1u);
  EXPECT_EQ(StoreTableSetting(data(), *compiled, terminal, command), 0);
  EXPECT_EQ(ReadTableSetting(data(), "9160", {102}, 1), 300u);

  // A layout that does not fit the table is refused before anything is stored.
  const std::vector<uint8_t> before = Cells();
  SettingLayout outside = *compiled;
  outside.cells_offset = kSettingCellBytes;
  EXPECT_EQ(StoreTableSetting(data(), outside, terminal, command), 1);
  EXPECT_EQ(Cells(), before);
}

}  // namespace
}  // namespace z7
