#include "engine/key_dispatch.h"

#include "engine/clear_entry.h"
#include "engine/command_number_entry.h"
#include "engine/confirm_entry.h"
#include "engine/display.h"
#include "engine/entry_action.h"
#include "engine/field_entry.h"
#include "engine/memory_window_entry.h"

namespace z7 {
namespace {

using entry::Action;
using entry::BackIntoLastField;
using entry::BackOnePlace;
using entry::ClearAnswerBack;
using entry::ClearAnswerDigit;
using entry::ClearAsk;
using entry::ClearCodeBack;
using entry::ClearCodeDigit;
using entry::ClearExecute;
using entry::CloseFieldOnHash;
using entry::CommandBackspace;
using entry::CommandDigit;
using entry::ConfirmAnswerDigit;
using entry::ConfirmCheckAndAsk;
using entry::ConfirmDataHash;
using entry::ConfirmDigit;
using entry::ConfirmExecute;
using entry::DataHexLetter;
using entry::Entry;
using entry::FieldDigit;
using entry::MemoryAddressDigit;
using entry::MemoryValueDigit;
using entry::MemoryWrite;
using entry::Refuse;
using entry::Restart;
using entry::ShowOnlyHash;
using entry::Store;
using entry::StoreOrShow;

constexpr int kMinorStates[11] = {1, 2, 1, 2, 3, 5, 3, 4, 1, 1, 4};

// The cursor positions at which a row's actions can work. A command number is typed at
// positions 0-2, or 1-3 once its first digit made it a four-digit number; every later state has
// the number and its "=" before the cursor, and its actions look back only over what entry wrote
// after them. A key on a terminal whose cursor lies outside its row's range is refused, so no
// action indexes the line from a cursor it could not have reached.
struct CursorRange {
  uint8_t lowest, highest;
};
constexpr CursorRange kAnyCursor = {0, kDisplayWidth};
constexpr CursorRange kShortNumber = {0, kShortNumberDigits - 1};
constexpr CursorRange kLongNumber = {1, kLongNumberDigits - 1};
constexpr CursorRange kPastNumber = {kShortNumberDigits + 1, kDisplayWidth};

struct Row {
  CursorRange cursor;
  Action digit, hash, hex_letter, backspace;
};

// Star restarts in every state and the step keys and Other are refused everywhere, so a row
// names only the four columns that differ.
constexpr Row kUnreachable = {kAnyCursor, Refuse, Refuse, Refuse, Refuse};
constexpr Row kRows[kDispatchRows] = {
    /* 0x00 Idle */ {kAnyCursor, Refuse, Refuse, Refuse, Refuse},
    /* 0x10 CommandNumber */ {kShortNumber, CommandDigit, Refuse, Refuse, CommandBackspace},
    /* 0x11 CommandNumberLong */ {kLongNumber, CommandDigit, Refuse, Refuse, CommandBackspace},
    /* 0x20 Address */ {kPastNumber, FieldDigit, CloseFieldOnHash, Refuse, BackOnePlace},
    /* 0x30 Data */ {kPastNumber, FieldDigit, StoreOrShow, DataHexLetter, BackOnePlace},
    /* 0x31 DataComplete */ {kPastNumber, Refuse, Store, Refuse, BackIntoLastField},
    /* 0x40-0x42 */ kUnreachable,
    kUnreachable,
    kUnreachable,
    /* 0x50 MemoryAddress */
    {kPastNumber, MemoryAddressDigit, Refuse, MemoryAddressDigit, Refuse},
    /* 0x51 MemoryAddressMore */
    {kPastNumber, MemoryAddressDigit, Refuse, MemoryAddressDigit, Refuse},
    /* 0x52 MemoryShown */ {kPastNumber, MemoryValueDigit, Refuse, MemoryValueDigit, Refuse},
    /* 0x53 MemoryValue */ {kPastNumber, MemoryValueDigit, Refuse, MemoryValueDigit, Refuse},
    /* 0x54 MemoryValueComplete */ {kPastNumber, Refuse, MemoryWrite, Refuse, Refuse},
    /* 0x60-0x62 */ kUnreachable,
    kUnreachable,
    kUnreachable,
    /* 0x70 ClearCode */ {kPastNumber, ClearCodeDigit, Refuse, Refuse, ClearCodeBack},
    /* 0x71 ClearCodeComplete */ {kPastNumber, Refuse, ClearAsk, Refuse, ClearCodeBack},
    /* 0x72 ClearAnswer */ {kPastNumber, ClearAnswerDigit, Refuse, Refuse, Refuse},
    /* 0x73 ClearAnswered */ {kPastNumber, Refuse, ClearExecute, Refuse, ClearAnswerBack},
    /* 0x80 */ kUnreachable,
    /* 0x90 ShowOnly */ {kPastNumber, Refuse, ShowOnlyHash, Refuse, BackOnePlace},
    /* 0xA0 ConfirmData */ {kPastNumber, ConfirmDigit, ConfirmDataHash, Refuse, Refuse},
    /* 0xA1 ConfirmReady */ {kPastNumber, Refuse, ConfirmCheckAndAsk, Refuse, Refuse},
    /* 0xA2 ConfirmAnswer */ {kPastNumber, ConfirmAnswerDigit, Refuse, Refuse, Refuse},
    /* 0xA3 ConfirmAnswered */ {kPastNumber, Refuse, ConfirmExecute, Refuse, Refuse},
};

// The row that can serve a key on the terminal, or nullptr when its entry bytes hold no state
// that entry could have reached: a code that is no state, a cursor outside the row's range or an
// overwrite position off the line.
const Row* ServingRow(const TerminalRecord& terminal) {
  int index = DispatchRow(terminal.state);
  if (index < 0) return nullptr;
  const Row& row = kRows[index];
  if (terminal.cursor < row.cursor.lowest || terminal.cursor > row.cursor.highest) return nullptr;
  if (terminal.overwrite_position > kDisplayWidth) return nullptr;
  return &row;
}

// Star is not among the columns: it restarts in every state.
Action ActionFor(const Row& row, KeyClass key_class) {
  switch (key_class) {
    case kKeyDigit:
      return row.digit;
    case kKeyHash:
      return row.hash;
    case kKeyHexLetter:
      return row.hex_letter;
    case kKeyBackspace:
      return row.backspace;
    default:
      return Refuse;
  }
}

}  // namespace

KeyClass ClassifyKey(uint16_t key) {
  if (key >= '0' && key <= '9') return kKeyDigit;
  if (key == '*') return kKeyStar;
  if (key == '#') return kKeyHash;
  if (key >= 'A' && key <= 'F') return kKeyHexLetter;
  if (key == kStepForwardKey) return kKeyStepForward;
  if (key == kStepBackKey) return kKeyStepBack;
  if (key == kStepValueKey) return kKeyStepValue;
  if (key == kBackspaceKey) return kKeyBackspace;
  return kKeyOther;
}

int DispatchRow(uint8_t state) {
  int major = state >> 4, minor = state & 0x0F;
  if (major > 0xA || minor >= kMinorStates[major]) return -1;
  int row = minor;
  for (int m = 0; m < major; ++m) row += kMinorStates[m];
  return row;
}

void ProcessKey(SystemData& data, const HandlerTables& handlers) {
  InputSession& input = data.input;
  input.key_accepted = 1;
  input.follow_up_code = kFollowUpNone;
  if (input.current_terminal < 1 || input.current_terminal > kTerminals) {
    input.key_accepted = 0;
    input.follow_up_code = kFollowUpRefused;
    return;
  }
  TerminalRecord& terminal = Terminal(data, input.current_terminal);
  KeyClass key_class = ClassifyKey(input.key);
  Entry entry{data, terminal, handlers, static_cast<char>(input.key)};
  // Star restarts whatever the terminal holds, so it also recovers a terminal whose entry bytes
  // were damaged; every other key needs a row that can serve it.
  const Row* row = ServingRow(terminal);
  if (key_class == kKeyStar) {
    Restart(entry);
  } else if (row == nullptr) {
    Refuse(entry);
  } else {
    ActionFor(*row, key_class)(entry);
  }
  terminal.display[kDisplayWidth] = 0;
  terminal.scroll = ScrollColumn(terminal.cursor);
}

}  // namespace z7
