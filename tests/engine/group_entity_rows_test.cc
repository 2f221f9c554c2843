// The per-entity rows of 601 and 619: the values of each entity and the digits in the halves of
// each slot.
#include "engine/group_entity_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "group_status_fixture.h"

namespace z7 {
namespace {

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

}  // namespace
}  // namespace z7
