// The key dispatch table and the step of one key that ProcessKey and FeedKey share: inline, so
// that FeedKey's key on terminal 1 reaches its action without a call in between, and made when
// compiled, so that a key is one load of its action by entry state and key class.
// Engine-internal: only key_dispatch.cc and program_engine.cc include this header.
#pragma once

#include <cstdint>

#include "engine/clear_entry.h"
#include "engine/command_number_entry.h"
#include "engine/confirm_entry.h"
#include "engine/display.h"
#include "engine/entry_action.h"
#include "engine/field_entry.h"
#include "engine/key_dispatch.h"
#include "engine/memory_window_entry.h"

namespace z7::dispatch {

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

inline constexpr int kMinorStates[11] = {1, 2, 1, 2, 3, 5, 3, 4, 1, 1, 4};

// The cursor positions at which a row's actions can work. A command number is typed at
// positions 0-2, or 1-3 once its first digit made it a four-digit number; every later state has
// the number and its "=" before the cursor, and its actions look back only over what entry wrote
// after them. A key on a terminal whose cursor lies outside its row's range is refused, so no
// action indexes the line from a cursor it could not have reached.
struct CursorRange {
  uint8_t lowest, highest;
};
inline constexpr CursorRange kAnyCursor = {0, kDisplayWidth};
inline constexpr CursorRange kShortNumber = {0, kShortNumberDigits - 1};
inline constexpr CursorRange kLongNumber = {1, kLongNumberDigits - 1};
inline constexpr CursorRange kPastNumber = {kShortNumberDigits + 1, kDisplayWidth};

struct Row {
  CursorRange cursor;
  Action digit, hash, hex_letter, backspace;
};

// Star restarts in every state and the step keys and Other are refused everywhere, so a row
// names only the four columns that differ (ColumnsOf below fills in the rest).
inline constexpr Row kUnreachable = {kAnyCursor, Refuse, Refuse, Refuse, Refuse};
inline constexpr Row kRows[kDispatchRows] = {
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
inline constexpr RowOfState kRowOfState = MakeRowOfState();
static_assert(kRowOfState[0xA3] == kDispatchRows - 1);

inline constexpr uint16_t kByteKeys = 256;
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
inline constexpr ClassOfByteKey kClassOfByteKey = MakeClassOfByteKey();

inline KeyClass ClassOf(uint16_t key) {
  if (key < kByteKeys) return kClassOfByteKey[key];
  if (key == kStepForwardKey) return kKeyStepForward;
  if (key == kStepBackKey) return kKeyStepBack;
  if (key == kStepValueKey) return kKeyStepValue;
  return kKeyOther;
}

// Every row with all nine columns, and one more for a terminal whose entry bytes hold no state
// that entry could have reached (a code that is no state, a cursor outside its row's range, an
// overwrite position off the line): there only Star is served. Made when compiled, so that a key
// is one load of its action by row and class, with no branch on the class.
struct Columns {
  CursorRange cursor;
  Action action[kKeyClasses];
};
inline constexpr int kDamagedRow = kDispatchRows;
struct AllColumns {
  Columns row[kDispatchRows + 1];
};
constexpr Columns ColumnsOf(const Row& row) {
  Columns columns{row.cursor, {}};
  for (Action& action : columns.action) action = Refuse;
  columns.action[kKeyDigit] = row.digit;
  columns.action[kKeyStar] = Restart;
  columns.action[kKeyHash] = row.hash;
  columns.action[kKeyHexLetter] = row.hex_letter;
  columns.action[kKeyBackspace] = row.backspace;
  return columns;
}
constexpr AllColumns MakeAllColumns() {
  AllColumns all{};
  for (int r = 0; r < kDispatchRows; ++r) all.row[r] = ColumnsOf(kRows[r]);
  all.row[kDamagedRow] = ColumnsOf(kUnreachable);
  return all;
}
inline constexpr AllColumns kColumns = MakeAllColumns();

// The row that serves a key on the terminal: its state's row when the terminal's entry bytes are
// ones that row can work with, the damaged row otherwise.
inline const Columns& ServingColumns(const TerminalRecord& terminal) {
  int index = kRowOfState[terminal.state];
  const Columns& row = kColumns.row[index < 0 ? kDamagedRow : index];
  bool serves = terminal.cursor >= row.cursor.lowest && terminal.cursor <= row.cursor.highest &&
                terminal.overwrite_position <= kDisplayWidth;
  return serves ? row : kColumns.row[kDamagedRow];
}

// Runs the key on the terminal, which the caller has checked is one of 1-253: sets the
// key-accepted flag and FollowUpCode to 1, dispatches, recomputes the scroll column.
inline void StepKey(SystemData& data, const HandlerTables& handlers, TerminalRecord& terminal,
                    uint16_t key) {
  data.input.key_accepted = 1;
  data.input.follow_up_code = kFollowUpNone;
  Entry entry{data, terminal, handlers, static_cast<char>(key)};
  // Star restarts whatever the terminal holds, so it also recovers a terminal whose entry bytes
  // were damaged; every other key needs a row that can serve it.
  ServingColumns(terminal).action[ClassOf(key)](entry);
  terminal.display[kDisplayWidth] = 0;
  terminal.scroll = ScrollColumn(terminal.cursor);
}

}  // namespace z7::dispatch
