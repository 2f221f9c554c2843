#include "engine/group_entity_rows.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "engine/command_table.h"
#include "engine/display.h"
#include "engine/fields.h"
#include "engine/group_handlers.h"
#include "engine/system_data.h"

namespace z7 {
namespace {

constexpr int kEntities = 15;  // the entities 01-15 of 601 and 619

// --- 601: three values per entity ----------------------------------------------------------

constexpr int kFirstValueByte = 0;  // low nibble
constexpr int kSecondValueByte = 1;
constexpr int kThirdValueByte = 176;  // past the 619 slots and byte 175, which stays zero

std::optional<int> FieldEntity(std::string_view text) { return FieldNumber(text, 2, 1, kEntities); }

// An optional two-digit field: empty gives 0, else 1..high.
std::optional<int> OptionalField(std::string_view text, int high) {
  if (text.empty()) return 0;
  return FieldNumber(text, 2, 1, high);
}

uint8_t EntityValuesSet(SystemData& data, TerminalRecord& terminal,
                        const CommandAttributes& command) {
  FieldTexts fields = FieldTexts::Of(data, terminal, command);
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
  std::optional<int> entity = FieldEntity(FieldTexts::Of(data, terminal, command)[1]);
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
constexpr int kSlots = 14;

// The half-slot that entity a, slot b (1-14) and half c (1-2) name. Slot 00 and half 0 pass the
// number checks of the layout but name no storage; they are refused.
uint8_t* DigitCells(SystemData& data, const FieldTexts& fields) {
  std::optional<int> entity = FieldEntity(fields[1]);
  std::optional<int> slot = FieldNumber(fields[2], 2, 1, kSlots);
  std::optional<int> half = FieldNumber(fields[3], 1, 1, 2);
  if (!entity || !slot || !half) return nullptr;
  return data.entity_rows[*entity] + kSlotOffset + kSlotSize * (*slot - 1) +
         kHalfSize * (*half - 1);
}

uint8_t EntityDigitsSet(SystemData& data, TerminalRecord& terminal,
                        const CommandAttributes& command) {
  FieldTexts fields = FieldTexts::Of(data, terminal, command);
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
  const uint8_t* cells = DigitCells(data, FieldTexts::Of(data, terminal, command));
  if (cells == nullptr) return 1;
  PutText(terminal, UnpackDigitsTrimmed(cells, kHalfSize));
  return 0;
}

}  // namespace

void RegisterEntityRowGroups(HandlerTables& tables) {
  tables.set[kGroupEntityValues] = EntityValuesSet;
  tables.show[kGroupEntityValues] = EntityValuesShow;
  tables.set[kGroupEntityDigits] = EntityDigitsSet;
  tables.show[kGroupEntityDigits] = EntityDigitsShow;
}

void InitialiseEntityRowGroups(SystemData& data) {
  for (uint8_t* row : data.entity_rows) row[kFirstValueByte] = 7;
  // Every half of a 619 slot needs at least one digit, so an empty one could never be typed back;
  // each starts as "0", the value the data-set files carry for an empty one.
  for (int entity = 1; entity <= kEntities; ++entity) {
    uint8_t* cells = data.entity_rows[entity] + kSlotOffset;
    for (int half = 0; half < kSlots * 2; ++half)
      PackDigits("0", cells + kHalfSize * half, kHalfSize);
  }
}

}  // namespace z7
