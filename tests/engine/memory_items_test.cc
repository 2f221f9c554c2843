// Memory items as the page scripts read them: the step walk over the item table, the renderings,
// and the failures that must write nothing.
#include "engine/memory_items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/tool_state.h"
#include "engine/system_initialise.h"
#include "platform/text.h"

namespace z7 {
namespace {

constexpr char kUntouched = '#';

class MemoryItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModelCode(data(), 0);
    SystemInitialise(data());
  }

  SystemData& data() { return state.data(); }

  // The item's text, or "<none>" for no value; a no-value read must leave the buffer untouched.
  std::string Read(int item, std::vector<int> indexes, int size = 64) {
    std::string buffer(size, kUntouched);
    int length = ReadMemoryItem(data(), item, indexes.data(), static_cast<int>(indexes.size()),
                                buffer.data(), size);
    if (length <= 0) {
      EXPECT_EQ(buffer, std::string(size, kUntouched)) << "item " << item << " wrote on failure";
      return length == 0 ? "<none>" : "<negative>";
    }
    return buffer.substr(0, length);
  }

  ToolState state;
};

struct Case {
  int item;
  std::vector<int> indexes;
  std::string text;
};

TEST_F(MemoryItemsTest, InitialisedImageReadsItsDefaults) {
  const Case cases[] = {
      {35, {3}, "1"},
      {35, {0}, "1"},
      {35, {7}, "1"},
      {54, {105}, "7"},
      {54, {101}, "7"},
      {54, {113}, "7"},
      {54, {120}, "7"},
      {29, {0}, "7"},
      {29, {7}, "7"},
      {34, {0}, "0"},
      {14, {5}, std::string(16, '0')},
      {14, {600}, std::string(16, '0')},
      {73, {1, 1}, std::string(24, '0')},
      {27, {0}, "0"},
      {28, {7}, "0"},
      {37, {1}, "0"},
      {43, {1, 1, 1}, "0"},
      {44, {2, 15}, "0"},
      {45, {2, 2, 3}, "0"},
      {19, {1}, "<none>"},  // an empty name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.item, c.indexes), c.text) << "item " << c.item << " index " << c.indexes[0];
  }
}

TEST_F(MemoryItemsTest, RefusedAddressesGiveNoValue) {
  const Case cases[] = {
      {6, {0}, "<none>"},                                // an item without steps
      {57, {105, 1, 1}, "<none>"},                       // index steps only
      {58, {101, 0, 0}, "<none>"}, {74, {0}, "<none>"},  // outside the table
      {1000, {0}, "<none>"},       {-1, {0}, "<none>"},
      {1, {0}, "<none>"},      // an empty slot
      {35, {8}, "<none>"},     // outside the leaf's own range
      {35, {3, 1}, "<none>"},  // an index value too many: the steps end without a leaf
      {37, {0}, "<none>"},         {37, {8}, "<none>"},
      {43, {3, 1, 1}, "<none>"},  // no row 3
      {43, {1, 3, 1}, "<none>"},  // no alternative for 3
      {43, {1, 1, 16}, "<none>"},  {45, {1, 1, 4}, "<none>"},
      {54, {100}, "<none>"},       {54, {121}, "<none>"},
      {29, {8}, "<none>"},         {73, {1, 15}, "<none>"},
      {73, {8, 1}, "<none>"},      {14, {601}, "<none>"},  // past the cells of item 14
      {19, {0}, "<none>"},         {19, {9}, "<none>"},
      {35, {}, "<none>"},          {43, {1, 1, 1, 1, 1}, "<none>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.item, c.indexes), c.text) << "item " << c.item;
  }
}

TEST_F(MemoryItemsTest, ItemsFollowTheCommandsThatKeepTheirCells) {
  ASSERT_TRUE(state.engine().RunCommandString(1, "*6010105#"));  // entity 01, first value 5
  ASSERT_TRUE(state.engine().RunCommandString(1, "*6190101112#"));
  EXPECT_EQ(Read(29, {0}), "5");
  EXPECT_EQ(Read(29, {1}), "7");
  EXPECT_EQ(Read(73, {1, 1}), "12" + std::string(22, '0'));
  EXPECT_EQ(Read(73, {1, 2}), std::string(24, '0'));
}

TEST_F(MemoryItemsTest, CellsAreTheOnesTheItemsName) {
  SystemData& d = data();
  d.status_rows[1][16] = 0x42;  // number 1: bit 6 and bits 0-1 = 2
  d.status_rows[8][16] = 0x03;  // number 8
  d.entity_rows[2][0] = 5;
  d.entity_rows[8][175] = 9;
  d.entity_rows[1][2] = 0x12;  // "619" entity 01, second field 01: digits "12"
  d.entity_rows[7][2 + 12 * 13 + 11] = 0xBF;
  d.position_rows[16][3] = 4;  // position 17, number 113
  d.position_rows[27][3] = 3;  // position 28, number 120
  d.item_cells.flag_area[100] = 0x04;
  d.item_cells.pair_rows[0][17] = 6;     // row 1, s = 2, n = 3
  d.item_cells.pair_rows[1][14] = 8;     // row 2, s = 1, n = 15
  d.item_cells.pair_rows[0][46] = 0x01;  // bit 8 of the 16-bit value, first byte high
  d.item_cells.pair_rows[1][47] = 0x80;  // bit 7
  d.item_cells.pair_rows[0][56] = 2;     // row 1, s = 1, n = 3
  d.item_cells.pair_rows[1][48] = 3;     // row 2, s = 2, n = 1
  d.item_cells.digit_cells[5][0] = 0x9A;
  d.item_cells.digit_cells[5][7] = 0xBC;
  const Case cases[] = {
      {27, {0}, "1"},
      {28, {0}, "2"},
      {28, {7}, "3"},
      {29, {1}, "5"},
      {34, {7}, "9"},
      {73, {1, 1}, "12" + std::string(22, '0')},
      {73, {7, 14}, std::string(22, '0') + "BF"},
      {54, {113}, "4"},
      {54, {120}, "3"},
      {37, {2}, "1"},
      {37, {3}, "0"},
      {43, {1, 2, 3}, "6"},
      {43, {2, 1, 15}, "8"},
      {44, {1, 9}, "1"},
      {44, {1, 1}, "0"},
      {44, {2, 8}, "1"},
      {45, {1, 1, 3}, "2"},
      {45, {2, 2, 1}, "3"},
      {14, {5}, "90" + std::string(12, '0') + "BC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.item, c.indexes), c.text) << "item " << c.item << " index " << c.indexes[0];
  }
}

TEST_F(MemoryItemsTest, TextsStopAtTheBufferAndNumbersThatDoNotFitAreNegative) {
  EXPECT_EQ(Read(14, {5}, 5), "00000");
  EXPECT_EQ(Read(35, {3}, 0), "<negative>");
  EXPECT_EQ(Read(14, {5}, 0), "<none>");
}

TEST_F(MemoryItemsTest, NamesReadUpToTheirEnd) {
  std::string name = *Utf8ToCp932("内線A");
  std::memcpy(data().item_cells.name_rows[2], name.data(), name.size());
  EXPECT_EQ(Cp932ToUtf8(Read(19, {3})), "内線A");
  EXPECT_EQ(Cp932ToUtf8(Read(19, {3}, 3)), "内");  // a character is never cut in half
  // Twelve bytes at most: bytes 12-15 of the row are not part of the name.
  std::memset(data().item_cells.name_rows[3], 'x', 16);
  EXPECT_EQ(Read(19, {4}), std::string(12, 'x'));
}

TEST(MemoryItemConvertersTest, RenderStoredBytes) {
  const uint8_t digits[] = {0x12, 0xA0, 0xBC, 0xDE, 0xF9};
  char out[16];
  ASSERT_EQ(DigitTextConverter(digits, 5, out, sizeof out), 10);
  EXPECT_EQ(std::string(out, 10), "1200BCDEF9");
  EXPECT_EQ(DigitTextConverter(digits, 5, out, 3), 3);

  const uint8_t name[] = {'A', 0x80, 0xF0, 'B', 0, 'C'};
  ASSERT_EQ(NameTextConverter(name, 6, out, sizeof out), 4);
  EXPECT_EQ(std::string(out, 4),
            "A\x81\xCE"
            "B");
}

// Whatever the index values, a located cell lies inside SystemData and inside the item's area.
TEST(MemoryItemTableTest, NoWalkLeavesTheItemsArea) {
  const int values[] = {-1,  0,   1,   2,   3,   7,   8,   14,  15,    16,    100,
                        101, 112, 113, 117, 120, 121, 600, 601, 65535, 65536, 2147483647};
  for (int item = 0; item < kMemoryItemSlots; ++item) {
    const MemoryItem& entry = MemoryItemTable[item];
    for (int count = 1; count <= kMostMemoryIndexes; ++count) {
      for (int a : values) {
        for (int b : values) {
          int indexes[kMostMemoryIndexes] = {a, b, b, a};
          std::optional<MemoryCell> cell = LocateMemoryItem(item, indexes, count);
          if (!cell) continue;
          EXPECT_GE(cell->offset, entry.base) << item;
          EXPECT_LE(cell->offset + cell->width, entry.base + entry.extent) << item;
          EXPECT_LE(entry.base + entry.extent, offsetof(SystemData, phone_book)) << item;
        }
      }
    }
  }
}

// The index values of an item as a person reads them: "1-2 1-2 1-15"; "none" without a cell.
std::string ShapeText(int item) {
  std::optional<MemoryItemShape> shape = DescribeMemoryItem(item);
  if (!shape) return "<no item>";
  std::string text;
  for (const std::vector<MemoryIndexRange>& ranges : shape->indexes) {
    if (!text.empty()) text += ' ';
    for (size_t k = 0; k < ranges.size(); ++k) {
      if (k > 0) text += ',';
      text += std::to_string(ranges[k].low) + "-" +
              (ranges[k].high == kAnyIndexValue ? "any" : std::to_string(ranges[k].high));
    }
  }
  return shape->has_cell ? text : text + (text.empty() ? "" : " ") + "none";
}

TEST(MemoryItemShapeTest, ItemsListTheIndexValuesTheyTake) {
  const struct {
    int item;
    const char* shape;
  } cases[] = {
      {6, "none"},
      {14, "0-600"},  // any value, bounded by the cells the item has
      {19, "1-8"},
      {27, "0-7"},
      {28, "0-7"},
      {29, "0-7"},  // the leaf after the index step takes no index value of its own
      {34, "0-7"},
      {35, "0-7"},
      {37, "1-7"},
      {43, "1-2 1-2 1-15"},
      {44, "1-2 1-15"},
      {45, "1-2 1-2 1-3"},
      {54, "101-120"},  // three alternatives, one run of values
      {57, "101-120 0-any 0-any none"},
      {58, "101-120 0-any 0-any none"},
      {73, "0-7 1-14"},
      {1, "<no item>"},
      {74, "<no item>"},
      {-1, "<no item>"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShapeText(c.item), c.shape) << "item " << c.item;
}

// The ranges are exactly what the walk accepts: every end of a range lands on a cell and the
// value beyond it does not.
TEST(MemoryItemShapeTest, RangesAreWhatTheWalkAccepts) {
  for (int item = 0; item < kMemoryItemSlots; ++item) {
    std::optional<MemoryItemShape> shape = DescribeMemoryItem(item);
    if (!shape || !shape->has_cell) continue;
    int count = static_cast<int>(shape->indexes.size());
    for (int k = 0; k < count; ++k) {
      for (const MemoryIndexRange& range : shape->indexes[k]) {
        int indexes[kMostMemoryIndexes] = {};
        for (int j = 0; j < count; ++j) indexes[j] = shape->indexes[j].front().low;
        for (int value : {range.low, range.high}) {
          indexes[k] = value;
          EXPECT_TRUE(LocateMemoryItem(item, indexes, count))
              << item << " index " << k << "=" << value;
        }
        ASSERT_NE(range.high, kAnyIndexValue) << item;
        for (int value : {range.low - 1, range.high + 1}) {
          indexes[k] = value;
          bool accepted = false;
          for (const MemoryIndexRange& other : shape->indexes[k]) {
            accepted = accepted || (other.low <= value && value <= other.high);
          }
          if (accepted) continue;
          EXPECT_FALSE(LocateMemoryItem(item, indexes, count))
              << item << " index " << k << "=" << value;
        }
      }
    }
  }
}

TEST_F(MemoryItemsTest, MissingValuesSayWhy) {
  const struct {
    int item;
    std::vector<int> indexes;
    MemoryItemMiss miss;
    int index;
  } cases[] = {
      {35, {3}, MemoryItemMiss::kNone, 0},
      {73, {1}, MemoryItemMiss::kNone, 0},  // one value serves both steps, as the walk allows
      {74, {0}, MemoryItemMiss::kNoSuchItem, 0},
      {1, {0}, MemoryItemMiss::kNoSuchItem, 0},
      {-1, {0}, MemoryItemMiss::kNoSuchItem, 0},
      {6, {0}, MemoryItemMiss::kNoCell, 0},
      {57, {105, 1, 1}, MemoryItemMiss::kNoCell, 0},
      {58, {101}, MemoryItemMiss::kNoCell, 0},
      {35, {3, 1}, MemoryItemMiss::kIndexCount, 0},
      {43, {1, 1, 1, 1}, MemoryItemMiss::kIndexCount, 0},
      {35, {}, MemoryItemMiss::kIndexCount, 0},
      {35, {8}, MemoryItemMiss::kIndexOutside, 0},
      {14, {601}, MemoryItemMiss::kIndexOutside, 0},
      {43, {3, 1, 1}, MemoryItemMiss::kIndexOutside, 0},
      {43, {1, 1, 16}, MemoryItemMiss::kIndexOutside, 2},
      {73, {1, 15}, MemoryItemMiss::kIndexOutside, 1},
      {54, {121}, MemoryItemMiss::kIndexOutside, 0},
      {19, {1}, MemoryItemMiss::kCellWithoutValue, 0},  // an empty name
  };
  for (const auto& c : cases) {
    MemoryItemVerdict verdict =
        ExplainMemoryItem(data(), c.item, c.indexes.data(), static_cast<int>(c.indexes.size()));
    EXPECT_EQ(verdict.miss, c.miss) << "item " << c.item;
    if (c.miss == MemoryItemMiss::kIndexOutside) {
      EXPECT_EQ(verdict.index, c.index) << "item " << c.item;
    }
  }
}

}  // namespace
}  // namespace z7
