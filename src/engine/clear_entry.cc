/*
 * Key handlers for the clear-and-reset entry, each moving terminal.state on: two code digits, a
 * Hash that replaces the code with its question, a one-digit answer, and a Hash that passes the
 * current command to RunSet.
 */
#include "engine/clear_entry.h"

#include <string_view>

#include "engine/command_number_entry.h"
#include "engine/display.h"
#include "engine/key_dispatch.h"
#include "texts.h"

namespace z7::entry {

void ClearCodeDigit(Entry& e) {
  TerminalRecord& t = e.terminal;
  PutChar(t, e.key);
  if (++t.digits_in_field >= 2) t.state = kClearCodeComplete;
}

void ClearCodeBack(Entry& e) {
  TerminalRecord& t = e.terminal;
  if (t.digits_in_field == 0) return BackToCommandNumber(e);
  t.display[--t.cursor] = ' ';
  --t.digits_in_field;
  t.state = kClearCode;
}

void ClearAsk(Entry& e) {
  TerminalRecord& t = e.terminal;
  // The code is read as the two characters just before the cursor, so the cursor must stand right
  // after them.
  char first = t.display[t.cursor - 2];
  char second = t.display[t.cursor - 1];
  std::string_view word;
  if (first == '0' && second == '0') {
    // Bit 0x80 of display_language selects the Latin clear word.
    word = e.data.display_language & 0x80 ? texts::kClearWordLatin : texts::kClearWord;
  } else if (first == '9' && second == '9') {
    word = texts::kResetWord;
  } else {
    return ShowError(e, 1);
  }
  // The cursor steps back over the code so the word overwrites it, and digits_in_field restarts
  // for the answer.
  t.cursor = static_cast<uint8_t>(t.cursor - 2);
  BlankFrom(t, t.cursor);
  PutText(t, word);
  PutText(t, texts::kAnswerPrompt);
  PutChar(t, ' ');
  t.digits_in_field = 0;
  t.state = kClearAnswer;
}

void ClearAnswerDigit(Entry& e) {
  if (e.key != '0' && e.key != '1') return Ignore(e);
  PutChar(e.terminal, e.key);
  e.terminal.state = kClearAnswered;
}

void ClearAnswerBack(Entry& e) {
  // Steps the cursor back one place, over the answer written by ClearAnswerDigit.
  e.terminal.display[--e.terminal.cursor] = ' ';
  e.terminal.state = kClearAnswer;
}

void ClearExecute(Entry& e) {
  const CommandAttributes& command = CurrentCommand(e);
  RunSet(e, command);
  // Clearing overwrite_pending leaves the terminal idle with no overwrite still waiting.
  e.terminal.state = kIdle;
  e.terminal.overwrite_pending = 0;
}

}  // namespace z7::entry
