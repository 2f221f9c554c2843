/*
 * Memory items as chains of steps over SystemData: each item names a member by offset and size,
 * and its index steps, runs of alternatives and one leaf turn index values into a cell.
 * LocateMemoryItem walks a chain to a byte offset, width and bit field, and ReadMemoryItem prints
 * that cell as a number or text. DescribeMemoryItem derives from the same chain the ranges each
 * index accepts, probing LocateMemoryItem to cap unbounded ones. ExplainMemoryItem combines both
 * to name why a read gave nothing.
 */
#include "engine/memory_items.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/text.h"

namespace z7 {
namespace {

// A step whose high lies below its low accepts any index value.
constexpr uint16_t kAnyLow = 1;
constexpr uint16_t kAnyHigh = 0;

// Outside low..high the lookup ends. Inside, the value is rebased to low when low < high, and the
// step adds its offset plus size times the value.
constexpr ItemStep Index(uint16_t low, uint16_t high, uint16_t offset, uint16_t size) {
  return {kIndexStep, low, high, offset, size, 0, nullptr, nullptr};
}
// Matches only its one value; a miss moves on to the next step of the run. With size 0, a match
// adds just its offset.
constexpr ItemStep Alternative(uint16_t value, uint16_t offset) {
  return {kAlternativeStep, value, value, offset, 0, 0, nullptr, nullptr};
}
// An index step with one value closes a run of alternatives, so a value that none of the run
// matches ends the lookup here.
constexpr ItemStep LastAlternative(uint16_t value, uint16_t offset) {
  return {kIndexStep, value, value, offset, 0, 0, nullptr, nullptr};
}
constexpr ItemStep Text(uint16_t low, uint16_t high, uint16_t offset, uint16_t size,
                        TextConverter converter) {
  return {kTextLeaf, low, high, offset, size, 0, nullptr, converter};
}
constexpr ItemStep Number(uint16_t low, uint16_t high, uint16_t offset) {
  return {kNumberLeaf, low, high, offset, 1, 0, "%1d", nullptr};
}
// The kind carries the width: Bits(2, …) gives kFirstBitLeaf + 1, which LocateMemoryItem turns
// back into 2 bits. Its any range leaves the current value unchecked.
constexpr ItemStep Bits(int bits, uint16_t offset, uint8_t bit_position) {
  return {static_cast<uint8_t>(kFirstBitLeaf + bits - 1),
          kAnyLow,
          kAnyHigh,
          offset,
          1,
          bit_position,
          "%1d",
          nullptr};
}
constexpr ItemStep BitArray(uint16_t low, uint16_t high, uint16_t offset, uint16_t size,
                            uint8_t bit_position) {
  return {kFirstArrayLeaf, low, high, offset, size, bit_position, "%1d", nullptr};
}

// Items 27 and 28: the status byte (byte 16) of the rows of numbers 1-8.
constexpr ItemStep kStatusBit[] = {Index(0, 7, 24, 24), Bits(1, 16, 6)};
constexpr ItemStep kStatusPair[] = {Index(0, 7, 24, 24), Bits(2, 16, 0)};
// Items 29 and 34: bytes 0 and 175 of the entity rows 1-8.
constexpr ItemStep kEntityFirst[] = {Index(0, 7, 180, 180), Number(kAnyLow, kAnyHigh, 0)};
constexpr ItemStep kEntityUnused[] = {Index(0, 7, 180, 180), Number(kAnyLow, kAnyHigh, 175)};
// Item 73: the 12-byte digit slots 1-14 of entity rows 0-7.
constexpr ItemStep kEntityDigits[] = {Index(0, 7, 0, 180), Text(1, 14, 2, 12, DigitTextConverter)};
// Both steps accept any value, so index v reads the 8 bytes at 8v, as far as BoundByCells finds
// cells.
constexpr ItemStep kDigitCells[] = {Index(kAnyLow, kAnyHigh, 0, 8),
                                    Text(kAnyLow, kAnyHigh, 0, 8, DigitTextConverter)};
constexpr ItemStep kNameRows[] = {Index(1, 8, 0, 16),
                                  Text(kAnyLow, kAnyHigh, 0, 12, NameTextConverter)};
constexpr ItemStep kSmallValues[] = {Number(0, 7, 0)};
// Value 7 is rebased to 6 and reads bit 1 + 6 = 7 of byte 100.
constexpr ItemStep kFlagBits[] = {BitArray(1, 7, 100, 1, 1)};
// Items 43-45: two rows of 58 bytes, the second index choosing a part of the row.
constexpr ItemStep kPairValues[] = {Index(1, 2, 0, 58), Alternative(1, 0), LastAlternative(2, 15),
                                    Number(1, 15, 0)};
// Row 2, value 15: 58 + 46 = 104, bit 14 of the two bytes there, the first byte holding bits 8-15.
constexpr ItemStep kPairBits[] = {Index(1, 2, 0, 58), BitArray(1, 15, 46, 2, 0)};
// Row 2, part 1, value 3: 58 + 54 + 2 = 114; part 2 starts at 48 instead.
constexpr ItemStep kPairTriples[] = {Index(1, 2, 0, 58), Alternative(1, 54), LastAlternative(2, 48),
                                     Number(1, 3, 0)};
// Item 54: numbers 101-120 stand for positions 1-12, 17-20 and 25-28.
constexpr ItemStep kPositionValue[] = {
    {kAlternativeStep, 101, 112, 0, 13, 0, nullptr, nullptr},
    {kAlternativeStep, 113, 116, 208, 13, 0, nullptr, nullptr},
    {kIndexStep, 117, 120, 312, 13, 0, nullptr, nullptr},
    Number(kAnyLow, kAnyHigh, 3),
};
// Items 57 and 58: the same positions and two further indexes, with no leaf.
constexpr ItemStep kPositionNoLeaf[] = {
    kPositionValue[0],
    kPositionValue[1],
    kPositionValue[2],
    Index(kAnyLow, kAnyHigh, 0, 1),
    Index(kAnyLow, kAnyHigh, 0, 1),
};

// Slots not set below stay value-initialised with defined false, which DescribeMemoryItem reports
// as no item.
constexpr MemoryItem Item(size_t base, size_t extent, std::span<const ItemStep> steps) {
  return {true, base, extent, steps};
}

constexpr size_t kCells = offsetof(SystemData, item_cells);

constexpr std::array<MemoryItem, kMemoryItemSlots> BuildTable() {
  std::array<MemoryItem, kMemoryItemSlots> table{};
  const MemoryItem status =
      Item(offsetof(SystemData, status_rows), sizeof(SystemData::status_rows), {});
  const MemoryItem entity =
      Item(offsetof(SystemData, entity_rows), sizeof(SystemData::entity_rows), {});
  const MemoryItem position =
      Item(offsetof(SystemData, position_rows), sizeof(SystemData::position_rows), {});
  const MemoryItem pairs =
      Item(kCells + offsetof(MemoryItemCells, pair_rows), sizeof(MemoryItemCells::pair_rows), {});
  auto with = [](MemoryItem item, std::span<const ItemStep> steps) {
    item.steps = steps;
    return item;
  };
  table[6] = Item(0, 0, {});  // an item without steps: never a value
  table[14] = Item(kCells + offsetof(MemoryItemCells, digit_cells),
                   sizeof(MemoryItemCells::digit_cells), kDigitCells);
  table[19] = Item(kCells + offsetof(MemoryItemCells, name_rows),
                   sizeof(MemoryItemCells::name_rows), kNameRows);
  table[27] = with(status, kStatusBit);
  table[28] = with(status, kStatusPair);
  table[29] = with(entity, kEntityFirst);
  table[34] = with(entity, kEntityUnused);
  table[35] = Item(kCells + offsetof(MemoryItemCells, small_values),
                   sizeof(MemoryItemCells::small_values), kSmallValues);
  table[37] = Item(kCells + offsetof(MemoryItemCells, flag_area),
                   sizeof(MemoryItemCells::flag_area), kFlagBits);
  table[43] = with(pairs, kPairValues);
  table[44] = with(pairs, kPairBits);
  table[45] = with(pairs, kPairTriples);
  // Value 114 misses 101-112, then matches 113-116 as 1 and adds 208 + 13 = 221; the leaf adds 3,
  // giving byte 224.
  table[54] = with(position, kPositionValue);
  // Both chains end in index steps with no leaf, so the walk finds no cell.
  table[57] = with(position, kPositionNoLeaf);
  table[58] = with(position, kPositionNoLeaf);
  table[73] = with(entity, kEntityDigits);
  return table;
}

// After an alternative is taken, the rest of its run (further alternatives and the step that
// ends the run) is passed over; returns the step after the run.
size_t AfterAlternatives(std::span<const ItemStep> steps, size_t taken) {
  // The +1 passes the index step that closes the run: taken 0 in kPositionValue stops next at 2
  // and returns 3, the Number leaf.
  size_t next = taken + 1;
  while (next < steps.size() && steps[next].kind == kAlternativeStep) ++next;
  return next + 1;
}

size_t NextStep(std::span<const ItemStep> steps, size_t taken) {
  return steps[taken].kind == kAlternativeStep ? AfterAlternatives(steps, taken) : taken + 1;
}

// The four formats of the descriptors, printed with literal formats so the types are checked.
int FormatNumber(const char* format, uint32_t value, char* out, size_t size) {
  // Each value is unsigned, so a %d descriptor prints with %u. Any other descriptor gives -1,
  // which ReadMemoryItem treats as no value.
  std::string_view f(format);
  if (f == "%1d") return std::snprintf(out, size, "%1u", value);
  if (f == "%02d") return std::snprintf(out, size, "%02u", value);
  if (f == "%03d") return std::snprintf(out, size, "%03u", value);
  if (f == "%02X") return std::snprintf(out, size, "%02X", value);
  return -1;
}

}  // namespace

constexpr std::array<MemoryItem, kMemoryItemSlots> MemoryItemTable = BuildTable();

// Keeps one current value, starting at indexes[0]. While indexes remain, a matched step adds
// offset plus size × value and takes the next index; after the last, each step uses that same
// value.
std::optional<MemoryCell> LocateMemoryItem(int item, const int* indexes, int count) {
  if (item < 0 || item >= kMemoryItemSlots || indexes == nullptr || count < 1 ||
      count > kMostMemoryIndexes) {
    return std::nullopt;
  }
  const MemoryItem& entry = MemoryItemTable[item];
  std::span<const ItemStep> steps = entry.steps;
  int current = 0;
  // 64-bit, so offset plus size × value cannot overflow for any int index.
  int64_t value = indexes[0];
  int64_t location = 0;  // from the item's base
  for (size_t i = 0; i < steps.size();) {
    const ItemStep& step = steps[i];
    bool any = step.high < step.low;
    if (!any && (value < step.low || value > step.high)) {
      // A missed alternative falls through to the next step; a missed index step, including the
      // one closing a run, ends the lookup.
      if (step.kind == kIndexStep) return std::nullopt;
      ++i;
      continue;
    }
    bool ranged = step.low < step.high;
    if (ranged) value -= step.low;
    location += step.offset;
    // kPairValues with row 2, part 2, value 4: the row adds 58, the part-1 alternative misses, the
    // closing step adds 15, then the leaf adds 3, giving byte 76.
    if (current < count - 1) {
      location += int64_t{step.size} * value;
      value = indexes[++current];
      i = NextStep(steps, i);
      continue;
    }
    // A non-leaf step after the last index still adds size × value and passes that value on.
    if (step.kind <= kAlternativeStep) {
      location += int64_t{step.size} * value;
      i = NextStep(steps, i);
      continue;
    }
    MemoryCell cell{&step, 0, step.size, 0, 0};
    if (step.kind <= kNumberLeaf) {
      if (ranged) location += int64_t{step.size} * value;
    } else if (step.kind < kFirstArrayLeaf) {
      cell.bit = step.bit_position;
      cell.bits = step.kind - (kFirstBitLeaf - 1);
    } else {
      int64_t width = step.kind - (kFirstArrayLeaf - 1);
      int64_t bit = width * value + step.bit_position;
      if (bit < 0 || bit + width > 8 * int64_t{step.size}) return std::nullopt;  // outside the cell
      cell.bit = static_cast<int>(bit);
      cell.bits = static_cast<int>(width);
    }
    // extent is the member's size, so a negative or too large index cannot give an offset outside
    // it.
    if (location < 0 || location + step.size > static_cast<int64_t>(entry.extent)) {
      return std::nullopt;
    }
    cell.offset = entry.base + static_cast<size_t>(location);
    return cell;
  }
  // The steps ran out before a leaf, as for items 6, 57 and 58.
  return std::nullopt;
}

// Returns the characters written, 0 for no value, or minus the length a number needs when the
// buffer is too small. A null buffer counts as size 0, so a number's length can be asked for
// without one.
int ReadMemoryItem(const SystemData& data, int item, const int* indexes, int count, char* buffer,
                   int size) {
  std::optional<MemoryCell> cell = LocateMemoryItem(item, indexes, count);
  if (!cell) return 0;
  if (buffer == nullptr) size = 0;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&data) + cell->offset;
  const ItemStep& leaf = *cell->leaf;

  if (leaf.kind == kTextLeaf) {
    if (size <= 0) return 0;
    if (leaf.converter != nullptr) return leaf.converter(bytes, cell->width, buffer, size);
    int n = std::min(cell->width, size);
    // Cut at the first zero only when the last byte copied is zero, so memchr surely finds one.
    if (n > 0 && bytes[n - 1] == 0) {
      n = static_cast<int>(static_cast<const uint8_t*>(std::memchr(bytes, 0, n)) - bytes);
    }
    std::memcpy(buffer, bytes, n);
    return n;
  }

  if (leaf.format == nullptr || cell->width > 4) return 0;
  if (cell->bits > 0 && cell->bit + cell->bits > 8 * cell->width) return 0;
  uint64_t value = 0;
  for (int i = 0; i < cell->width; ++i) value = value << 8 | bytes[i];
  // kStatusPair on byte 0xC7 (bit 0, 2 bits) gives 3.
  if (cell->bits > 0) value = value >> cell->bit & ((uint64_t{1} << cell->bits) - 1);
  char text[16];
  int length = FormatNumber(leaf.format, static_cast<uint32_t>(value), text, sizeof text);
  if (length <= 0) return 0;
  if (length > size) return -length;
  std::memcpy(buffer, text, length);
  return length;
}

namespace {

// Adds a step's accepted values and re-merges, joining ranges that overlap or touch: 101-112,
// 113-116 and 117-120 become 101-120.
void AddRange(std::vector<MemoryIndexRange>& ranges, const ItemStep& step) {
  MemoryIndexRange added = step.high < step.low ? MemoryIndexRange{0, kAnyIndexValue}
                                                : MemoryIndexRange{step.low, step.high};
  ranges.push_back(added);
  std::sort(ranges.begin(), ranges.end(),
            [](const MemoryIndexRange& a, const MemoryIndexRange& b) { return a.low < b.low; });
  std::vector<MemoryIndexRange> merged;
  for (const MemoryIndexRange& range : ranges) {
    if (!merged.empty() && int64_t{range.low} <= int64_t{merged.back().high} + 1) {
      merged.back().high = std::max(merged.back().high, range.high);
    } else {
      merged.push_back(range);
    }
  }
  ranges = std::move(merged);
}

bool Accepts(const std::vector<MemoryIndexRange>& ranges, int value) {
  return std::any_of(ranges.begin(), ranges.end(), [value](const MemoryIndexRange& range) {
    return range.low <= value && value <= range.high;
  });
}

// An index that accepts any value reaches past the item's cells from some value on: the walk
// itself finds the last value that still lands on a cell (the others held at their lowest).
void BoundByCells(int item, MemoryItemShape& shape, size_t position) {
  int probe[kMostMemoryIndexes] = {};
  int count = static_cast<int>(shape.indexes.size());
  for (int k = 0; k < count; ++k) probe[k] = shape.indexes[k].front().low;
  auto lands = [&](int value) {
    probe[position] = value;
    return LocateMemoryItem(item, probe, count).has_value();
  };
  MemoryIndexRange& range = shape.indexes[position].front();
  // Nothing to cap when the lowest value already misses or the highest still lands.
  if (!lands(range.low) || lands(range.high)) return;
  int64_t good = range.low;
  int64_t bad = range.high;  // the walk's locations only grow with an index value
  // lands(good) holds and lands(bad) fails throughout; were the cells of kDigitCells 80 bytes, the
  // search would settle on 9.
  while (bad - good > 1) {
    int64_t middle = good + (bad - good) / 2;
    (lands(static_cast<int>(middle)) ? good : bad) = middle;
  }
  range.high = static_cast<int>(good);
}

}  // namespace

// One entry per index value a reader passes, each a list of sorted, disjoint ranges: kPairValues
// gives 1-2, 1-2 and 1-15, while kPositionNoLeaf gives three indexes and no cell.
std::optional<MemoryItemShape> DescribeMemoryItem(int item) {
  if (item < 0 || item >= kMemoryItemSlots || !MemoryItemTable[item].defined) return std::nullopt;
  std::span<const ItemStep> steps = MemoryItemTable[item].steps;
  MemoryItemShape shape{{}, false};
  for (size_t i = 0; i < steps.size();) {
    if (steps[i].kind <= kAlternativeStep) {
      // A run of alternatives and the index step that ends it take one index value together.
      std::vector<MemoryIndexRange> ranges;
      size_t end = i;
      while (end + 1 < steps.size() && steps[end].kind == kAlternativeStep) ++end;
      for (size_t k = i; k <= end; ++k) AddRange(ranges, steps[k]);
      shape.indexes.push_back(std::move(ranges));
      i = end + 1;
      continue;
    }
    shape.has_cell = true;
    // A leaf that accepts any value after index steps reads the cell they reached: it takes no
    // index value of its own.
    bool any = steps[i].high < steps[i].low;
    if (!any || shape.indexes.empty()) {
      std::vector<MemoryIndexRange> ranges;
      AddRange(ranges, steps[i]);
      shape.indexes.push_back(std::move(ranges));
    }
    break;
  }
  // An item that needs more index values than a reader may pass can never be read.
  if (shape.indexes.size() > static_cast<size_t>(kMostMemoryIndexes)) shape.has_cell = false;
  // Capping runs only when the item has a cell, and only for an index of one range. Past
  // kMostMemoryIndexes, the probe array of BoundByCells could not hold the indexes.
  if (shape.has_cell) {
    for (size_t k = 0; k < shape.indexes.size(); ++k) {
      if (shape.indexes[k].size() == 1) BoundByCells(item, shape, k);
    }
  }
  return shape;
}

// Only when the read yields nothing does it rebuild the shape. It then names the first reason in
// order: no item, no cell, wrong count, the position of an index outside its ranges, a combination
// the walk cannot place, or a cell that read as nothing.
MemoryItemVerdict ExplainMemoryItem(const SystemData& data, int item, const int* indexes,
                                    int count) {
  char text[64];
  if (ReadMemoryItem(data, item, indexes, count, text, sizeof text) != 0) {
    return {MemoryItemMiss::kNone, 0};
  }
  std::optional<MemoryItemShape> shape = DescribeMemoryItem(item);
  if (!shape) return {MemoryItemMiss::kNoSuchItem, 0};
  if (!shape->has_cell) return {MemoryItemMiss::kNoCell, 0};
  if (indexes == nullptr || count != static_cast<int>(shape->indexes.size())) {
    return {MemoryItemMiss::kIndexCount, 0};
  }
  for (int k = 0; k < count; ++k) {
    if (!Accepts(shape->indexes[k], indexes[k])) return {MemoryItemMiss::kIndexOutside, k};
  }
  if (!LocateMemoryItem(item, indexes, count)) return {MemoryItemMiss::kNoCell, 0};
  return {MemoryItemMiss::kCellWithoutValue, 0};
}

// Writes two characters per byte, high nibble first, and may stop mid-byte when the buffer fills.
// Nibbles 0-9 give digits, 10 gives '0' and 11-15 give 'B'-'F', so 0xA1 gives "01".
int DigitTextConverter(const uint8_t* cell, int width, char* buffer, int size) {
  int written = 0;
  for (int i = 0; i < width && written < size; ++i) {
    for (int nibble : {cell[i] >> 4, cell[i] & 0x0F}) {
      if (written == size) break;
      buffer[written++] = nibble <= 9    ? static_cast<char>('0' + nibble)
                          : nibble == 10 ? '0'
                                         : static_cast<char>('B' + (nibble - 11));
    }
  }
  return written;
}

// Copies CP932 text up to width or the first zero byte. A lead byte with a nonzero follower is
// copied as a pair; a lead byte in the last place, or before a zero, is copied alone.
int NameTextConverter(const uint8_t* cell, int width, char* buffer, int size) {
  int written = 0;
  for (int i = 0; i < width && written < size && cell[i] != 0;) {
    uint8_t first = cell[i];
    uint8_t second = i + 1 < width ? cell[i + 1] : 0;
    if (first == 0x80 && second == 0xF0) {
      first = 0x81;
      second = 0xCE;
    } else if (!IsCp932LeadByte(first) || second == 0) {
      buffer[written++] = static_cast<char>(first);
      ++i;
      continue;
    }
    // A double-byte character is written whole or not at all.
    if (written + 2 > size) break;
    buffer[written++] = static_cast<char>(first);
    buffer[written++] = static_cast<char>(second);
    i += 2;
  }
  return written;
}

}  // namespace z7
