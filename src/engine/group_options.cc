#include "engine/group_options.h"

#include <cstddef>

#include "engine/command_table.h"
#include "engine/display.h"
#include "engine/group_handlers.h"
#include "engine/system_data.h"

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
constexpr SharedSelector kSharedSelectors[] = {
    {30, 28}, {69, 32}, {44, 41}, {73, 41}, {83, 48}, {64, 63},
    {65, 63}, {71, 70}, {72, 70}, {77, 76}, {75, 74},
};

template <size_t kSize>
uint8_t* TableByte(uint8_t (&table)[kSize], uint8_t index) {
  return index < kSize ? &table[index] : nullptr;
}

// Small values: a selector names `count` consecutive bytes of OptionStore::small_values (byte 11
// picks one), the bit field inside each and the digits it accepts. Fields of different selectors
// may share a byte but never a bit (checked below at compile time).
struct SmallValueSelector {
  uint8_t selector;
  uint8_t first_byte;
  uint8_t count;
  uint8_t shift;
  uint8_t width;
  uint8_t lowest;
  uint8_t highest;
};
constexpr uint8_t kPortRewriteSelector = 21;
constexpr SmallValueSelector kSmallValueSelectors[] = {
    // group 4: two-bit fields in bytes 0-5
    {20, 0, 3, 6, 2, 0, 1},
    {kPortRewriteSelector, 3, 1, 6, 2, 0, 3},
    {22, 0, 4, 4, 2, 0, 3},
    {23, 0, 3, 2, 2, 1, 2},
    {24, 0, 6, 0, 2, 0, 2},
    // group 8: bytes 8-20
    {30, 8, 8, 0, 3, 0, 5},
    {31, 16, 5, 0, 3, 1, 5},
    {32, 8, 4, 4, 2, 1, 2},
    {33, 8, 13, 6, 2, 0, 3},
    // group 10: bytes 21-26
    {40, 21, 3, 0, 3, 3, 5},
    {41, 24, 3, 0, 3, 0, 4},
    // group 16: bytes 27-51
    {50, 27, 3, 0, 3, 0, 6},
    {51, 30, 2, 0, 3, 1, 7},
    {52, 27, 5, 4, 2, 0, 3},
    {53, 32, 7, 0, 4, 0, 9},
    {54, 39, 3, 0, 3, 0, 5},
    {55, 42, 2, 0, 3, 1, 4},
    {56, 44, 4, 0, 3, 0, 4},
    {57, 48, 4, 0, 3, 0, 7},
    // group 17: high nibbles of bytes 32-42
    {60, 32, 11, 4, 4, 0, 9},
};

constexpr bool SmallValueSelectorsFit() {
  bool used[sizeof(OptionStore::small_values)][8] = {};
  for (const SmallValueSelector& row : kSmallValueSelectors) {
    if (row.shift + row.width > 8 || row.highest >= (1 << row.width) || row.lowest > row.highest) {
      return false;
    }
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

uint8_t FieldValue(const SmallValueField& field) {
  return (*field.byte >> field.shift) & ((1 << field.width) - 1);
}

void StoreFieldValue(const SmallValueField& field, uint8_t value) {
  const uint8_t mask = ((1 << field.width) - 1) << field.shift;
  *field.byte = (*field.byte & ~mask) | ((value << field.shift) & mask);
}

uint8_t ReadDigit(const SystemData& data, const TerminalRecord& terminal, int lowest, int highest) {
  return ReadNumber8(terminal, 4 + data.field_offset, 1, lowest, highest);
}

uint8_t SetBit(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command) {
  const uint8_t selector = command.parameters[0], mask = command.parameters[2];
  uint8_t* byte = OptionByte(data, selector, command.parameters[1]);
  const uint8_t digit = ReadDigit(data, terminal, 0, 1);
  if (byte == nullptr || digit == kRead8Failure) return 1;
  switch (selector) {
    case kRequestSelector:
      if (digit != 1) return 1;
      *byte = 0xFF;
      return 0;
    case kMustChangeSelector:
      if (digit == (*byte & 1)) return 1;
      break;
    case kFollowUpSelector:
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
  PutChar(terminal, (*byte & command.parameters[2]) != 0 ? '1' : '0');
  if (selector == kStatusSelector) {
    PutChar(terminal, '-');
    PutChar(terminal, static_cast<char>('0' + data.options.status % 10));
  }
  return 0;
}

uint8_t SetSmallValue(SystemData& data, TerminalRecord& terminal,
                      const CommandAttributes& command) {
  const SmallValueField field =
      SmallValueFieldOf(data, command.parameters[0], command.parameters[1]);
  if (field.byte == nullptr) return 1;
  const uint8_t value = ReadDigit(data, terminal, field.lowest, field.highest);
  if (value == kRead8Failure) return 1;
  // Lowering this setting puts every port's field back to 2, which the lower setting allows.
  if (command.parameters[0] == kPortRewriteSelector && value < FieldValue(field)) {
    for (int position = 1; position <= kPositions; ++position) {
      uint8_t& port_byte = PortRow(data, position)[kPortLoweredByte];
      port_byte = (port_byte & 0xF0) | 2;
    }
  }
  StoreFieldValue(field, value);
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
struct SmallValueDefault {
  const char* command;
  uint8_t value;
};
constexpr SmallValueDefault kSmallValueDefaults[] = {
    {"0700", 0}, {"0703", 1}, {"132", 1},  {"317", 1},  {"348", 1}, {"373", 3},
    {"412", 0},  {"521", 2},  {"522", 2},  {"621", 0},  {"816", 0}, {"846", 3},
    {"851", 3},  {"9112", 0}, {"9206", 2}, {"9610", 0},
};

const CommandAttributes& AttributesOf(const char* number) {
  return kCommandAttributeTable[LookupCommandNumber(number)];
}

}  // namespace

uint8_t* OptionByte(SystemData& data, uint8_t selector, uint8_t index) {
  OptionStore& options = data.options;
  switch (selector) {
    case 1:
      return TableByte(options.table_1, index);
    case 2:
      return TableByte(options.table_2, index);
    case 6:
      return TableByte(options.table_6, index);
    case 7:
      return index < 5 ? TableByte(options.table_7, index)
                       : TableByte(options.table_7_singles, index - 5);
    case 9:
      return TableByte(options.table_9, index);
    case 10:
      return TableByte(options.table_10, index);
    case 11:
      return TableByte(options.table_11, index);
  }
  if (index != 0) return nullptr;
  if (selector == kDisplayLanguageSelector) return &data.display_language;
  for (const SharedSelector& shared : kSharedSelectors) {
    if (shared.selector == selector) return &options.singles[shared.owner];
  }
  return &options.singles[selector];
}

SmallValueField SmallValueFieldOf(SystemData& data, uint8_t selector, uint8_t index) {
  for (const SmallValueSelector& row : kSmallValueSelectors) {
    if (row.selector != selector) continue;
    if (index >= row.count) break;
    return {&data.options.small_values[row.first_byte + index], row.shift, row.width, row.lowest,
            row.highest};
  }
  return {nullptr, 0, 0, 0, 0};
}

void RegisterOptionGroups(HandlerTables& tables) {
  tables.set[0] = SetBit;
  tables.show[0] = ShowBit;
  for (int group : {4, 8, 10, 16, 17}) {
    tables.set[group] = SetSmallValue;
    tables.show[group] = ShowSmallValue;
  }
}

void InitialiseOptionGroups(SystemData& data) {
  data.options = OptionStore{};
  // A small value that cannot be 0 starts at its lowest digit, so that what a show reports can
  // always be stored again.
  for (const SmallValueSelector& row : kSmallValueSelectors) {
    for (uint8_t index = 0; index < row.count; ++index) {
      StoreFieldValue(SmallValueFieldOf(data, row.selector, index), row.lowest);
    }
  }
  for (const char* number : kBitsSetAtStart) {
    const CommandAttributes& command = AttributesOf(number);
    uint8_t* byte = OptionByte(data, command.parameters[0], command.parameters[1]);
    if (byte != nullptr) *byte |= command.parameters[2];
  }
  for (const SmallValueDefault& setting : kSmallValueDefaults) {
    const CommandAttributes& command = AttributesOf(setting.command);
    const SmallValueField field =
        SmallValueFieldOf(data, command.parameters[0], command.parameters[1]);
    if (field.byte != nullptr) StoreFieldValue(field, setting.value);
  }
}

}  // namespace z7
