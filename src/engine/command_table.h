// The command attribute table: one 13-byte record for every programming command number, laid out
// in 30 blocks each closed by a terminator, then the sentinel that every unknown number falls to.
// The table is read-only data compiled from data/commands.txt; lookups are pure functions.
#pragma once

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

// The CommandIndex of the number at the start of a display line (positions 0-3).
uint16_t LookupCommand(const char* display);

}  // namespace z7
