// Status displays, the confirmed commands and the per-entity rows of 601 and 619, driven through
// the engine with the standard handler tables as an installer would type them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/group_confirmed.h"
#include "engine/group_entity_rows.h"
#include "engine/group_handlers.h"
#include "engine/group_status_displays.h"
#include "engine/key_dispatch.h"
#include "engine_fixture.h"

namespace z7 {
namespace {

class GroupStatusTest : public EngineTest {
 protected:
  StatusStore& store() { return data().status; }
  ConfirmedStore& confirmed() { return data().confirmed; }

  // Bytes of the image that these groups own, to show that a refused entry changes nothing.
  std::vector<uint8_t> Owned() {
    std::vector<uint8_t> bytes;
    auto add = [&bytes](const void* p, size_t n) {
      const uint8_t* b = static_cast<const uint8_t*>(p);
      bytes.insert(bytes.end(), b, b + n);
    };
    add(&data().status, sizeof data().status);
    add(&data().confirmed, sizeof data().confirmed);
    add(data().status_rows, sizeof data().status_rows);
    add(data().entity_rows, sizeof data().entity_rows);
    return bytes;
  }
};

struct Case {
  const char* keys;
  const char* display;
};

TEST_F(GroupStatusTest, StatusDisplaysShowTheValueKeptForTheirAddress) {
  // A distinct value behind each address that a display names, so that a wrong cell shows.
  std::memcpy(store().text_0200[1], "MAIN UNIT", 9);
  store().value_0201[1] = 201;
  store().value_0212[0] = 12;
  store().value_0217[1] = 217;
  store().value_0203 = 3;
  store().value_0218 = 218;
  store().value_0206[61] = 206;  // extension 201
  store().value_0208[8] = 208;   // extension 108
  store().value_0207[1] = 207;   // address 70
  store().value_0209[15] = 209;
  store().value_0210[1] = 210;
  store().value_0211[14] = 211;
  store().value_0221[7] = 221;
  data().status_rows[3][16] = 0x43;
  const uint8_t record[5] = {0x03, 0xE7, 5, 12, 3};  // 999, 5, 12, 3
  std::memcpy(store().record_0216[8], record, 5);

  const Case cases[] = {
      {"*020014#", "0200=14-MAIN UNIT           c"},
      {"*020000#", "0200=00-                    c"},
      {"*020114#", "0201=14-201c"},
      {"*021200#", "0212=00-012c"},
      {"*021714#", "0217=14-217c"},
      {"*021700#", "0217=00-000c"},
      {"*0203#", "0203=003c"},
      {"*0218#", "0218=218c"},
      {"*0206201##", "0206=201-206c"},
      {"*0206101##", "0206=101-000c"},
      {"*0208108#", "0208=108-208c"},
      {"*020770#", "0207=70-207c"},
      {"*020714#", "0207=14-000c"},
      {"*020915#", "0209=15-209c"},
      {"*021001#", "0210=01-210c"},
      {"*021114#", "0211=14-211c"},
      {"*022107#", "0221=07-221c"},
      {"*021503#", "0215=03-13c"},
      {"*02168#", "0216=8-999,5,12,3c"},
      {"*02161#", "0216=1-000,0,00,0c"},
      // Addresses the displays do not have.
      {"*020001#", kRefused},
      {"*021215#", kRefused},
      {"*020715#", kRefused},
      {"*020900#", kRefused},
      {"*021516#", kRefused},
      {"*021100#", kRefused},
      {"*02061234#", kRefused},
      {"*020610##", kRefused},
      {"*0208161#", kRefused},
      {"*0208000#", kRefused},
      {"*02169#", kRefused},
      {"*02160#", kRefused},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.keys), c.display) << c.keys;
}

TEST_F(GroupStatusTest, StatusByteOf0215ShowsBit6ThenBits0And1) {
  const std::pair<uint8_t, const char*> cases[] = {
      {0x00, "0215=05-00c"}, {0x40, "0215=05-10c"}, {0x03, "0215=05-03c"},
      {0xBE, "0215=05-02c"}, {0xFF, "0215=05-13c"},
  };
  for (auto [status, display] : cases) {
    data().status_rows[5][16] = status;
    EXPECT_EQ(Run("*021505#"), display) << int{status};
  }
}

TEST_F(GroupStatusTest, StoresOnStatusDisplaysChangeNothing) {
  std::memset(&store(), 0x5A, sizeof store());
  data().status_rows[1][16] = 0x41;
  const std::vector<uint8_t> before = Owned();
  // No key sequence stores on a display without data fields; its set handler accepts and keeps
  // everything as it is.
  const char* lines[] = {"0200=14-",  "0201=00-", "0203=",    "0206=101-", "0207=70-",
                         "0208=101-", "0209=01-", "0210=01-", "0211=01-",  "0212=14-",
                         "0215=01-",  "0217=00-", "0218=",    "0221=15-"};
  for (const char* line : lines) {
    TerminalRecord& t = Terminal(data(), 1);
    ClearDisplay(t);
    std::memcpy(t.display, line, std::strlen(line));
    t.cursor = static_cast<uint8_t>(std::strlen(line));
    const CommandAttributes& command = kCommandAttributeTable[LookupCommand(t.display)];
    data().field_offset = 1;
    EXPECT_EQ(state.engine().handlers().set[command.group](data(), t, command), 0) << line;
  }
  // 0216 has data fields; every store on it is refused.
  EXPECT_EQ(Run("*021610000121#"), kRefused);
  EXPECT_EQ(Owned(), before);
}

TEST_F(GroupStatusTest, DataThenConfirmation9361) {
  const Case flow[] = {
      {"*9361#", "9361=0c"},     {"2", "9361=2"},  {"#", "9361=2 Y:1/N:0"},
      {"1", "9361=2 Y:1/N:0 1"}, {"#", "9361=2P"}, {"*9361#", "9361=2c"},
      {"3#0#", "   ="},  // answered 0: nothing stored
      {"*9361#", "9361=2c"},
  };
  for (const Case& step : flow) EXPECT_EQ(Type(step.keys), step.display) << step.keys;
  EXPECT_EQ(confirmed().digit_9361, 2);
}

TEST_F(GroupStatusTest, RangeOfLinesThenConfirmation169) {
  const Case flow[] = {
      {"*1690105", "169=01,05-"},    {"3#", "169=01,05-3 Y:1/N:0"}, {"1#", "169=01,05-3P"},
      {"*16907#2#1#", "169=07,-2P"},  // last empty: the first alone
      {"*16905##", "169=05,-3c"},    {"*16906##", "169=06,-0c"},    {"*16907##", "169=07,-2c"},
      {"*16908##", "169=08,-0c"},    {"*1690105#", "--P"},  // a range shows no single value
  };
  for (const Case& step : flow) EXPECT_EQ(Type(step.keys), step.display) << step.keys;
  EXPECT_EQ(confirmed().line_values_169[1], 3);
  EXPECT_EQ(confirmed().line_values_169[5], 3);

  const std::vector<uint8_t> before = Owned();
  const char* refused[] = {
      "*16905023#",    // last below the first
      "*16949#1#",     // line 49
      "*16900#1#1#",   // line 00
      "*169015#3#1#",  // a last of one digit
  };
  for (const char* keys : refused) EXPECT_EQ(Type(keys), "--P") << keys;
  EXPECT_EQ(Owned(), before);
}

TEST_F(GroupStatusTest, ExtensionFieldsThenConfirmation0034) {
  const Case flow[] = {
      {"*0034101102", "0034=101,102-"},
      {"1233", "0034=101,102-123,3"},
      {"#", "0034=101,102-123,3 Y:1/N:0"},
      {"1#", "0034=101,102-123,3P"},
      {"*0034201#0451#1#", "0034=201,-045,1P"},
      {"*0034102##", "0034=102,-123,3c"},
      {"*0034201##", "0034=201,-045,1c"},
      {"*0034103##", "0034=103,-000,0c"},
      {"*0034101102#", "--P"},  // a range shows no single value
  };
  for (const Case& step : flow) EXPECT_EQ(Type(step.keys), step.display) << step.keys;
  EXPECT_EQ(confirmed().values_0034[61], 45);
  EXPECT_EQ(confirmed().flags_0034[61], 1);

  // The check refuses a bad extension before the question is asked.
  const std::vector<uint8_t> before = Owned();
  const char* refused[] = {"*0034161#1230#", "*0034000#1230#", "*0034105101", "*0034101161",
                           "*0034257#1230#"};
  for (const char* keys : refused) {
    Type(keys);
    EXPECT_EQ(Type("1230#"), "--P") << keys;
  }
  EXPECT_EQ(Owned(), before);
}

TEST_F(GroupStatusTest, YesNo9327) {
  EXPECT_EQ(Type("*93270#"), "   =");
  EXPECT_EQ(confirmed().confirmed_9327, 0);
  EXPECT_EQ(Type("*93271#0#"), "   =");
  EXPECT_EQ(confirmed().confirmed_9327, 0);
  EXPECT_EQ(Type("*93271#"), "9327=1 Y:1/N:0");
  EXPECT_EQ(Type("1#"), "9327=1P");
  EXPECT_EQ(confirmed().confirmed_9327, 1);
}

TEST_F(GroupStatusTest, EntityValuesOf601) {
  for (const uint8_t* row : data().entity_rows) EXPECT_EQ(row[0], 7);
  data().entity_rows[4][0] = 0xA7;  // the high nibble belongs to no 601 value
  const Case cases[] = {
      {"*60101#", "601=01-07c"},
      {"*601010903#", "601=01-09,03,P"},
      {"*60101#", "601=01-09,03c"},
      {"*60102090314#", "601=02-09,03,14P"},
      {"*60102#", "601=02-09,03,14c"},
      {"*6010211#", "601=02-11,P"},  // the optional values are cleared with it
      {"*60102#", "601=02-11c"},
      {"*6010405#", "601=04-05,P"},
      {"*60115#", "601=15-07c"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.keys), c.display) << c.keys;
  EXPECT_EQ(data().entity_rows[1][0], 9);
  EXPECT_EQ(data().entity_rows[4][0], 0xA5);

  const std::vector<uint8_t> before = Owned();
  const char* refused[] = {"*60100#",     "*60116#",     "*6011605#",    "*6010113#", "*6010100#",
                           "*601010915#", "*601010900#", "*6010109030#", "*60101090#"};
  for (const char* keys : refused) EXPECT_EQ(Run(keys), kRefused) << keys;
  EXPECT_EQ(Owned(), before);
}

TEST_F(GroupStatusTest, DigitsOf619InTheHalvesOfEachSlot) {
  EXPECT_EQ(Run("*6190101112#"), "619=01,01,1-12P");
  const uint8_t* row = data().entity_rows[1];
  const uint8_t first_half[6] = {0x12, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(row + 2, first_half, 6), 0);

  // Third field 2 fills bytes 6-11 of the slot (slot 3 of entity 1: bytes 26-37); "0" packs as A.
  EXPECT_EQ(Run("*61901032123456789012#"), "619=01,03,2-123456789012P");
  const uint8_t second_half[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0x12};
  EXPECT_EQ(std::memcmp(row + 32, second_half, 6), 0);
  // Every half starts as "0": a half needs a digit, so an empty one could not be typed back.
  const uint8_t factory[6] = {0xA0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(row + 26, factory, 6), 0);
  EXPECT_EQ(std::memcmp(data().entity_rows[15] + 2 + 12 * 13 + 6, factory, 6), 0);

  const Case shows[] = {
      {"*61901011#", "619=01,01,1-12c"},
      {"*61901031#", "619=01,03,1-0c"},
      {"*61901032#", "619=01,03,2-123456789012c"},
      {"*61915142#", "619=15,14,2-0c"},
  };
  for (const Case& c : shows) EXPECT_EQ(Run(c.keys), c.display) << c.keys;

  // A shorter entry replaces the whole half.
  EXPECT_EQ(Run("*619010327#"), "619=01,03,2-7P");
  EXPECT_EQ(Run("*61901032#"), "619=01,03,2-7c");
  EXPECT_EQ(row[32], 0x70);
  EXPECT_EQ(row[33], 0);

  const std::vector<uint8_t> before = Owned();
  const char* refused[] = {"*6191601112#", "*6190001112#", "*6190100112#",
                           "*6190115112#", "*6190101012#", "*6190101312#"};
  for (const char* keys : refused) EXPECT_EQ(Run(keys), kRefused) << keys;
  EXPECT_EQ(Owned(), before);
}

// The two digits "0215" shows and the data-set reader stores are one layout: bit 6, then bits
// 0-1; the unit's other bits survive a store.
TEST(StatusByte, DigitsRoundTripAndOtherBitsStay) {
  const struct {
    uint8_t before;
    int first, second;
    uint8_t after;
  } cases[] = {
      {0x00, 0, 0, 0x00}, {0x00, 1, 3, 0x43}, {0xFF, 0, 0, 0xBC},
      {0xBC, 1, 2, 0xFE}, {0x43, 0, 1, 0x01}, {0x80, 1, 0, 0xC0},
  };
  for (const auto& c : cases) {
    uint8_t stored = WithStatusDigits(c.before, c.first, c.second);
    EXPECT_EQ(stored, c.after) << int(c.before);
    EXPECT_EQ(StatusFirstDigit(stored), c.first) << int(c.before);
    EXPECT_EQ(StatusSecondDigit(stored), c.second) << int(c.before);
  }
}

}  // namespace
}  // namespace z7
