/*
 * Set and show handlers for four commands whose values live in data.confirmed: a digit 0-3, a 0-3
 * value over a range of outside lines, a three-digit value with a 0-3 flag over a range of
 * extensions, and a yes/no digit. Each set handler reads every field first and returns 1 before
 * writing anything if one fails, so a bad entry never half-stores. Show handlers write the stored
 * value in the form that retypes it, and refuse a range that names more than one entity. Only the
 * extension-value group gets a fields check, and it shares its parsing with that group's set
 * handler.
 */
#include "engine/group_confirmed.h"

#include <optional>
#include <string_view>

#include "engine/command_table.h"
#include "engine/display.h"
#include "engine/fields.h"
#include "engine/group_handlers.h"
#include "engine/system_data.h"

namespace z7 {
namespace {

// Outside lines are numbered 1..48, matching the 1-based indexing of line_values_169, whose entry
// 0 no field reaches.
constexpr int kOutsideLines = 48;

// Reads a two-digit outside-line field in 1..48, in the same shape as FieldExtension so either can
// be handed to ReadRange.
std::optional<int> FieldLine(std::string_view text) {
  return FieldNumber(text, 2, 1, kOutsideLines);
}

// A first entity and an optional last one: a last left empty means the first alone, a last below
// the first is refused.
struct Range {
  int first;
  int last;
  bool Single() const { return first == last; }
};

// The reader decides each bound's validity. For example, first "03" and last "05" give {3,5}, an
// empty last gives {3,3}, and last "02" gives nullopt.
std::optional<Range> ReadRange(std::string_view first_text, std::string_view last_text,
                               std::optional<int> (*read)(std::string_view)) {
  std::optional<int> first = read(first_text);
  if (!first) return std::nullopt;
  if (last_text.empty()) return Range{*first, *first};
  std::optional<int> last = read(last_text);
  if (!last || *last < *first) return std::nullopt;
  return Range{*first, *last};
}

void ShowDigit(TerminalRecord& terminal, int value) { WriteNumber16(terminal, value, 1, 10); }

// --- 9361: one digit confirmed before it is stored -----------------------------------------

uint8_t DigitSet(SystemData& data, TerminalRecord& terminal, const CommandAttributes&) {
  // The first field starts at 4 + field_offset. It must be one digit in 0..3, else ReadNumber8
  // reports kRead8Failure and nothing is stored.
  uint8_t digit = ReadNumber8(terminal, 4 + data.field_offset, 1, 0, 3);
  if (digit == kRead8Failure) return 1;
  data.confirmed.digit_9361 = digit;
  return 0;
}

uint8_t DigitShow(SystemData& data, TerminalRecord& terminal, const CommandAttributes&) {
  ShowDigit(terminal, data.confirmed.digit_9361);
  return 0;
}

// --- 169: a value 0-3 for a range of outside lines, confirmed ------------------------------

uint8_t LineRangeSet(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command) {
  FieldTexts fields = FieldTexts::Of(data, terminal, command);
  // Both outside-line bounds come from FieldLine, so every index the loop below touches lies in
  // 1..48 inside the 49-entry array.
  std::optional<Range> lines = ReadRange(fields[1], fields[2], FieldLine);
  std::optional<int> value = FieldNumber(fields[3], 1, 0, 3);
  if (!lines || !value) return 1;
  // Every line from first to last inclusive gets the same value; "01","48" with value 2 writes 48
  // entries.
  for (int line = lines->first; line <= lines->last; ++line) {
    data.confirmed.line_values_169[line] = static_cast<uint8_t>(*value);
  }
  return 0;
}

uint8_t LineRangeShow(SystemData& data, TerminalRecord& terminal,
                      const CommandAttributes& command) {
  FieldTexts fields = FieldTexts::Of(data, terminal, command);
  std::optional<Range> lines = ReadRange(fields[1], fields[2], FieldLine);
  if (!lines || !lines->Single()) return 1;  // a range has no single value to show
  ShowDigit(terminal, data.confirmed.line_values_169[lines->first]);
  return 0;
}

// --- 0034: a three-digit value and a flag 0-3 for a range of extensions, confirmed ----------

struct ExtensionValues {
  Range extensions;
  int value;
  int flag;
};

// Shared by the check and the set handler so both accept exactly the same input: value as three
// digits 000-999, flag as one digit 0-3.
std::optional<ExtensionValues> ReadExtensionValues(const FieldTexts& fields) {
  std::optional<Range> extensions = ReadRange(fields[1], fields[2], FieldExtension);
  std::optional<int> value = FieldNumber(fields[3], 3, 0, 999);
  std::optional<int> flag = FieldNumber(fields[4], 1, 0, 3);
  if (!extensions || !value || !flag) return std::nullopt;
  return ExtensionValues{*extensions, *value, *flag};
}

// Run by the engine before it asks for the confirmation, so that a confirmed entry stores.
uint8_t ExtensionValuesCheck(SystemData& data, TerminalRecord& terminal,
                             const CommandAttributes& command) {
  // Parses only; returns 1 on any bad field so the question is never asked for an entry that could
  // not store.
  return ReadExtensionValues(FieldTexts::Of(data, terminal, command)) ? 0 : 1;
}

uint8_t ExtensionValuesSet(SystemData& data, TerminalRecord& terminal,
                           const CommandAttributes& command) {
  std::optional<ExtensionValues> entry =
      ReadExtensionValues(FieldTexts::Of(data, terminal, command));
  if (!entry) return 1;
  // The value and flag arrays are written together for each index in the range, so they stay
  // paired per extension.
  for (int index = entry->extensions.first; index <= entry->extensions.last; ++index) {
    data.confirmed.values_0034[index] = static_cast<uint16_t>(entry->value);
    data.confirmed.flags_0034[index] = static_cast<uint8_t>(entry->flag);
  }
  return 0;
}

uint8_t ExtensionValuesShow(SystemData& data, TerminalRecord& terminal,
                            const CommandAttributes& command) {
  FieldTexts fields = FieldTexts::Of(data, terminal, command);
  std::optional<Range> extensions = ReadRange(fields[1], fields[2], FieldExtension);
  if (!extensions || !extensions->Single()) return 1;
  // Value 5 with flag 2 shows as "005,2", which typed again stores the same pair.
  WriteNumber16(terminal, data.confirmed.values_0034[extensions->first], 3, 10);
  PutChar(terminal, ',');
  ShowDigit(terminal, data.confirmed.flags_0034[extensions->first]);
  return 0;
}

// --- 9327: yes/no, stored once confirmed ---------------------------------------------------

uint8_t YesNoSet(SystemData& data, TerminalRecord& terminal, const CommandAttributes&) {
  // Only 0 or 1 is accepted, and the digit is stored as typed.
  uint8_t digit = ReadNumber8(terminal, 4 + data.field_offset, 1, 0, 1);
  if (digit == kRead8Failure) return 1;
  data.confirmed.confirmed_9327 = digit;
  return 0;
}

}  // namespace

void RegisterConfirmedGroups(HandlerTables& tables) {
  // Later assignments replace the defaults from StandardHandlers. The yes/no group's show accepts
  // without writing anything.
  tables.set[kGroupConfirmedDigit] = DigitSet;
  tables.show[kGroupConfirmedDigit] = DigitShow;
  tables.set[kGroupConfirmedLineRange] = LineRangeSet;
  tables.show[kGroupConfirmedLineRange] = LineRangeShow;
  tables.set[kGroupConfirmedExtensionValues] = ExtensionValuesSet;
  tables.show[kGroupConfirmedExtensionValues] = ExtensionValuesShow;
  tables.check[kGroupConfirmedExtensionValues] = ExtensionValuesCheck;
  tables.set[kGroupConfirmedYesNo] = YesNoSet;
  tables.show[kGroupConfirmedYesNo] = AlwaysAccept;
}

}  // namespace z7
