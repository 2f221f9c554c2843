#include "engine/group_status.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display.h"
#include "engine/fields.h"
#include "engine/group_handlers.h"
#include "engine/system_data.h"

namespace z7 {
namespace {

constexpr int kExtensionIndexes = 228;
constexpr int kOutsideLines = 48;
constexpr int kNumbers = 15;  // the numbers 01-15 of the 02xx displays and the entities of 601/619

// A field's value when it is exactly `digits` decimal digits within low..high.
std::optional<int> FieldNumber(std::string_view text, int digits, int low, int high) {
  if (static_cast<int>(text.size()) != digits) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<int> FieldExtension(std::string_view text) {
  int index = ReadExtensionIndex(text);
  if (text.size() != 3 || index < 1 || index > kExtensionIndexes) return std::nullopt;
  return index;
}

std::optional<int> FieldLine(std::string_view text) {
  return FieldNumber(text, 2, 1, kOutsideLines);
}

// The typed fields up to the cursor; field n of a command that was not reached reads empty.
struct Fields {
  const TerminalRecord& terminal;
  TypedFields typed;

  std::string_view operator[](int number) const {
    return number <= typed.reached ? typed.Text(terminal, number) : std::string_view();
  }
};

Fields Typed(const SystemData& data, const TerminalRecord& terminal,
             const CommandAttributes& command) {
  return {terminal, SplitFields(terminal, command, data.field_offset, terminal.cursor)};
}

// A first entity and an optional last one: a last left empty means the first alone, a last below
// the first is refused.
struct Range {
  int first;
  int last;
  bool Single() const { return first == last; }
};

std::optional<Range> ReadRange(std::string_view first_text, std::string_view last_text,
                               std::optional<int> (*read)(std::string_view)) {
  std::optional<int> first = read(first_text);
  if (!first) return std::nullopt;
  if (last_text.empty()) return Range{*first, *first};
  std::optional<int> last = read(last_text);
  if (!last || *last < *first) return std::nullopt;
  return Range{*first, *last};
}

// --- Status displays -----------------------------------------------------------------------

enum AddressRule : uint8_t {
  kNoAddress,
  kNumberRange,      // low..high in the width of the address field; the slot is the number
  kEitherNumber,     // two digits, exactly low (slot 0) or high (slot 1)
  kExtensionNumber,  // an extension number; the slot is its extension index
};

using enum StatusFormat;
constexpr int kTextWidth = kStatusTextWidth;

struct StatusDisplay {
  uint8_t group;
  uint8_t selector;  // parameter byte 10 of the command
  AddressRule address;
  int low;
  int high;
  StatusFormat format;
  uint8_t* (*cells)(SystemData& data);  // the cell of slot 0
  int stride;                           // bytes from one slot's cell to the next
};

constexpr int kStatusRowSize = sizeof(SystemData::status_rows[0]);
constexpr int kStatusByte = 16;

constexpr StatusDisplay kStatusDisplays[] = {
    // 0206, 0208: by extension number
    {22, 1, kExtensionNumber, 0, 0, kThreeDigits, [](SystemData& d) { return d.status.value_0206; },
     1},
    {67, 1, kExtensionNumber, 0, 0, kThreeDigits, [](SystemData& d) { return d.status.value_0208; },
     1},
    // 0209, 0210, 0215, 0221, 0211: by number 01-15
    {34, 1, kNumberRange, 1, kNumbers, kThreeDigits,
     [](SystemData& d) { return d.status.value_0209; }, 1},
    {34, 2, kNumberRange, 1, kNumbers, kThreeDigits,
     [](SystemData& d) { return d.status.value_0210; }, 1},
    {34, 3, kNumberRange, 1, kNumbers, kStatusBits,
     [](SystemData& d) { return &d.status_rows[0][kStatusByte]; }, kStatusRowSize},
    {34, 4, kNumberRange, 1, kNumbers, kThreeDigits,
     [](SystemData& d) { return d.status.value_0221; }, 1},
    {98, 1, kNumberRange, 1, kNumbers, kThreeDigits,
     [](SystemData& d) { return d.status.value_0211; }, 1},
    // 0207: 14 or 70
    {96, 1, kEitherNumber, 14, 70, kThreeDigits, [](SystemData& d) { return d.status.value_0207; },
     1},
    // 0200, 0201, 0212, 0217: 00 or 14
    {100, 1, kEitherNumber, 0, 14, kText, [](SystemData& d) { return d.status.text_0200[0]; },
     kTextWidth},
    {100, 2, kEitherNumber, 0, 14, kThreeDigits, [](SystemData& d) { return d.status.value_0201; },
     1},
    {100, 3, kEitherNumber, 0, 14, kThreeDigits, [](SystemData& d) { return d.status.value_0212; },
     1},
    {100, 4, kEitherNumber, 0, 14, kThreeDigits, [](SystemData& d) { return d.status.value_0217; },
     1},
    // 0203, 0218: no address
    {107, 1, kNoAddress, 0, 0, kThreeDigits, [](SystemData& d) { return &d.status.value_0203; }, 0},
    {107, 2, kNoAddress, 0, 0, kThreeDigits, [](SystemData& d) { return &d.status.value_0218; }, 0},
    // 0216: 1-8
    {197, 1, kNumberRange, 1, 8, kRecord0216, [](SystemData& d) { return d.status.record_0216[0]; },
     sizeof(StatusStore::record_0216[0])},
};

const StatusDisplay* DisplayOf(const CommandAttributes& command) {
  for (const StatusDisplay& display : kStatusDisplays) {
    if (display.group == command.group && display.selector == command.parameters[0]) {
      return &display;
    }
  }
  return nullptr;
}

// The slot the typed address names, or nothing when the display has no such address.
std::optional<int> StatusSlot(const StatusDisplay& display, std::string_view address,
                              const CommandAttributes& command) {
  switch (display.address) {
    case kNoAddress:
      return 0;
    case kNumberRange:
      return FieldNumber(address, command.MostDigits(1), display.low, display.high);
    case kEitherNumber: {
      std::optional<int> number = FieldNumber(address, 2, 0, 99);
      if (number == display.low) return 0;
      if (number == display.high) return 1;
      return std::nullopt;
    }
    case kExtensionNumber:
      return FieldExtension(address);
  }
  return std::nullopt;
}

void ShowDigit(TerminalRecord& terminal, int value) { WriteNumber16(terminal, value, 1, 10); }

uint8_t* SlotCell(SystemData& data, const StatusDisplay& display, int slot) {
  return display.cells(data) + slot * display.stride;
}

uint8_t StatusShow(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command) {
  const StatusDisplay* display = DisplayOf(command);
  if (display == nullptr) return 1;
  std::string_view address =
      command.AddressFields() > 0 ? Typed(data, terminal, command)[1] : std::string_view();
  std::optional<int> slot = StatusSlot(*display, address, command);
  if (!slot) return 1;
  const uint8_t* cell = SlotCell(data, *display, *slot);
  switch (display->format) {
    case kThreeDigits:
      WriteNumber16(terminal, cell[0], 3, 10);
      break;
    case kText:
      // A zero byte (or any control byte) would cut the display line short.
      for (int i = 0; i < kTextWidth; ++i) {
        PutChar(terminal, cell[i] < 0x20 ? ' ' : static_cast<char>(cell[i]));
      }
      break;
    case kStatusBits:
      ShowDigit(terminal, (cell[0] >> 6) & 1);
      ShowDigit(terminal, cell[0] & 3);
      break;
    case kRecord0216:
      WriteNumber16(terminal, static_cast<uint16_t>(cell[0] << 8 | cell[1]), 3, 10);
      PutChar(terminal, ',');
      WriteNumber16(terminal, cell[2], 1, 10);
      PutChar(terminal, ',');
      WriteNumber16(terminal, cell[3], 2, 10);
      PutChar(terminal, ',');
      WriteNumber16(terminal, cell[4], 1, 10);
      break;
  }
  return 0;
}

// --- 9361: one digit confirmed before it is stored -----------------------------------------

uint8_t DigitSet(SystemData& data, TerminalRecord& terminal, const CommandAttributes&) {
  uint8_t digit = ReadNumber8(terminal, 4 + data.field_offset, 1, 0, 3);
  if (digit == kRead8Failure) return 1;
  data.status.digit_9361 = digit;
  return 0;
}

uint8_t DigitShow(SystemData& data, TerminalRecord& terminal, const CommandAttributes&) {
  ShowDigit(terminal, data.status.digit_9361);
  return 0;
}

// --- 169: a value 0-3 for a range of outside lines, confirmed ------------------------------

uint8_t LineRangeSet(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command) {
  Fields fields = Typed(data, terminal, command);
  std::optional<Range> lines = ReadRange(fields[1], fields[2], FieldLine);
  std::optional<int> value = FieldNumber(fields[3], 1, 0, 3);
  if (!lines || !value) return 1;
  for (int line = lines->first; line <= lines->last; ++line) {
    data.status.line_values_169[line] = static_cast<uint8_t>(*value);
  }
  return 0;
}

uint8_t LineRangeShow(SystemData& data, TerminalRecord& terminal,
                      const CommandAttributes& command) {
  Fields fields = Typed(data, terminal, command);
  std::optional<Range> lines = ReadRange(fields[1], fields[2], FieldLine);
  if (!lines || !lines->Single()) return 1;  // a range has no single value to show
  ShowDigit(terminal, data.status.line_values_169[lines->first]);
  return 0;
}

// --- 0034: a three-digit value and a flag 0-3 for a range of extensions, confirmed ----------

struct ExtensionValues {
  Range extensions;
  int value;
  int flag;
};

std::optional<ExtensionValues> ReadExtensionValues(const Fields& fields) {
  std::optional<Range> extensions = ReadRange(fields[1], fields[2], FieldExtension);
  std::optional<int> value = FieldNumber(fields[3], 3, 0, 999);
  std::optional<int> flag = FieldNumber(fields[4], 1, 0, 3);
  if (!extensions || !value || !flag) return std::nullopt;
  return ExtensionValues{*extensions, *value, *flag};
}

// Run by the engine before it asks for the confirmation, so that a confirmed entry stores.
uint8_t ExtensionValuesCheck(SystemData& data, TerminalRecord& terminal,
                             const CommandAttributes& command) {
  return ReadExtensionValues(Typed(data, terminal, command)) ? 0 : 1;
}

uint8_t ExtensionValuesSet(SystemData& data, TerminalRecord& terminal,
                           const CommandAttributes& command) {
  std::optional<ExtensionValues> entry = ReadExtensionValues(Typed(data, terminal, command));
  if (!entry) return 1;
  for (int index = entry->extensions.first; index <= entry->extensions.last; ++index) {
    data.status.values_0034[index] = static_cast<uint16_t>(entry->value);
    data.status.flags_0034[index] = static_cast<uint8_t>(entry->flag);
  }
  return 0;
}

uint8_t ExtensionValuesShow(SystemData& data, TerminalRecord& terminal,
                            const CommandAttributes& command) {
  Fields fields = Typed(data, terminal, command);
  std::optional<Range> extensions = ReadRange(fields[1], fields[2], FieldExtension);
  if (!extensions || !extensions->Single()) return 1;
  WriteNumber16(terminal, data.status.values_0034[extensions->first], 3, 10);
  PutChar(terminal, ',');
  ShowDigit(terminal, data.status.flags_0034[extensions->first]);
  return 0;
}

// --- 9327: yes/no, stored once confirmed ---------------------------------------------------

uint8_t YesNoSet(SystemData& data, TerminalRecord& terminal, const CommandAttributes&) {
  uint8_t digit = ReadNumber8(terminal, 4 + data.field_offset, 1, 0, 1);
  if (digit == kRead8Failure) return 1;
  data.status.confirmed_9327 = digit;
  return 0;
}

// --- 601: three values per entity ----------------------------------------------------------

constexpr int kFirstValueByte = 0;  // low nibble
constexpr int kSecondValueByte = 1;
constexpr int kThirdValueByte = 176;  // past the 619 slots and byte 175, which stays zero

std::optional<int> FieldEntity(std::string_view text) { return FieldNumber(text, 2, 1, kNumbers); }

// An optional two-digit field: empty gives 0, else 1..high.
std::optional<int> OptionalField(std::string_view text, int high) {
  if (text.empty()) return 0;
  return FieldNumber(text, 2, 1, high);
}

uint8_t EntityValuesSet(SystemData& data, TerminalRecord& terminal,
                        const CommandAttributes& command) {
  Fields fields = Typed(data, terminal, command);
  std::optional<int> entity = FieldEntity(fields[1]);
  std::optional<int> first = FieldNumber(fields[2], 2, 1, 12);
  std::optional<int> second = OptionalField(fields[3], 14);
  std::optional<int> third = OptionalField(fields[4], 14);
  if (!entity || !first || !second || !third) return 1;
  uint8_t* row = data.entity_rows[*entity];
  row[kFirstValueByte] = static_cast<uint8_t>((row[kFirstValueByte] & 0xF0) | *first);
  row[kSecondValueByte] = static_cast<uint8_t>(*second);
  row[kThirdValueByte] = static_cast<uint8_t>(*third);
  return 0;
}

// Shows "FF", then ",SS" and ",TT" for the optional values that are set, so that the shown text
// typed again stores the same values.
uint8_t EntityValuesShow(SystemData& data, TerminalRecord& terminal,
                         const CommandAttributes& command) {
  std::optional<int> entity = FieldEntity(Typed(data, terminal, command)[1]);
  if (!entity) return 1;
  const uint8_t* row = data.entity_rows[*entity];
  WriteNumber16(terminal, row[kFirstValueByte] & 0x0F, 2, 10);
  uint8_t second = row[kSecondValueByte], third = row[kThirdValueByte];
  if (second != 0 || third != 0) {
    PutChar(terminal, ',');
    WriteNumber16(terminal, second, 2, 10);
  }
  if (third != 0) {
    PutChar(terminal, ',');
    WriteNumber16(terminal, third, 2, 10);
  }
  return 0;
}

// --- 619: digits in the slots of each entity -----------------------------------------------

constexpr int kSlotOffset = 2;
constexpr int kSlotSize = 12;
constexpr int kHalfSize = kSlotSize / 2;  // 12 digits packed

// The half-slot that entity a, slot b (1-14) and half c (1-2) name. Slot 00 and half 0 pass the
// number checks of the layout but name no storage; they are refused.
uint8_t* DigitCells(SystemData& data, const Fields& fields) {
  std::optional<int> entity = FieldEntity(fields[1]);
  std::optional<int> slot = FieldNumber(fields[2], 2, 1, 14);
  std::optional<int> half = FieldNumber(fields[3], 1, 1, 2);
  if (!entity || !slot || !half) return nullptr;
  return data.entity_rows[*entity] + kSlotOffset + kSlotSize * (*slot - 1) +
         kHalfSize * (*half - 1);
}

uint8_t EntityDigitsSet(SystemData& data, TerminalRecord& terminal,
                        const CommandAttributes& command) {
  Fields fields = Typed(data, terminal, command);
  uint8_t* cells = DigitCells(data, fields);
  std::string_view digits = fields[4];
  if (cells == nullptr || digits.empty()) return 1;
  for (char c : digits) {
    if (c < '0' || c > '9') return 1;
  }
  uint8_t packed[kHalfSize];
  if (!PackDigits(digits, packed, kHalfSize)) return 1;
  std::memcpy(cells, packed, kHalfSize);
  return UnpackDigitsTrimmed(cells, kHalfSize) == digits ? 0 : 2;
}

uint8_t EntityDigitsShow(SystemData& data, TerminalRecord& terminal,
                         const CommandAttributes& command) {
  const uint8_t* cells = DigitCells(data, Typed(data, terminal, command));
  if (cells == nullptr) return 1;
  PutText(terminal, UnpackDigitsTrimmed(cells, kHalfSize));
  return 0;
}

}  // namespace

std::optional<StatusCell> StatusCellOf(SystemData& data, uint16_t command_index,
                                       std::string_view address) {
  if (command_index > kCommandRecords) return std::nullopt;
  const CommandAttributes& command = kCommandAttributeTable[command_index];
  const StatusDisplay* display = DisplayOf(command);
  if (display == nullptr) return std::nullopt;
  std::optional<int> slot = StatusSlot(*display, address, command);
  if (!slot) return std::nullopt;
  return StatusCell{SlotCell(data, *display, *slot), display->format};
}

void RegisterStatusGroups(HandlerTables& tables) {
  for (const StatusDisplay& display : kStatusDisplays) {
    tables.set[display.group] = AlwaysAccept;
    tables.show[display.group] = StatusShow;
  }
  tables.set[197] = AlwaysRefuse;  // "0216" shows a record that no store may change

  tables.set[210] = DigitSet;
  tables.show[210] = DigitShow;
  tables.set[211] = LineRangeSet;
  tables.show[211] = LineRangeShow;
  tables.set[217] = ExtensionValuesSet;
  tables.show[217] = ExtensionValuesShow;
  tables.check[217] = ExtensionValuesCheck;
  tables.set[232] = YesNoSet;
  tables.show[232] = AlwaysAccept;

  tables.set[189] = EntityValuesSet;
  tables.show[189] = EntityValuesShow;
  tables.set[191] = EntityDigitsSet;
  tables.show[191] = EntityDigitsShow;
}

void InitialiseStatusGroups(SystemData& data) {
  for (uint8_t* row : data.entity_rows) row[kFirstValueByte] = 7;
}

}  // namespace z7
