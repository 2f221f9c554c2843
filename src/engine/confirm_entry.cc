/*
 * Runs the keys of commands that ask before they store: a data digit, a range or fields is typed,
 * Hash checks it and writes the answer prompt, a "0" or "1" answer follows after a space, and a
 * last Hash restarts or calls the group's set handler. The state moves through kConfirmReady,
 * kConfirmAnswer and kConfirmAnswered in that order. The Hash steps call CurrentCommand first,
 * which also sets data.field_offset; the column arithmetic here adds that offset, shifting every
 * position one place right for a four-digit number.
 */
#include "engine/confirm_entry.h"

#include "engine/display.h"
#include "engine/key_dispatch.h"
#include "texts.h"

namespace z7::entry {
namespace {

// The range of a kind-16 command: first line 1-48, optional last 1-48 not below it.
bool RangeEntryValid(Entry& e) {
  const TerminalRecord& t = e.terminal;
  int offset = e.data.field_offset;
  // The first line is two digits just after the "=": for "169=05..." it reads 5 from positions
  // 4-5. field_offset was set by the CurrentCommand call in ConfirmCheckAndAsk just before this
  // runs.
  uint8_t first = ReadNumber8(t, 4 + offset, 2, 1, kOutsideLines);
  if (first == kRead8Failure) return false;
  // A "-" at position 7+offset means only the first line is checked.
  if (t.display[7 + offset] == '-') return true;
  // The last line's lower bound is the first line, so a range ending below its start fails.
  return ReadNumber8(t, 7 + offset, 2, first, kOutsideLines) != kRead8Failure;
}

// Column from which the prompt is wiped after a confirmed store; "P" stands just before it.
int ConfirmedColumn(const TerminalRecord& t, const CommandAttributes& command, int offset) {
  // For kind 16, a "-" at position 7+offset gives column 10, so "P" lands at position 9; otherwise
  // column 12.
  switch (command.kind) {
    case kKindRangeConfirm:
      return t.display[7 + offset] == '-' ? 10 : 12;
    case kKindFieldsConfirm:
      return t.display[11 + offset] == '-' ? 19 : 16;
    default:
      return 7;
  }
}

}  // namespace

void ConfirmDigit(Entry& e) {
  TerminalRecord& t = e.terminal;
  // The first digit wipes the line from the cursor, so a value shown by ConfirmDataHash is
  // replaced by the typed digit.
  if (t.digits_in_field == 0) BlankFrom(t, t.cursor);
  PutChar(t, e.key);
  ++t.digits_in_field;
  t.state = kConfirmReady;
}

void ConfirmDataHash(Entry& e) {
  TerminalRecord& t = e.terminal;
  const CommandAttributes& command = CurrentCommand(e);
  if (command.kind != kKindDataConfirm) return Ignore(e);
  if (!RunShow(e, command, true)) return;
  // RunShow passed the "c", so stepping back two places puts the cursor on the value's last
  // character: value at 5, "c" at 6, cursor 7 becomes 5, where the next digit overwrites it. The
  // clamp keeps the uint8_t cursor from wrapping below 0.
  t.cursor = static_cast<uint8_t>(t.cursor >= 2 ? t.cursor - 2 : 0);
}

void ConfirmCheckAndAsk(Entry& e) {
  TerminalRecord& t = e.terminal;
  const CommandAttributes& command = CurrentCommand(e);
  if (command.kind == kKindRangeConfirm && !RangeEntryValid(e)) return ShowError(e, 1);
  if (command.kind == kKindFieldsConfirm &&
      HandlerOf(e.handlers.check, command)(e.data, t, command) != 0) {
    return ShowError(e, 1);
  }
  // The answer is the character just before the cursor; an empty line reads as a space, which
  // fails both checks. Kind 31 restarts on "0" without asking; other kinds accept 0-3.
  char digit = t.cursor > 0 ? t.display[t.cursor - 1] : ' ';
  if (command.kind == kKindYesNo) {
    if (digit == '0') return Restart(e);
    if (digit != '1') return ShowError(e, 1);
  } else if (digit < '0' || digit > '3') {
    return ShowError(e, 1);
  }
  // The prompt ends with a blank after which the answer is written.
  PutText(t, texts::kAnswerPrompt);
  t.state = kConfirmAnswer;
}

void ConfirmAnswerDigit(Entry& e) {
  if (e.key != '0' && e.key != '1') return Ignore(e);
  PutChar(e.terminal, ' ');
  PutChar(e.terminal, e.key);
  e.terminal.state = kConfirmAnswered;
}

void ConfirmExecute(Entry& e) {
  TerminalRecord& t = e.terminal;
  // The last character written is the answer, so "0" abandons the command and leaves nothing
  // stored.
  if (t.display[t.cursor - 1] == '0') return Restart(e);
  const CommandAttributes& command = CurrentCommand(e);
  uint8_t code = HandlerOf(e.handlers.set, command)(e.data, t, command);
  if (code != 0) return ShowError(e, code);
  // The column is worked out after the set handler succeeds, using the field_offset set by
  // CurrentCommand above.
  int column = ConfirmedColumn(t, command, e.data.field_offset);
  BlankFrom(t, column);
  t.display[column - 1] = 'P';
  t.cursor = static_cast<uint8_t>(column);
  MarkStored(e);
  ReturnOrEnd(e, command, kIdle);
}

}  // namespace z7::entry
