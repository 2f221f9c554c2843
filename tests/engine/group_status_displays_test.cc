// The status displays (0200-0221): the value kept for each address they name, the addresses they
// do not have, and stores on them that change nothing.
#include "engine/group_status_displays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/group_handlers.h"
#include "engine/key_dispatch.h"
#include "group_status_fixture.h"

namespace z7 {
namespace {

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
