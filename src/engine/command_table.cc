#include "engine/command_table.h"

#include <array>

namespace z7 {
namespace {

// Where each block starts in the table and how many records it holds before its terminator.
struct BlockLayout {
  std::array<uint16_t, kCommandBlocks> start;
  std::array<uint16_t, kCommandBlocks> count;
};

// Counted once from the table itself, so the data file stays the one source of the block sizes.
// The function-local static makes the first call thread-safe.
const BlockLayout& Blocks() {
  static const BlockLayout layout = [] {
    BlockLayout result{};
    int index = 0;
    for (int block = 0; block < kCommandBlocks; ++block) {
      result.start[block] = static_cast<uint16_t>(index);
      while (index < kCommandRecords && kCommandAttributeTable[index].kind != kTerminatorMark) {
        ++index;
      }
      result.count[block] = static_cast<uint16_t>(index - result.start[block]);
      ++index;  // past the terminator
    }
    return result;
  }();
  return layout;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

uint16_t RecordAt(int block, int offset) {
  const BlockLayout& blocks = Blocks();
  if (block < 0 || offset >= blocks.count[block]) return kSentinelIndex;
  return static_cast<uint16_t>(blocks.start[block] + offset);
}

// The block of a four-digit number beginning with 9, by its second digit and last two digits;
// sets offset within the block. -1 when no block holds such numbers.
int BlockOfNineNumber(int second, int last_two, int& offset) {
  offset = last_two;
  switch (second) {
    case 1:
      return 18;
    case 2:
      offset = last_two % 20;
      return 19 + last_two / 20;
    case 3:
      return 24;
    case 4:
      if (last_two < 80) return 25;
      offset = last_two % 10;
      return last_two < 90 ? 26 : 27;
    case 5:
      return last_two < 50 ? 28 : -1;
    case 6:
      return 29;
    default:
      return -1;
  }
}

}  // namespace

uint16_t LookupCommandNumber(std::string_view digits) {
  for (char c : digits) {
    if (!IsDigit(c)) return kSentinelIndex;
  }
  auto digit = [&](size_t i) { return digits[i] - '0'; };
  if (digits.size() == 3) {
    const int leading = digit(0);
    if (leading < 1 || leading > 8) return kSentinelIndex;
    return RecordAt(9 + leading, digit(1) * 10 + digit(2));
  }
  if (digits.size() == 4) {
    const int last_two = digit(2) * 10 + digit(3);
    if (digit(0) == 0) return RecordAt(digit(1), last_two);
    if (digit(0) == 9) {
      int offset = 0;
      const int block = BlockOfNineNumber(digit(1), last_two, offset);
      return RecordAt(block, offset);
    }
  }
  return kSentinelIndex;
}

uint16_t LookupCommand(const char* display) {
  // The first digit alone decides the length, as it does while the number is typed. Each position
  // is checked before the next is read, so a line shorter than the number is never overrun.
  const size_t length = NumberDigits(display[0]);
  for (size_t i = 0; i < length; ++i) {
    if (!IsDigit(display[i])) return kSentinelIndex;
  }
  return LookupCommandNumber(std::string_view(display, length));
}

}  // namespace z7
