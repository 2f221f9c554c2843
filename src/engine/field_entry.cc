/*
 * Handles keys while a command's address and data fields are typed. Every action reads the command
 * afresh from the number at the start of the line and keeps field_number (1-based),
 * digits_in_field and the cursor in step with the display, where fields are split by "," and the
 * last address field is closed by "-". CloseField alone moves to the next field and picks the
 * state that follows. FieldDigit and CloseFieldOnHash refuse the key when field_number lies
 * outside 1 to the command's field count.
 */
#include "engine/field_entry.h"

#include "engine/command_number_entry.h"
#include "engine/display.h"
#include "engine/key_dispatch.h"

namespace z7::entry {
namespace {

void CloseField(Entry& e, const CommandAttributes& command) {
  TerminalRecord& t = e.terminal;
  int field = t.field_number;
  // Records where the return field began, so after a store the pending overwrite set by
  // ReturnOrEnd brings FieldDigit back to this field's first digit.
  if (field == command.return_field) t.overwrite_position = t.cursor - t.digits_in_field;
  t.digits_in_field = 0;
  // With two address fields and one data field: field 1 writes ",", field 2 writes "-" and goes to
  // kData, field 3 writes nothing and waits in kDataComplete for Hash.
  if (field <= command.AddressFields()) {
    if (field == command.AddressFields()) {
      PutChar(t, '-');
      t.state = command.DataFields() == 0 ? kShowOnly : kData;
    } else {
      PutChar(t, ',');
    }
  } else if (field >= command.Fields()) {
    bool confirmed = command.kind == kKindRangeConfirm || command.kind == kKindFieldsConfirm;
    t.state = confirmed ? kConfirmReady : kDataComplete;
  } else {
    PutChar(t, ',');
  }
  t.field_number = static_cast<uint8_t>(field + 1);
}

}  // namespace

void FieldDigit(Entry& e) {
  TerminalRecord& t = e.terminal;
  const CommandAttributes& command = CurrentCommand(e);
  if (t.field_number < 1 || t.field_number > command.Fields()) return Refuse(e);
  // A shown or stored value is blanked and typing restarts at the saved position.
  if (t.overwrite_pending) {
    t.cursor = t.overwrite_position;
    BlankFrom(t, t.cursor);
    t.overwrite_pending = 0;
  }
  PutChar(t, e.key);
  ++t.digits_in_field;
  // The field closes as soon as it is full: with MostDigits 3 the third digit closes it.
  if (t.digits_in_field >= command.MostDigits(t.field_number)) CloseField(e, command);
}

void DataHexLetter(Entry& e) {
  // Letters act as digits only in hexadecimal data.
  if (CurrentCommand(e).kind == kKindHexData) return FieldDigit(e);
  Ignore(e);
}

void CloseFieldOnHash(Entry& e) {
  TerminalRecord& t = e.terminal;
  const CommandAttributes& command = CurrentCommand(e);
  if (t.overwrite_pending || t.field_number < 1 || t.field_number > command.Fields()) {
    return Refuse(e);
  }
  // Hash may close a field early only once it holds its fewest digits.
  if (t.digits_in_field < command.FewestDigits(t.field_number)) return Refuse(e);
  CloseField(e, command);
}

void BackOnePlace(Entry& e) {
  TerminalRecord& t = e.terminal;
  // Backspace does nothing while an overwrite is pending.
  if (t.overwrite_pending) return;
  if (t.digits_in_field > 0) {
    t.display[--t.cursor] = ' ';
    --t.digits_in_field;
    return;
  }
  if (t.field_number <= 1) return BackToCommandNumber(e);
  const CommandAttributes& command = CurrentCommand(e);
  t.display[--t.cursor] = ' ';  // the separator
  // The previous field's last digit is blanked with the separator: on "123=45," the "," and "5"
  // go, leaving cursor 5, field 1 and one digit counted back to the "=".
  if (t.cursor > 0 && IsDigit(t.display[t.cursor - 1])) t.display[--t.cursor] = ' ';
  --t.field_number;
  int digits = 0;
  while (t.cursor - digits > 0 && IsDigit(t.display[t.cursor - digits - 1])) ++digits;
  t.digits_in_field = static_cast<uint8_t>(digits);
  if (t.field_number <= command.AddressFields())
    t.state = kAddress;
  else
    t.state = kData;
}

void StoreOrShow(Entry& e) {
  TerminalRecord& t = e.terminal;
  if (t.overwrite_pending) return;
  const CommandAttributes& command = CurrentCommand(e);
  int field = t.field_number;
  if (field < 1 || field > command.Fields()) return;
  // A field holding at least its fewest digits is stored; otherwise only an empty first data field
  // shows the stored value, and a partial field makes Hash do nothing.
  if (t.digits_in_field >= command.FewestDigits(field)) return RunSet(e, command);
  if (t.digits_in_field > 0 || field != command.AddressFields() + 1) return;
  if (!RunShow(e, command, false)) return;
  // Typing after a show replaces the shown value.
  t.overwrite_pending = kPending;
  ReturnOrEnd(e, command, kData);
}

void Store(Entry& e) { RunSet(e, CurrentCommand(e)); }

void BackIntoLastField(Entry& e) {
  TerminalRecord& t = e.terminal;
  const CommandAttributes& command = CurrentCommand(e);
  int last = command.Fields();
  if (last < 1 || t.cursor == 0) return Refuse(e);
  t.field_number = static_cast<uint8_t>(last);
  t.display[--t.cursor] = ' ';
  // The last field is taken as one short of full: MostDigits 2 leaves digits_in_field 1 after its
  // last character is blanked.
  t.digits_in_field = static_cast<uint8_t>(command.MostDigits(last) - 1);
  t.state = kData;
}

void ShowOnlyHash(Entry& e) {
  const CommandAttributes& command = CurrentCommand(e);
  if (RunShow(e, command, true)) ReturnOrEnd(e, command, kIdle);
}

}  // namespace z7::entry
