#include "engine/command_table.h"

#include "platform/text.h"

namespace z7 {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
  for (const CommandBlock& block : kCommandBlockMap) {
    if (block.digits != length || number < block.first_number ||
        number >= block.first_number + block.width) {
      continue;
    }
    const int offset = number - block.first_number;
    return offset < block.records ? static_cast<uint16_t>(block.start + offset) : kSentinelIndex;
  }
  return kSentinelIndex;
}

uint16_t LookupCommand(const char* display) {
  // Each position is checked before the next is read, so a line shorter than the number is never
  // overrun.
  const size_t length = NumberDigits(display[0]);
  for (size_t i = 0; i < length; ++i) {
    if (!IsDigit(display[i])) return kSentinelIndex;
  }
  return LookupCommandNumber(std::string_view(display, length));
}

}  // namespace z7
