#include "engine/key_dispatch.h"

#include "engine/clear_entry.h"
#include "engine/command_number_entry.h"
#include "engine/confirm_entry.h"
#include "engine/entry_action.h"
#include "engine/field_entry.h"
#include "engine/memory_inspection.h"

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

struct Row {
  Action digit, hash, hex_letter, backspace;
};

// Star restarts in every state and the step keys and Other are refused everywhere, so a row
// names only the four columns that differ.
constexpr Row kUnreachable = {Refuse, Refuse, Refuse, Refuse};
constexpr Row kRows[kDispatchRows] = {
    /* 0x00 Idle */ {Refuse, Refuse, Refuse, Refuse},
    /* 0x10 CommandNumber */ {CommandDigit, Refuse, Refuse, CommandBackspace},
    /* 0x11 CommandNumberLong */ {CommandDigit, Refuse, Refuse, CommandBackspace},
    /* 0x20 Address */ {FieldDigit, CloseFieldOnHash, Refuse, BackOnePlace},
    /* 0x30 Data */ {FieldDigit, StoreOrShow, DataHexLetter, BackOnePlace},
    /* 0x31 DataComplete */ {Refuse, Store, Refuse, BackIntoLastField},
    /* 0x40-0x42 */ kUnreachable,
    kUnreachable,
    kUnreachable,
    /* 0x50 MemoryAddress */ {MemoryAddressDigit, Refuse, MemoryAddressDigit, Refuse},
    /* 0x51 MemoryAddressMore */ {MemoryAddressDigit, Refuse, MemoryAddressDigit, Refuse},
    /* 0x52 MemoryShown */ {MemoryValueDigit, Refuse, MemoryValueDigit, Refuse},
    /* 0x53 MemoryValue */ {MemoryValueDigit, Refuse, MemoryValueDigit, Refuse},
    /* 0x54 MemoryValueComplete */ {Refuse, MemoryWrite, Refuse, Refuse},
    /* 0x60-0x62 */ kUnreachable,
    kUnreachable,
    kUnreachable,
    /* 0x70 ClearCode */ {ClearCodeDigit, Refuse, Refuse, ClearCodeBack},
    /* 0x71 ClearCodeComplete */ {Refuse, ClearAsk, Refuse, ClearCodeBack},
    /* 0x72 ClearAnswer */ {ClearAnswerDigit, Refuse, Refuse, Refuse},
    /* 0x73 ClearAnswered */ {Refuse, ClearExecute, Refuse, ClearAnswerBack},
    /* 0x80 */ kUnreachable,
    /* 0x90 ShowOnly */ {Refuse, ShowOnlyHash, Refuse, BackOnePlace},
    /* 0xA0 ConfirmData */ {ConfirmDigit, ConfirmDataHash, Refuse, Refuse},
    /* 0xA1 ConfirmReady */ {Refuse, ConfirmCheckAndAsk, Refuse, Refuse},
    /* 0xA2 ConfirmAnswer */ {ConfirmAnswerDigit, Refuse, Refuse, Refuse},
    /* 0xA3 ConfirmAnswered */ {Refuse, ConfirmExecute, Refuse, Refuse},
};

Action ActionFor(int row, KeyClass key_class) {
  const Row& r = kRows[row];
  switch (key_class) {
    case kKeyDigit:
      return r.digit;
    case kKeyStar:
      return Restart;
    case kKeyHash:
      return r.hash;
    case kKeyHexLetter:
      return r.hex_letter;
    case kKeyBackspace:
      return r.backspace;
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
  if (key == 0xB03C) return kKeyStepForward;
  if (key == 0xB03A) return kKeyStepBack;
  if (key == 0xB056) return kKeyStepValue;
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
  // A damaged state or cursor is treated as Idle on a full line rather than trusted.
  int row = DispatchRow(terminal.state);
  if (row < 0) {
    terminal.state = kIdle;
    row = 0;
  }
  if (terminal.cursor > kDisplayWidth) terminal.cursor = kDisplayWidth;
  KeyClass key_class = ClassifyKey(input.key);
  Entry entry{data, terminal, handlers, static_cast<char>(input.key)};
  ActionFor(row, key_class)(entry);
  terminal.display[kDisplayWidth] = 0;
  terminal.scroll = terminal.cursor > 20 ? terminal.cursor - 20 : 0;
}

}  // namespace z7
