#include "engine/group_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/display.h"
#include "engine/fields.h"
#include "engine/group_handlers.h"
#include "engine/system_data.h"
#include "platform/text.h"

namespace z7 {
namespace {

constexpr int kMaxFields = 6;
// A field has at most 16 digits, two to a packed byte.
constexpr size_t kMaxDigitBytes = 8;
static_assert(kLongestDigitFieldBytes <= kMaxDigitBytes,
              "a digits field of data/settings.txt is wider than the handler's packed buffer");
constexpr size_t kMaxCellBytes = kMaxFields * kMaxDigitBytes;

// CommandIndex -> layout, built once from the table.
const std::array<int16_t, kCommandRecords + 1>& LayoutIndexes() {
  static const std::array<int16_t, kCommandRecords + 1> indexes = [] {
    std::array<int16_t, kCommandRecords + 1> result;
    result.fill(-1);
    for (int i = 0; i < kSettingLayoutCount; ++i) {
      uint16_t index = LookupCommandNumber(kSettingLayouts[i].number);
      if (index != kSentinelIndex) result[index] = static_cast<int16_t>(i);
    }
    return result;
  }();
  return indexes;
}

// A cell holds at most 32 bits: longer hexadecimal text keeps its low digits.
uint32_t Hexadecimal(std::string_view text) {
  return static_cast<uint32_t>(HexadecimalValue(text));
}

// The value of a typed field if one of the field's alternatives accepts it. For an extension
// the value is its extension index when `as_index`, else the typed number.
std::optional<uint64_t> CheckedValue(const SettingField& field, std::string_view text,
                                     bool as_index) {
  for (int a = 0; a < field.alternatives; ++a) {
    const CheckAlternative& alternative = field.alternative[a];
    switch (alternative.kind) {
      case kCheckAny:
        if (AllDigits(text)) return DecimalValue(text);
        break;
      case kCheckHex:
        if (AllUpperHexDigits(text)) return Hexadecimal(text);
        break;
      case kCheckExtension: {
        int index = ReadExtensionIndex(text);
        if (text.size() == 3 && index >= 1 && index <= 228) {
          return as_index ? static_cast<uint64_t>(index) : DecimalValue(text);
        }
        break;
      }
      case kCheckLine:
      case kCheckRange:
        if (NonEmptyDigits(text)) {
          uint64_t value = DecimalValue(text);
          if (value >= alternative.low && value <= alternative.high) return value;
        }
        break;
    }
  }
  return std::nullopt;
}

// The cells a command addresses: a first cell and, for a range, how many cells apart the
// entities of the range lie and how many there are.
struct CellRange {
  uint32_t first;
  uint32_t stride;
  uint32_t count;
};

// Reads the address fields. Address fields must be typed in full (or, for a range last, left
// empty); std::nullopt when any is missing or refused.
std::optional<CellRange> AddressedCells(const SettingLayout& layout,
                                        const CommandAttributes& command,
                                        const TerminalRecord& terminal, const TypedFields& typed) {
  int address_fields = command.AddressFields();
  std::array<uint32_t, kMaxFields> index{};
  std::array<uint32_t, kMaxFields> stride{};
  uint32_t next_stride = 1;
  for (int f = address_fields - 1; f >= 0; --f) {
    stride[f] = next_stride;
    next_stride *= layout.field[f].range_last ? 1 : layout.field[f].extent;
  }
  CellRange range{0, 1, 1};
  for (int f = 0; f < address_fields; ++f) {
    const SettingField& field = layout.field[f];
    std::string_view text = f < typed.reached ? typed.Text(terminal, f + 1) : std::string_view();
    if (field.range_last) {
      if (text.empty()) continue;
      if (static_cast<int>(text.size()) != command.MostDigits(f + 1)) return std::nullopt;
      std::optional<uint64_t> last = CheckedValue(field, text, !field.by_number);
      if (!last || *last < field.base) return std::nullopt;
      uint64_t last_index = *last - field.base;
      if (last_index < index[f - 1]) return std::nullopt;
      range.stride = stride[f - 1];
      range.count = static_cast<uint32_t>(last_index - index[f - 1] + 1);
      continue;
    }
    if (static_cast<int>(text.size()) != command.MostDigits(f + 1)) return std::nullopt;
    std::optional<uint64_t> value = CheckedValue(field, text, !field.by_number);
    if (!value || *value < field.base || *value - field.base >= field.extent) return std::nullopt;
    index[f] = static_cast<uint32_t>(*value - field.base);
    range.first += index[f] * stride[f];
  }
  if (range.first + (range.count - 1) * range.stride >= layout.cell_count) return std::nullopt;
  return range;
}

uint8_t* Cell(SystemData& data, const SettingLayout& layout, uint32_t cell) {
  return data.table.cells + layout.cells_offset + static_cast<size_t>(cell) * layout.cell_size;
}

uint32_t ReadNumber(const uint8_t* bytes, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

void WriteNumber(uint8_t* bytes, int size, uint32_t value) {
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// One checked data field, ready to be stored.
struct DataValue {
  uint32_t number = 0;
  std::array<uint8_t, kMaxDigitBytes> packed{};
  std::string_view text;
};

// A layout whose cells lie inside the table and whose data fields fit their cell and the packed
// buffer; the generator makes only such layouts, a caller's own layout is checked.
bool LayoutFits(const SettingLayout& layout) {
  if (layout.fields > kMaxFields || layout.cell_size > kMaxCellBytes) return false;
  if (layout.cells_offset + static_cast<uint64_t>(layout.cell_size) * layout.cell_count >
      kSettingCellBytes) {
    return false;
  }
  for (int f = 0; f < layout.fields; ++f) {
    const SettingField& field = layout.field[f];
    if (field.storage == kStoreNone) continue;
    size_t most = field.storage == kStoreDigits ? kMaxDigitBytes : sizeof(uint32_t);
    if (field.bytes > most || field.offset_in_cell + field.bytes > layout.cell_size) return false;
  }
  return true;
}

uint8_t TableSet(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command) {
  const SettingLayout* layout = SettingLayoutOf(data.command_index);
  if (layout == nullptr) return 1;
  return StoreTableSetting(data, *layout, terminal, command);
}

}  // namespace

uint8_t StoreTableSetting(SystemData& data, const SettingLayout& layout, TerminalRecord& terminal,
                          const CommandAttributes& command) {
  if (!LayoutFits(layout) || command.Fields() > layout.fields) return 1;
  TypedFields typed = SplitFields(terminal, command, data.field_offset, terminal.cursor);
  std::optional<CellRange> cells = AddressedCells(layout, command, terminal, typed);
  if (!cells) return 1;

  std::array<DataValue, kMaxFields> values;
  int first_data = command.AddressFields();
  for (int f = first_data; f < command.Fields(); ++f) {
    const SettingField& field = layout.field[f];
    DataValue& value = values[f];
    value.text = f < typed.reached ? typed.Text(terminal, f + 1) : std::string_view();
    if (field.storage == kStoreNumber || field.storage == kStoreHex) {
      if (static_cast<int>(value.text.size()) != command.MostDigits(f + 1)) return 1;
      std::optional<uint64_t> number = CheckedValue(field, value.text, false);
      if (!number) return 1;
      value.number = static_cast<uint32_t>(*number);
    } else {
      if (static_cast<int>(value.text.size()) < command.FewestDigits(f + 1)) return 1;
      if (!value.text.empty() && !CheckedValue(field, value.text, false)) return 1;
      if (!PackDigits(value.text, value.packed.data(), field.bytes)) return 1;
    }
  }

  uint8_t result = 0;
  for (uint32_t n = 0; n < cells->count; ++n) {
    uint8_t* cell = Cell(data, layout, cells->first + n * cells->stride);
    for (int f = first_data; f < command.Fields(); ++f) {
      const SettingField& field = layout.field[f];
      uint8_t* bytes = cell + field.offset_in_cell;
      if (field.storage == kStoreDigits) {
        std::memcpy(bytes, values[f].packed.data(), field.bytes);
        // The layout fits, so the digits read back whole into the buffer, without a string.
        char back[2 * kMaxDigitBytes];
        size_t length = UnpackDigitsTrimmedInto(bytes, field.bytes, back, sizeof back);
        if (length > sizeof back || std::string_view(back, length) != values[f].text) result = 2;
      } else {
        WriteNumber(bytes, field.bytes, values[f].number);
        if (ReadNumber(bytes, field.bytes) != values[f].number) result = 2;
      }
    }
  }
  return result;
}

namespace {

uint8_t TableShow(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command) {
  const SettingLayout* layout = SettingLayoutOf(data.command_index);
  if (layout == nullptr) return 1;
  TypedFields typed = SplitFields(terminal, command, data.field_offset, terminal.cursor);
  std::optional<CellRange> cells = AddressedCells(*layout, command, terminal, typed);
  if (!cells || cells->count != 1) return 1;  // a range has no single value to show
  const uint8_t* cell = Cell(data, *layout, cells->first);

  // Each field's text is kept only up to the line's width, past which no character of it could be
  // written; its whole length (zero or not) decides which fields are shown. No string is made: a
  // data-set capture shows every setting.
  struct ShownText {
    char text[kDisplayWidth];
    size_t length = 0;
  };
  std::array<ShownText, kMaxFields> texts;
  TerminalRecord scratch{};
  int first_data = command.AddressFields();
  int last_shown = first_data - 1;
  for (int f = first_data; f < command.Fields(); ++f) {
    const SettingField& field = layout->field[f];
    const uint8_t* bytes = cell + field.offset_in_cell;
    ShownText& shown = texts[f];
    switch (field.storage) {
      case kStoreDigits:
        shown.length = UnpackDigitsTrimmedInto(bytes, field.bytes, shown.text, kDisplayWidth);
        break;
      case kStoreNumber:
      case kStoreHex:
        scratch.cursor = 0;
        WriteNumber32(scratch, ReadNumber(bytes, field.bytes), command.MostDigits(f + 1),
                      field.storage == kStoreHex ? 16 : 10);
        shown.length = scratch.cursor;
        std::memcpy(shown.text, scratch.display, shown.length);
        break;
    }
    if (shown.length != 0) last_shown = f;
  }
  for (int f = first_data; f <= last_shown; ++f) {
    if (f > first_data) PutChar(terminal, ',');
    PutText(terminal,
            std::string_view(texts[f].text, std::min<size_t>(texts[f].length, kDisplayWidth)));
  }
  return 0;
}

}  // namespace

const SettingLayout* SettingLayoutOf(uint16_t command_index) {
  if (command_index > kCommandRecords) return nullptr;
  int16_t layout = LayoutIndexes()[command_index];
  return layout < 0 ? nullptr : &kSettingLayouts[layout];
}

const SettingLayout* SettingLayoutOf(std::string_view number) {
  return SettingLayoutOf(LookupCommandNumber(number));
}

namespace {

// The bytes of a number field of a table setting, its address given as typed numbers; nullptr
// for an unknown command or address, or a digits field.
uint8_t* NumberFieldBytes(const SystemData& data, std::string_view command,
                          std::initializer_list<int> address, int data_field,
                          const SettingField** found) {
  uint16_t index = LookupCommandNumber(command);
  const SettingLayout* layout = SettingLayoutOf(index);
  if (layout == nullptr) return nullptr;
  const CommandAttributes& attributes = kCommandAttributeTable[index];
  int address_fields = attributes.AddressFields();
  if (data_field < 1 || data_field > attributes.DataFields()) return nullptr;
  uint32_t cell = 0;
  auto value = address.begin();
  for (int f = 0; f < address_fields; ++f) {
    const SettingField& field = layout->field[f];
    if (field.range_last) continue;
    if (value == address.end()) return nullptr;
    int64_t number = *value++;
    if (!field.by_number) {
      if (number < 0 || number > 999) return nullptr;
      const char digits[3] = {static_cast<char>('0' + number / 100),
                              static_cast<char>('0' + number / 10 % 10),
                              static_cast<char>('0' + number % 10)};
      number = ReadExtensionIndex(std::string_view(digits, 3));
    }
    if (number < field.base || number - field.base >= field.extent) return nullptr;
    cell = cell * field.extent + static_cast<uint32_t>(number - field.base);
  }
  const SettingField& field = layout->field[address_fields + data_field - 1];
  if (field.storage != kStoreNumber && field.storage != kStoreHex) return nullptr;
  *found = &field;
  // The image is the caller's: a const one is only read (ReadTableSetting).
  return const_cast<uint8_t*>(data.table.cells) + layout->cells_offset +
         static_cast<size_t>(cell) * layout->cell_size + field.offset_in_cell;
}

}  // namespace

std::optional<uint32_t> ReadTableSetting(const SystemData& data, std::string_view command,
                                         std::initializer_list<int> address, int data_field) {
  const SettingField* field = nullptr;
  const uint8_t* bytes = NumberFieldBytes(data, command, address, data_field, &field);
  if (bytes == nullptr) return std::nullopt;
  return ReadNumber(bytes, field->bytes);
}

bool WriteTableSetting(SystemData& data, std::string_view command,
                       std::initializer_list<int> address, int data_field, uint32_t value) {
  const SettingField* field = nullptr;
  uint8_t* bytes = NumberFieldBytes(data, command, address, data_field, &field);
  if (bytes == nullptr) return false;
  if (field->bytes < sizeof value && value >> (8 * field->bytes) != 0) return false;
  WriteNumber(bytes, field->bytes, value);
  return true;
}

void RegisterTableGroups(HandlerTables& tables) {
  for (int i = 0; i < kSettingLayoutCount; ++i) {
    uint16_t index = LookupCommandNumber(kSettingLayouts[i].number);
    uint8_t group = kCommandAttributeTable[index].group;
    if (group >= kGroupCount) continue;
    tables.set[group] = TableSet;
    tables.show[group] = TableShow;
  }
}

namespace {

// The factory value of every cell of a table setting, in its layout; false when all of it is zero
// (the cleared image already holds it) or the cell is wider than a factory cell is built for.
bool FactoryCell(const SettingLayout& layout, std::array<uint8_t, kMaxCellBytes>& factory) {
  factory.fill(0);
  if (layout.cell_size > kMaxCellBytes) return false;
  for (int f = 0; f < layout.fields; ++f) {
    const SettingField& field = layout.field[f];
    uint8_t* bytes = factory.data() + field.offset_in_cell;
    if (field.storage == kStoreNumber || field.storage == kStoreHex) {
      WriteNumber(bytes, field.bytes, field.factory);
    } else if (field.storage == kStoreDigits && field.factory_digits > 0) {
      std::string digits = std::to_string(field.factory);
      if (digits.size() < field.factory_digits)
        digits.insert(0, field.factory_digits - digits.size(), '0');
      PackDigits(digits, bytes, field.bytes);
    }
  }
  return !std::all_of(factory.begin(), factory.begin() + layout.cell_size,
                      [](uint8_t byte) { return byte == 0; });
}

void WriteFactoryCells(SystemData& data, const SettingLayout& layout, bool clear_first) {
  std::array<uint8_t, kMaxCellBytes> factory;
  if (!FactoryCell(layout, factory)) {
    if (clear_first) {
      std::memset(Cell(data, layout, 0), 0,
                  static_cast<size_t>(layout.cell_count) * layout.cell_size);
    }
    return;
  }
  for (uint32_t cell = 0; cell < layout.cell_count; ++cell) {
    std::memcpy(Cell(data, layout, cell), factory.data(), layout.cell_size);
  }
}

}  // namespace

void InitialiseTableGroups(SystemData& data) {
  for (int i = 0; i < kSettingLayoutCount; ++i) {
    WriteFactoryCells(data, kSettingLayouts[i], /*clear_first=*/false);
  }
}

bool ResetTableSetting(SystemData& data, std::string_view command) {
  const SettingLayout* layout = SettingLayoutOf(command);
  if (layout == nullptr) return false;
  WriteFactoryCells(data, *layout, /*clear_first=*/true);
  return true;
}

}  // namespace z7
