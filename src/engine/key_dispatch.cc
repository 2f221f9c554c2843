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

// The dispatch row of every state code (-1 for a code that is no state) and the class of every
// one-byte key, made when compiled: each key looks both up once instead of walking the majors
// and comparing the key against every class.
struct RowOfState {
  int8_t of[256];
  constexpr int8_t operator[](uint8_t state) const { return of[state]; }
};
constexpr RowOfState MakeRowOfState() {
  RowOfState rows{};
  int row = 0;
  for (int major = 0; major <= 0xF; ++major) {
    for (int minor = 0; minor <= 0xF; ++minor) {
      bool state = major <= 0xA && minor < kMinorStates[major];
      rows.of[major << 4 | minor] = static_cast<int8_t>(state ? row++ : -1);
    }
  }
  return rows;
}
constexpr RowOfState kRowOfState = MakeRowOfState();
static_assert(kRowOfState[0xA3] == kDispatchRows - 1);

constexpr uint16_t kByteKeys = 256;
struct ClassOfByteKey {
  KeyClass of[kByteKeys];
  constexpr KeyClass operator[](uint16_t key) const { return of[key]; }
};
constexpr ClassOfByteKey MakeClassOfByteKey() {
  ClassOfByteKey classes{};
  for (uint16_t key = 0; key < kByteKeys; ++key) {
    KeyClass c = kKeyOther;
    if (key >= '0' && key <= '9') c = kKeyDigit;
    if (key == '*') c = kKeyStar;
    if (key == '#') c = kKeyHash;
    if (key >= 'A' && key <= 'F') c = kKeyHexLetter;
    if (key == kBackspaceKey) c = kKeyBackspace;
    classes.of[key] = c;
  }
  return classes;
}
constexpr ClassOfByteKey kClassOfByteKey = MakeClassOfByteKey();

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
  if (key < kByteKeys) return kClassOfByteKey[key];
  if (key == kStepForwardKey) return kKeyStepForward;
  if (key == kStepBackKey) return kKeyStepBack;
  if (key == kStepValueKey) return kKeyStepValue;
  return kKeyOther;
}

int DispatchRow(uint8_t state) { return kRowOfState[state]; }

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
