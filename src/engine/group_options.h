// Bit settings (group 0) and small values (groups 4, 8, 10, 16, 17): the system-wide settings that
// a command reaches through a location selector (byte 10 of its attributes) and an index (byte 11).
// Set handlers validate the one typed digit and change only the byte that the selector names;
// show handlers write the stored value. Defaults are applied by InitialiseOptionGroups.
#pragma once

#include <cstdint>

namespace z7 {

struct SystemData;
struct HandlerTables;

// Storage of these groups inside SystemData; all zero is the cleared state.
struct OptionStore {
  // Bit-setting selectors that index a table with byte 11.
  uint8_t table_1[32];
  uint8_t table_2[8];
  uint8_t table_6[20];
  uint8_t table_7[5];          // selector 7, indexes 0-4
  uint8_t table_7_singles[5];  // selector 7, indexes 5-9: five bytes of their own
  uint8_t table_9[17];
  uint8_t table_10[6];
  uint8_t table_11[20];
  // One byte for every other selector, by selector; selectors that share a byte all use the entry
  // of the first selector of their set (see OptionByte). The entries of the table selectors and of
  // kDisplayLanguageSelector stay unused.
  uint8_t singles[256];
  uint8_t change_flag;   // 0xFF after a store through selector 9 or 22
  uint8_t copied_digit;  // the digit last stored through selector 68 with mask 0x40
  uint8_t status;        // shown as one decimal digit after the bit of selector 82; no command
                         // changes it
  // Bit fields of the small values, placed by the selector table of group_options.cc.
  uint8_t small_values[52];
};

// The selector that reaches SystemData::display_language (bit 7: Latin display words).
inline constexpr uint8_t kDisplayLanguageSelector = 40;
// The PortTable byte whose low nibble selector 21 of the small values rewrites to 2 in every row
// when its value is lowered.
inline constexpr int kPortLoweredByte = 20;

// The byte that a bit setting's selector and index name, or nullptr when the index lies outside
// the selector's table.
uint8_t* OptionByte(SystemData& data, uint8_t selector, uint8_t index);

// Where a small value lives: bits shift..shift+width-1 of one small_values byte, and the digits
// that the setting accepts.
struct SmallValueField {
  uint8_t* byte;
  uint8_t shift;
  uint8_t width;
  uint8_t lowest;
  uint8_t highest;
};
// The field of a small-value selector and index; byte is nullptr for an unknown selector or an
// index beyond the selector's count.
SmallValueField SmallValueFieldOf(SystemData& data, uint8_t selector, uint8_t index);

void RegisterOptionGroups(HandlerTables& tables);
// Factory defaults of these groups, written by SystemInitialise into the cleared image.
void InitialiseOptionGroups(SystemData& data);

}  // namespace z7
