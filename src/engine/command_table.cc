#include "engine/command_table.h"

#include "platform/text.h"

namespace z7 {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first block whose numbers hold a number decides it, as a walk in block order would.
constexpr std::array<uint16_t, kNumberSlots> MakeNumberIndex() {
  std::array<uint16_t, kNumberSlots> index{};
  bool decided[kNumberSlots] = {};
  for (uint16_t& slot : index) slot = kSentinelIndex;
  for (const CommandBlock& block : kCommandBlockMap) {
    int base = block.digits == kLongNumberDigits ? 0 : kFourDigitNumbers;
    for (int offset = 0; offset < block.width; ++offset) {
      int slot = base + block.first_number + offset;
      if (slot >= kNumberSlots || decided[slot]) continue;
      decided[slot] = true;
      index[slot] =
          offset < block.records ? static_cast<uint16_t>(block.start + offset) : kSentinelIndex;
    }
  }
  return index;
}

}  // namespace

constexpr std::array<uint16_t, kNumberSlots> kCommandIndexOfNumber = MakeNumberIndex();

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
  return kCommandIndexOfNumber[slot];
}

}  // namespace z7
