// Memory items: single values of SystemData reached by an item number and one to four index
// values, for the page-data scripts. A constant table of item descriptors turns the numbers into
// one cell and says how it is rendered. Reading only; a failure writes nothing and yields 0, and no
// walk ever leaves the item's own area of SystemData.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "engine/system_data.h"

namespace z7 {

inline constexpr int kMemoryItemSlots = 74;  // item numbers 0-73
inline constexpr int kMostMemoryIndexes = 4;

// Renders a text cell into buffer (at most size characters, no terminating zero); returns the
// number of characters written.
using TextConverter = int (*)(const uint8_t* cell, int width, char* buffer, int size);

enum ItemStepKind : uint8_t {
  kIndexStep = 0,        // index step, the last (or only) alternative
  kAlternativeStep = 1,  // index step followed by further alternatives for the same index value
  kTextLeaf = 2,
  kNumberLeaf = 3,
  kFirstBitLeaf = 4,     // 4-35: bit field of (kind - 3) bits
  kFirstArrayLeaf = 36,  // 36 and above: array of (kind - 35)-bit fields, one per index value
};

struct ItemStep {
  uint8_t kind;
  uint16_t low;   // lowest index value accepted
  uint16_t high;  // highest; below low: any value
  uint16_t offset;
  uint16_t size;  // index steps: stride per index value; leaves: cell width in bytes
  uint8_t bit_position;
  const char* format;  // number leaves: "%1d", "%02d", "%03d" or "%02X"; nullptr = none
  TextConverter converter;
};

struct MemoryItem {
  bool defined;   // false: empty slot
  size_t base;    // offset of the item's area in SystemData
  size_t extent;  // bytes of that area; a cell must lie inside it
  std::span<const ItemStep> steps;
};

extern const std::array<MemoryItem, kMemoryItemSlots> MemoryItemTable;

// The cell a walk ends on: offset and width in SystemData, and the leaf that says how to read it.
struct MemoryCell {
  const ItemStep* leaf;
  size_t offset;
  int width;
  int bit;   // lowest bit of a bit field (bit 0 = least significant of the cell's number)
  int bits;  // width of a bit field; 0 for text and whole-byte number leaves
};

// Walks the item's steps with count (1-4) index values; nothing for an unknown item, an index
// value that no step accepts, steps that end without a leaf or a cell outside the item's area.
std::optional<MemoryCell> LocateMemoryItem(int item, const int* indexes, int count);

// Writes the item's text into buffer without a terminating zero. Returns the characters written,
// 0 for no value, or minus the characters a number needs when they do not fit into size.
int ReadMemoryItem(const SystemData& data, int item, const int* indexes, int count, char* buffer,
                   int size);

// The values one index of a memory item accepts: ascending runs low..high, adjacent runs merged.
// An index that accepts any value is bounded by the cells the item has; one that no cell bounds
// reads 0..kAnyIndexValue.
struct MemoryIndexRange {
  int low;
  int high;
};
inline constexpr int kAnyIndexValue = std::numeric_limits<int>::max();

// What a memory item asks for: one list of ranges per index value it takes, in order.
struct MemoryItemShape {
  std::vector<std::vector<MemoryIndexRange>> indexes;
  bool has_cell;  // false: the steps end without a cell, so the item never has a value
};

// The shape of an item; nothing for a number outside the table or an empty slot.
std::optional<MemoryItemShape> DescribeMemoryItem(int item);

// Why ReadMemoryItem gives no value for these arguments, for callers that must say so. An item
// without a cell is kNoCell whatever its index values; otherwise the reasons are tried in the
// order listed.
enum class MemoryItemMiss {
  kNone,              // it gives a value
  kNoSuchItem,        // a number outside the table or an empty slot
  kIndexCount,        // the item takes another number of index values
  kIndexOutside,      // an index value outside its ranges; `index` tells which
  kNoCell,            // the walk reaches no cell (an item without a leaf never does)
  kCellWithoutValue,  // the cell is there but renders no text (an empty name, say)
};
struct MemoryItemVerdict {
  MemoryItemMiss miss;
  int index;  // kIndexOutside: position (0-based) of the first index value outside its ranges
};
MemoryItemVerdict ExplainMemoryItem(const SystemData& data, int item, const int* indexes,
                                    int count);

// Two characters a byte, high nibble first: 0-9 as "0"-"9", 10 as "0", 11-15 as "B"-"F".
int DigitTextConverter(const uint8_t* cell, int width, char* buffer, int size);
// The stored name up to its first zero byte; the stored pair 0x80 0xF0 reads as the
// Shift_JIS pair 0x81 0xCE.
int NameTextConverter(const uint8_t* cell, int width, char* buffer, int size);

}  // namespace z7
