// Status displays of the main unit: the show-only groups of the 02xx block. Their values are
// plain bytes that only the data-set reader writes (directly, into the store below); a store typed
// on a display is accepted and changes nothing, except "0216", which refuses every store.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/limits.h"

namespace z7 {

struct HandlerTables;
struct SystemData;

// Storage of the displays inside SystemData. All zero is the cleared state. Each value is shown
// in a fixed width, which the data-set files capture:
//   0200           text_0200[slot]: 20 characters (a byte below 0x20 shows as a blank);
//                  slot 0 = address 00, slot 1 = address 14
//   0201 0212 0217 value_0201...[slot]: one byte, three digits 000-255; slots as 0200
//   0203 0218      value_0203, value_0218: three digits; the commands have no address
//   0206 0208      value_0206/value_0208[extension index 1-228]: three digits; addressed by an
//                  extension number (the field of 0206 takes one to four digits, but only the
//                  three-digit extension numbers name a value)
//   0207           value_0207[slot]: three digits (slot 0 = address 14, slot 1 = address 70)
//   0209 0210 0211 0221  value_0209...[number 01-15]: three digits
//   0215           SystemData::status_rows[number 01-15][16], the status byte: two digits,
//                  bit 6 then bits 0-1
//   0216           record_0216[address 1-8]: 5 bytes, shown "VVV,A,BB,C": V in bytes 0-1
//                  (high byte first), A, B and C in bytes 2, 3 and 4
struct StatusStore {
  uint8_t text_0200[2][20];
  uint8_t value_0201[2];
  uint8_t value_0212[2];
  uint8_t value_0217[2];
  uint8_t value_0203;
  uint8_t value_0218;
  uint8_t value_0206[kExtensionIndexes + 1];
  uint8_t value_0208[kExtensionIndexes + 1];
  uint8_t value_0207[2];
  uint8_t value_0209[16];
  uint8_t value_0210[16];
  uint8_t value_0211[16];
  uint8_t value_0221[16];
  uint8_t record_0216[9][5];
};

// Where a status display keeps the value it shows, for the data-set reader, which writes these
// values directly: the cell of the slot that the typed address names (as typed on the display:
// "14", "101", "" for no address) and the form its show gives the value. Nothing for a command
// that is no status display or an address it does not have.
enum class StatusFormat : uint8_t {
  kThreeDigits,  // one byte, shown 000-255
  kText,         // 20 bytes as characters
  kStatusBits,   // bit 6 then bits 0-1 of one byte, shown as two digits
  kRecord0216,   // 5 bytes shown "VVV,A,BB,C", V high byte first
};
inline constexpr int kStatusTextWidth = 20;

// The status byte of kStatusBits: the first digit shown is bit 6 (0-1), the second bits 0-1
// (0-3); the other bits are the main unit's own and are kept when the digits are stored.
inline constexpr int kStatusFirstDigitBit = 6;
inline constexpr uint8_t kStatusDigitBits = 1 << kStatusFirstDigitBit | 0x03;
constexpr int StatusFirstDigit(uint8_t byte) { return byte >> kStatusFirstDigitBit & 1; }
constexpr int StatusSecondDigit(uint8_t byte) { return byte & 0x03; }
// `byte` with its two digits replaced; the caller has checked first 0-1 and second 0-3.
constexpr uint8_t WithStatusDigits(uint8_t byte, int first, int second) {
  return static_cast<uint8_t>((byte & ~kStatusDigitBits) | first << kStatusFirstDigitBit | second);
}

struct StatusCell {
  uint8_t* bytes;
  StatusFormat format;
};
std::optional<StatusCell> StatusCellOf(SystemData& data, uint16_t command_index,
                                       std::string_view address);

void RegisterStatusDisplayGroups(HandlerTables& tables);

}  // namespace z7
