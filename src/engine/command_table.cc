#include "engine/command_table.h"

#include "platform/text.h"

namespace z7 {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The CommandIndex of every command number, four-digit numbers first and three-digit ones after
// them, made from the block map when compiled: a lookup is one load instead of a walk over the
// blocks (the capture of a data-set file looks up every key it replays).
constexpr int kFourDigitNumbers = 10000;
constexpr int kNumberSlots = kFourDigitNumbers + 1000;

struct NumberIndex {
  uint16_t of[kNumberSlots];
};

constexpr NumberIndex MakeNumberIndex() {
  NumberIndex index{};
  bool decided[kNumberSlots] = {};
  for (uint16_t& slot : index.of) slot = kSentinelIndex;
  // The first block whose numbers hold a number decides it, as a walk in block order would.
  for (const CommandBlock& block : kCommandBlockMap) {
    int base = block.digits == kLongNumberDigits ? 0 : kFourDigitNumbers;
    for (int offset = 0; offset < block.width; ++offset) {
      int slot = base + block.first_number + offset;
      if (slot >= kNumberSlots || decided[slot]) continue;
      decided[slot] = true;
      index.of[slot] =
          offset < block.records ? static_cast<uint16_t>(block.start + offset) : kSentinelIndex;
    }
  }
  return index;
}

constexpr NumberIndex kNumberIndex = MakeNumberIndex();

}  // namespace

uint16_t LookupCommandNumber(std::string_view digits) {
  if (digits.empty()) return kSentinelIndex;
  for (char c : digits) {
    if (!IsDigit(c)) return kSentinelIndex;
  }
  // The first digit alone decides the length: 0 and 9 begin four-digit numbers, 1-8 three-digit.
  const int length = static_cast<int>(digits.size());
  if (length != NumberDigits(digits[0])) return kSentinelIndex;
  const int number = static_cast<int>(DecimalValue(digits));
  int slot = length == kLongNumberDigits ? number : kFourDigitNumbers + number;
  return kNumberIndex.of[slot];
}

uint16_t LookupCommand(const char* display) {
  // Each position is checked before the next is read, so a line shorter than the number is never
  // overrun. Every key of a command looks its number up again: the value is summed here as the
  // digits are checked, with no second pass over them.
  int number = 0;
  for (int i = 0; i < kShortNumberDigits; ++i) {
    if (!IsDigit(display[i])) return kSentinelIndex;
    number = number * 10 + (display[i] - '0');
  }
  if (!IsLongNumber(display[0])) return kNumberIndex.of[kFourDigitNumbers + number];
  if (!IsDigit(display[kShortNumberDigits])) return kSentinelIndex;
  return kNumberIndex.of[number * 10 + (display[kShortNumberDigits] - '0')];
}

}  // namespace z7
