// Status displays of the main unit (show-only groups), the commands confirmed before they store
// (groups 210, 211, 217, 232) and the per-entity rows of commands 601 and 619 (groups 189, 191).
// The handlers follow the group handler contract: a refused entry returns 1 and changes nothing.
#pragma once

#include <cstdint>

#include "engine/limits.h"

namespace z7 {

struct SystemData;
struct HandlerTables;

// Storage of these groups inside SystemData. All zero is the cleared state. The status displays
// keep plain values that only the data-set reader writes (directly, here); each is shown in a
// fixed width, which the data-set files capture:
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
// 601 and 619 keep their values in SystemData::entity_rows, row a for entity 01-15:
//   601  byte 0 low nibble: the first value 1-12 (the high nibble is left alone); byte 1 and
//        byte 176: the second and third values 1-14, 0 where the field was left empty
//   619  bytes 2 + 12(b - 1) .. 13 + 12(b - 1): the slot of second field b (1-14), packed
//        digits; third field 1 keeps its 1-12 digits in bytes 0-5 of the slot, 2 in bytes 6-11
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

  uint8_t digit_9361;                           // 0-3
  uint8_t line_values_169[kOutsideLines + 1];   // outside line 1-48: 0-3
  uint16_t values_0034[kExtensionIndexes + 1];  // extension index 1-228: 000-999
  uint8_t flags_0034[kExtensionIndexes + 1];    // extension index 1-228: 0-3
  uint8_t confirmed_9327;                       // 1 once "9327" has been confirmed
};

void RegisterStatusGroups(HandlerTables& tables);
// Factory defaults of these groups, written by SystemInitialise into the cleared image.
void InitialiseStatusGroups(SystemData& data);

}  // namespace z7
