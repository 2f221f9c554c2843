/*
 * Stores system-wide option bits and small numeric settings, each reached by a selector and an
 * index taken from the command's parameter bytes. OptionByte turns a selector and index into one
 * byte of OptionStore or display_language. SetBit writes the typed digit into that byte's mask
 * bits, with special rules for a few selectors, and ShowBit prints it. Small values are bit fields
 * of small_values placed by kSmallValueSelectors; SmallValueFieldOf finds them, and FieldValue and
 * StoreFieldValue read and write them. InitialiseOptionGroups zeroes the store, then applies each
 * field's lowest digit, the default bits and the default small values, in that order.
 */
#include "engine/group_options.h"

#include <cstddef>

#include "engine/command_table.h"
#include "engine/display.h"
#include "engine/group_handlers.h"
#include "engine/system_data.h"
#include "small_value_selectors.h"

namespace z7 {
namespace {

// Bit-setting selectors with a rule of their own.
constexpr uint8_t kFollowUpSelector = 11;    // raises kFollowUpOptionTable with every store
constexpr uint8_t kChangeTableSelector = 9;  // 9 and 22 mark the image changed after a store
constexpr uint8_t kChangeSelector = 22;
constexpr uint8_t kRequestSelector = 26;  // a request flag: set only, never shown
constexpr uint8_t kCopySelector = 68;     // with kCopyMask also keeps the digit in copied_digit
constexpr uint8_t kCopyMask = 0x40;
constexpr uint8_t kMustChangeSelector = 78;  // refuses the digit that bit 0 already holds
constexpr uint8_t kStatusSelector = 82;      // shows "-" and the status digit after the bit

// Selectors that name the byte of another selector (the first of their set).
struct SharedSelector {
  uint8_t selector;
  uint8_t owner;
};
// Each pair sends a selector to the singles entry of its owner; for example, selector 30 reads and
// writes singles[28].
constexpr SharedSelector kSharedSelectors[] = {
    {30, 28}, {69, 32}, {44, 41}, {73, 41}, {83, 48}, {64, 63},
    {65, 63}, {71, 70}, {72, 70}, {77, 76}, {75, 74},
};

// An index at or past the table's size gives nullptr, for example index 8 of the eight-byte
// table_2.
template <size_t kSize>
uint8_t* TableByte(uint8_t (&table)[kSize], uint8_t index) {
  return index < kSize ? &table[index] : nullptr;
}

// Small values: the selectors of data/small_values.txt (kSmallValueSelectors). Fields of
// different selectors may share a byte but never a bit (checked below at compile time).
constexpr bool SmallValueSelectorsFit() {
  // One flag per bit of small_values, set as each field claims it.
  bool used[sizeof(OptionStore::small_values)][8] = {};
  for (const SmallValueSelector& row : kSmallValueSelectors) {
    // A field must fit in one byte, its highest digit must fit its width (width 2 allows up to 3),
    // and its range must not be inverted.
    if (row.shift + row.width > 8 || row.highest >= (1 << row.width) || row.lowest > row.highest) {
      return false;
    }
    // All count bytes of a field must lie inside small_values.
    if (row.first_byte + row.count > sizeof(OptionStore::small_values)) return false;
    for (int byte = row.first_byte; byte < row.first_byte + row.count; ++byte) {
      for (int bit = row.shift; bit < row.shift + row.width; ++bit) {
        if (used[byte][bit]) return false;
        used[byte][bit] = true;
      }
    }
  }
  return true;
}
static_assert(SmallValueSelectorsFit(), "small-value fields must fit their bytes and not overlap");

// For example, byte 0xB4 with shift 2 and width 3: 0xB4 >> 2 is 45, and 45 & 7 gives 5.
uint8_t FieldValue(const SmallValueField& field) {
  return (*field.byte >> field.shift) & ((1 << field.width) - 1);
}

void StoreFieldValue(const SmallValueField& field, uint8_t value) {
  // Width 3 and shift 2 give mask 0x1C; only those bits change, and value bits beyond the width
  // are dropped.
  const uint8_t mask = ((1 << field.width) - 1) << field.shift;
  *field.byte = (*field.byte & ~mask) | ((value << field.shift) & mask);
}

// Reads the single digit typed at column 4 + field_offset; callers refuse kRead8Failure.
uint8_t ReadDigit(const SystemData& data, const TerminalRecord& terminal, int lowest, int highest) {
  return ReadNumber8(terminal, 4 + data.field_offset, 1, lowest, highest);
}

uint8_t SetBit(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command) {
  // The parameters give the selector, the index and the bit mask.
  const uint8_t selector = command.parameters[0], mask = command.parameters[2];
  uint8_t* byte = OptionByte(data, selector, command.parameters[1]);
  const uint8_t digit = ReadDigit(data, terminal, 0, 1);
  // An unknown byte or a failed read is refused.
  if (byte == nullptr || digit == kRead8Failure) return 1;
  switch (selector) {
    case kRequestSelector:
      // The request byte takes only digit 1 and is set whole to 0xFF, whatever the mask.
      if (digit != 1) return 1;
      *byte = 0xFF;
      return 0;
    case kMustChangeSelector:
      // Compared with bit 0, not with the mask bit, so storing the digit bit 0 already holds is
      // refused.
      if (digit == (*byte & 1)) return 1;
      break;
    case kFollowUpSelector:
      // Records the follow-up code, then stores as usual.
      data.input.follow_up_code = kFollowUpOptionTable;
      break;
  }
  *byte = digit != 0 ? *byte | mask : *byte & ~mask;
  if (selector == kChangeTableSelector || selector == kChangeSelector) {
    data.options.change_flag = 0xFF;
  }
  if (selector == kCopySelector && mask == kCopyMask) data.options.copied_digit = digit;
  return 0;
}

uint8_t ShowBit(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command) {
  const uint8_t selector = command.parameters[0];
  const uint8_t* byte = OptionByte(data, selector, command.parameters[1]);
  if (byte == nullptr || selector == kRequestSelector) return 1;
  // Any set mask bit shows '1'.
  PutChar(terminal, (*byte & command.parameters[2]) != 0 ? '1' : '0');
  if (selector == kStatusSelector) {
    PutChar(terminal, '-');
    // status % 10 keeps the shown value to one digit.
    PutChar(terminal, static_cast<char>('0' + data.options.status % 10));
  }
  return 0;
}

uint8_t SetSmallValue(SystemData& data, TerminalRecord& terminal,
                      const CommandAttributes& command) {
  const SmallValueField field =
      SmallValueFieldOf(data, command.parameters[0], command.parameters[1]);
  // An unknown selector or an index past its count is refused.
  if (field.byte == nullptr) return 1;
  const uint8_t value = ReadDigit(data, terminal, field.lowest, field.highest);
  if (value == kRead8Failure) return 1;
  // Lowering this setting puts every port's field back to 2, which the lower setting allows.
  if (command.parameters[0] == kSelectorPortRewrite && value < FieldValue(field)) {
    for (int position = 1; position <= kPositions; ++position) {
      uint8_t& port_byte = PortRow(data, position)[kPortLoweredByte];
      port_byte = (port_byte & 0xF0) | 2;
    }
  }
  StoreFieldValue(field, value);
  // Returns 2 when the field does not read back the digit just stored.
  return FieldValue(field) == value ? 0 : 2;
}

uint8_t ShowSmallValue(SystemData& data, TerminalRecord& terminal,
                       const CommandAttributes& command) {
  const SmallValueField field =
      SmallValueFieldOf(data, command.parameters[0], command.parameters[1]);
  if (field.byte == nullptr) return 1;
  WriteNumber16(terminal, FieldValue(field), 1, 16);
  return 0;
}

// Factory defaults, by command number so that they follow the commands' parameters.
constexpr const char* kBitsSetAtStart[] = {
    "0002", "0605", "124", "131", "137", "138", "143", "182",  "253",  "258",
    "259",  "344",  "346", "347", "375", "377", "416", "509",  "510",  "612",
    "637",  "677",  "720", "812", "817", "843", "849", "9365", "9503",
};
// A command number and the small value its field starts with.
struct SmallValueDefault {
  const char* command;
  uint8_t value;
};
constexpr SmallValueDefault kSmallValueDefaults[] = {
    {"0700", 0}, {"0703", 1}, {"132", 1},  {"317", 1},  {"348", 1}, {"373", 3},
    {"412", 0},  {"521", 2},  {"522", 2},  {"621", 0},  {"816", 0}, {"846", 3},
    {"851", 3},  {"9112", 0}, {"9206", 2}, {"9610", 0},
};

// Looks up the attributes row of a command number.
const CommandAttributes& AttributesOf(const char* number) {
  return kCommandAttributeTable[LookupCommandNumber(number)];
}

}  // namespace

uint8_t* OptionByte(SystemData& data, uint8_t selector, uint8_t index) {
  OptionStore& options = data.options;
  switch (selector) {
    // Table selectors use the index into their own table.
    case 1:
      return TableByte(options.table_1, index);
    case 2:
      return TableByte(options.table_2, index);
    case 6:
      return TableByte(options.table_6, index);
    case 7:
      // For example, index 7 is table_7_singles[2], and index 10 or more gives nullptr.
      return index < 5 ? TableByte(options.table_7, index)
                       : TableByte(options.table_7_singles, index - 5);
    case 9:
      return TableByte(options.table_9, index);
    case 10:
      return TableByte(options.table_10, index);
    case 11:
      return TableByte(options.table_11, index);
  }
  // Every other selector has one byte, so only index 0 names it.
  if (index != 0) return nullptr;
  if (selector == kDisplayLanguageSelector) return &data.display_language;
  for (const SharedSelector& shared : kSharedSelectors) {
    // A sharing selector is redirected to its owner's entry.
    if (shared.selector == selector) return &options.singles[shared.owner];
  }
  return &options.singles[selector];
}

SmallValueField SmallValueFieldOf(SystemData& data, uint8_t selector, uint8_t index) {
  // The first row with the selector decides, and an index past its count ends the search with
  // nullptr. For example, first_byte 10 and index 2 give small_values[12].
  for (const SmallValueSelector& row : kSmallValueSelectors) {
    if (row.selector != selector) continue;
    if (index >= row.count) break;
    return {&data.options.small_values[row.first_byte + index], row.shift, row.width, row.lowest,
            row.highest};
  }
  return {nullptr, 0, 0, 0, 0};
}

void RegisterOptionGroups(HandlerTables& tables) {
  tables.set[kGroupOptionBits] = SetBit;
  tables.show[kGroupOptionBits] = ShowBit;
  // Every small-value group shares the same pair of handlers; the selector in the parameters tells
  // them apart.
  for (uint8_t group : kGroupsSmallValues) {
    tables.set[group] = SetSmallValue;
    tables.show[group] = ShowSmallValue;
  }
}

void InitialiseOptionGroups(SystemData& data) {
  // Value-initialisation zeroes every table, single byte and field.
  data.options = OptionStore{};
  // A small value that cannot be 0 starts at its lowest digit, so that what a show reports can
  // always be stored again.
  for (const SmallValueSelector& row : kSmallValueSelectors) {
    for (uint8_t index = 0; index < row.count; ++index) {
      StoreFieldValue(SmallValueFieldOf(data, row.selector, index), row.lowest);
    }
  }
  // A default bit is ORed in with the command's mask; a command whose selector and index name no
  // byte is skipped.
  for (const char* number : kBitsSetAtStart) {
    const CommandAttributes& command = AttributesOf(number);
    uint8_t* byte = OptionByte(data, command.parameters[0], command.parameters[1]);
    if (byte != nullptr) *byte |= command.parameters[2];
  }
  // Defaults come after the lowest-digit pass, so they override it; a command that names no field
  // is skipped.
  for (const SmallValueDefault& setting : kSmallValueDefaults) {
    const CommandAttributes& command = AttributesOf(setting.command);
    const SmallValueField field =
        SmallValueFieldOf(data, command.parameters[0], command.parameters[1]);
    if (field.byte != nullptr) StoreFieldValue(field, setting.value);
  }
}

}  // namespace z7
