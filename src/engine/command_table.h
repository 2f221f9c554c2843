// The command attribute table: one 13-byte record for every programming command number, laid out
// in 30 blocks each closed by a terminator, then the sentinel that every unknown number falls to.
// The table is read-only data compiled from data/commands.txt; lookups are pure functions.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "command_blocks.h"

namespace z7 {

// Values of CommandAttributes::kind that commands bear.
enum CommandKind : uint8_t {
  kKindNormal = 0,
  kKindClear = 1,           // "0007": clear or reset with a Y/N answer
  kKindMemoryRead = 3,      // "0023"
  kKindMemoryWrite = 4,     // "0024"
  kKindHexData = 7,         // "9520": data may hold the letters A-F
  kKindStoreAtOnce = 8,     // no command: entry is complete at the number, Hash stores
  kKindDataConfirm = 15,    // "9361"
  kKindRangeConfirm = 16,   // "169"
  kKindFieldsConfirm = 17,  // "0034"
  kKindYesNo = 31,          // "9327"
};

struct CommandAttributes {
  uint8_t kind;
  uint8_t field_counts;  // high nibble: address fields A; low nibble: data fields D
  // Per field, address fields first: high nibble fewest digits, low nibble most (0 for
  // kMostFieldDigits).
  uint8_t field_digits[kCommandFields];
  uint8_t return_field;   // field entry returns to after a store or show; 0 = command ends
  uint8_t group;          // CommandGroup that owns the command
  uint8_t parameters[3];  // handed unchanged to the group's handlers

  int AddressFields() const { return field_counts >> 4; }
  int DataFields() const { return field_counts & 0x0F; }
  int Fields() const { return AddressFields() + DataFields(); }
  // field: 1-based, 1 = first field after the command number.
  int FewestDigits(int field) const { return field_digits[field - 1] >> 4; }
  int MostDigits(int field) const {
    int most = field_digits[field - 1] & 0x0F;
    return most == 0 ? kMostFieldDigits : most;
  }
};
static_assert(sizeof(CommandAttributes) == 13);

// A command number has three digits, or four when its first digit is 0 or 9.
inline constexpr int kShortNumberDigits = 3;
inline constexpr int kLongNumberDigits = 4;
inline bool IsLongNumber(char first_digit) { return first_digit == '0' || first_digit == '9'; }
inline int NumberDigits(char first_digit) {
  return IsLongNumber(first_digit) ? kLongNumberDigits : kShortNumberDigits;
}

// kCommandRecords records followed by the sentinel (CommandIndex kCommandRecords).
extern const CommandAttributes kCommandAttributeTable[kCommandRecords + 1];
inline constexpr uint16_t kSentinelIndex = kCommandRecords;

// CommandIndex of a command number written as its digits ("0002", "169", "9601"). Numbers the
// table has no record for, and text that is not a command number, give kSentinelIndex.
uint16_t LookupCommandNumber(std::string_view digits);

// The CommandIndex of every command number, made from the block map when compiled: four-digit
// numbers 0000-9999 at their value, three-digit numbers after them (kCommandIndexOfNumber[
// kFourDigitNumbers + number]); a number without a record holds kSentinelIndex.
inline constexpr int kFourDigitNumbers = 10000;
inline constexpr int kNumberSlots = kFourDigitNumbers + 1000;
extern const std::array<uint16_t, kNumberSlots> kCommandIndexOfNumber;

// The CommandIndex of the number at the start of a display line (positions 0-3). Each position
// is checked before the next is read, so a line shorter than the number is never overrun. Every
// key of a command looks its number up again, so this is inline: the digits are summed as they
// are checked, with no second pass over them.
inline uint16_t LookupCommand(const char* display) {
  auto digit = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) - '0'); };
  unsigned number = 0;
  for (int i = 0; i < kShortNumberDigits; ++i) {
    if (digit(display[i]) > 9) return kSentinelIndex;
    number = number * 10 + digit(display[i]);
  }
  if (!IsLongNumber(display[0])) return kCommandIndexOfNumber[kFourDigitNumbers + number];
  if (digit(display[kShortNumberDigits]) > 9) return kSentinelIndex;
  return kCommandIndexOfNumber[number * 10 + digit(display[kShortNumberDigits])];
}

}  // namespace z7
