/*
 * Holds the steps that the key actions share: finding a group's handler, refusing or ignoring a
 * key, starting a fresh command number, showing an error, and running a group's set or show
 * handler with its outcome written on the line. RunSet and RunShow end in ShowError whenever the
 * handler returns nonzero. On success RunSet calls MarkStored before ReturnOrEnd, so the follow-up
 * code is raised before the state moves on.
 */
#include "engine/entry_action.h"

#include "engine/display.h"
#include "engine/key_dispatch.h"

namespace z7::entry {

GroupHandler HandlerOf(const std::array<GroupHandler, kGroupCount>& table,
                       const CommandAttributes& command) {
  // A group number past the table gives AlwaysRefuse, so a record with a bad group never indexes
  // outside the array.
  return command.group < kGroupCount ? table[command.group] : AlwaysRefuse;
}

void Refuse(Entry& e) {
  // Unlike Ignore, the key is marked not accepted and the follow-up code is set to refused.
  e.data.input.key_accepted = 0;
  e.data.input.follow_up_code = kFollowUpRefused;
}

void Ignore(Entry&) {}

void Restart(Entry& e) {
  TerminalRecord& t = e.terminal;
  ClearDisplay(t);
  // Position 3 is where "=" follows a three-digit number; CommandDigit moves it to position 4 when
  // the first digit begins a four-digit one.
  t.display[kShortNumberDigits] = '=';
  t.cursor = t.scroll = t.field_number = t.digits_in_field = 0;
  t.overwrite_position = t.overwrite_pending = t.step_count = 0;
  t.continuation = t.continuation_flag = 0;
  t.state = kCommandNumber;
}

void ShowError(Entry& e, uint8_t code) {
  TerminalRecord& t = e.terminal;
  ClearDisplay(t);
  t.cursor = 0;
  t.display[0] = '-';
  t.display[1] = '-';
  t.display[2] = code == 1 ? 'P' : 'c';
  t.overwrite_pending = 0;
  t.state = kIdle;
}

void ReturnOrEnd(Entry& e, const CommandAttributes& command, uint8_t otherwise) {
  TerminalRecord& t = e.terminal;
  if (command.return_field != 0) {
    t.field_number = command.return_field;
    // Pending overwrite makes the next FieldDigit return the cursor to overwrite_position and
    // blank the line from there.
    t.overwrite_pending = kPending;
    t.digits_in_field = 0;
    t.state = kAddress;
  } else {
    t.state = otherwise;
  }
}

void MarkStored(Entry& e) {
  // Only a follow-up still at none is raised, so a refusal or a code set by the handler stays; the
  // stored callback runs only when one is set.
  if (e.data.input.follow_up_code == kFollowUpNone) e.data.input.follow_up_code = kFollowUpStored;
  if (e.handlers.stored) e.handlers.stored(e.terminal);
}

void RunSet(Entry& e, const CommandAttributes& command) {
  uint8_t code = HandlerOf(e.handlers.set, command)(e.data, e.terminal, command);
  if (code != 0) return ShowError(e, code);
  PutChar(e.terminal, 'P');
  MarkStored(e);
  ReturnOrEnd(e, command, kIdle);
}

bool RunShow(Entry& e, const CommandAttributes& command, bool always_pass_c) {
  TerminalRecord& t = e.terminal;
  int start = t.cursor;
  uint8_t code = HandlerOf(e.handlers.show, command)(e.data, t, command);
  if (code != 0) {
    ShowError(e, code);
    return false;
  }
  // The count of positions the handler wrote decides below whether the cursor passes the "c".
  int length = t.cursor - start;
  // The "c" is placed even when the cursor will not pass it: start 8 and a 20-character value
  // leave cursor 28 with "c" at 28.
  if (t.cursor < kDisplayWidth) t.display[t.cursor] = 'c';
  // A value as wide as the screen leaves the cursor on its "c".
  if (always_pass_c || length < kScreenColumns) PutChar(t, 'c');
  return true;
}

}  // namespace z7::entry
