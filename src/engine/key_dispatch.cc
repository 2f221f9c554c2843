#include "engine/key_dispatch.h"

#include "engine/command_table.h"
#include "engine/display.h"
#include "texts.h"

namespace z7 {
namespace {

// Everything an action works on for the key being processed.
struct Entry {
  SystemData& data;
  TerminalRecord& terminal;
  const HandlerTables& handlers;
  char key;
};

using Action = void (*)(Entry&);

constexpr uint8_t kPending = 0xFF;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The command on the display (its number stands at positions 0-3); also sets the engine globals
// that handlers read.
const CommandAttributes& Command(Entry& e) {
  uint16_t index = LookupCommand(e.terminal.display);
  e.data.command_index = index;
  e.data.field_offset = e.terminal.display[0] == '0' || e.terminal.display[0] == '9' ? 1 : 0;
  return kCommandAttributeTable[index];
}

GroupHandler HandlerOf(const std::array<GroupHandler, kGroupCount>& table,
                       const CommandAttributes& command) {
  return command.group < kGroupCount ? table[command.group] : AlwaysRefuse;
}

// --- Basic actions -------------------------------------------------------------------------

void Refuse(Entry& e) {
  e.data.input.key_accepted = 0;
  e.data.input.follow_up_code = kFollowUpRefused;
}

void Ignore(Entry&) {}

void Restart(Entry& e) {
  TerminalRecord& t = e.terminal;
  ClearDisplay(t);
  t.display[3] = '=';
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

// After a store or show: back to the return field with overwrite pending, or the end.
void ReturnOrEnd(Entry& e, const CommandAttributes& command, uint8_t otherwise) {
  TerminalRecord& t = e.terminal;
  if (command.return_field != 0) {
    t.field_number = command.return_field;
    t.overwrite_pending = kPending;
    t.digits_in_field = 0;
    t.state = kAddress;
  } else {
    t.state = otherwise;
  }
}

void MarkStored(Entry& e) {
  if (e.data.input.follow_up_code == kFollowUpNone) e.data.input.follow_up_code = kFollowUpStored;
}

// Runs the set handler and shows its outcome: "P" at the cursor, or the error.
void RunSet(Entry& e, const CommandAttributes& command) {
  uint8_t code = HandlerOf(e.handlers.set, command)(e.data, e.terminal, command);
  if (code != 0) return ShowError(e, code);
  PutChar(e.terminal, 'P');
  MarkStored(e);
  ReturnOrEnd(e, command, kIdle);
}

// Runs the show handler; on success writes the "c" after the value. Returns false on an error.
bool RunShow(Entry& e, const CommandAttributes& command, bool always_pass_c) {
  TerminalRecord& t = e.terminal;
  int start = t.cursor;
  uint8_t code = HandlerOf(e.handlers.show, command)(e.data, t, command);
  if (code != 0) {
    ShowError(e, code);
    return false;
  }
  int length = t.cursor - start;
  if (t.cursor < kDisplayWidth) t.display[t.cursor] = 'c';
  if (always_pass_c || length < 20) PutChar(t, 'c');
  return true;
}

// --- Command number ------------------------------------------------------------------------

int NumberLength(const TerminalRecord& t) { return t.state == kCommandNumberLong ? 4 : 3; }

void Classify(Entry& e) {
  TerminalRecord& t = e.terminal;
  const CommandAttributes& command = Command(e);
  t.field_number = 1;
  t.digits_in_field = 0;
  uint8_t kind = command.kind;
  if (kind == kKindClear) {
    t.state = kClearCode;
  } else if (kind == kKindMemoryRead || kind == kKindMemoryWrite) {
    t.overwrite_position = t.cursor;
    t.state = kMemoryAddress;
  } else if (kind == 8) {
    t.state = kDataComplete;
  } else if (kind == kKindDataConfirm || kind == kKindYesNo) {
    t.state = kConfirmData;
  } else if ((kind >= 9 && kind <= 14) || (kind >= 19 && kind <= 30) || kind > 31) {
    t.state = kIdle;
  } else if (command.AddressFields() > 0) {
    t.state = kAddress;
  } else if (command.DataFields() > 0) {
    t.overwrite_position = t.cursor;
    t.state = kData;
  } else {
    t.state = kShowOnly;
  }
}

void CommandDigit(Entry& e) {
  TerminalRecord& t = e.terminal;
  bool first = t.cursor == 0;
  PutChar(t, e.key);
  if (first && (e.key == '0' || e.key == '9')) {
    t.display[3] = ' ';
    t.display[4] = '=';
    t.state = kCommandNumberLong;
  }
  int length = NumberLength(t);
  if (t.cursor == length) {
    t.display[length] = '=';  // Backspace may have blanked it
    t.cursor = length + 1;
    Classify(e);
  }
}

void CommandBackspace(Entry& e) {
  TerminalRecord& t = e.terminal;
  if (t.cursor == 0) return;
  t.display[--t.cursor] = ' ';
  if (t.state == kCommandNumberLong && t.cursor == 0) {
    t.display[4] = ' ';
    t.display[3] = '=';
    t.state = kCommandNumber;
  }
}

// Steps back from the first field onto the command number.
void BackToCommandNumber(Entry& e) {
  TerminalRecord& t = e.terminal;
  int length = t.display[0] == '0' || t.display[0] == '9' ? 4 : 3;
  t.display[length] = ' ';
  t.display[length - 1] = ' ';
  t.cursor = length - 1;
  t.field_number = 0;
  t.digits_in_field = 0;
  t.state = length == 4 ? kCommandNumberLong : kCommandNumber;
}

// --- Fields --------------------------------------------------------------------------------

void CloseField(Entry& e, const CommandAttributes& command) {
  TerminalRecord& t = e.terminal;
  int field = t.field_number;
  if (field == command.return_field) t.overwrite_position = t.cursor - t.digits_in_field;
  t.digits_in_field = 0;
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

void FieldDigit(Entry& e) {
  TerminalRecord& t = e.terminal;
  const CommandAttributes& command = Command(e);
  if (t.field_number < 1 || t.field_number > command.Fields()) return Refuse(e);
  if (t.overwrite_pending) {
    t.cursor = t.overwrite_position;
    BlankFrom(t, t.cursor);
    t.overwrite_pending = 0;
  }
  PutChar(t, e.key);
  ++t.digits_in_field;
  if (t.digits_in_field >= command.MostDigits(t.field_number)) CloseField(e, command);
}

void DataHexLetter(Entry& e) {
  if (Command(e).kind == kKindHexData) return FieldDigit(e);
  Ignore(e);
}

void CloseFieldOnHash(Entry& e) {
  TerminalRecord& t = e.terminal;
  const CommandAttributes& command = Command(e);
  if (t.overwrite_pending || t.field_number < 1 || t.field_number > command.Fields()) {
    return Refuse(e);
  }
  if (t.digits_in_field < command.FewestDigits(t.field_number)) return Refuse(e);
  CloseField(e, command);
}

void BackOnePlace(Entry& e) {
  TerminalRecord& t = e.terminal;
  if (t.overwrite_pending) return;
  if (t.digits_in_field > 0) {
    t.display[--t.cursor] = ' ';
    --t.digits_in_field;
    return;
  }
  if (t.field_number <= 1) return BackToCommandNumber(e);
  const CommandAttributes& command = Command(e);
  t.display[--t.cursor] = ' ';  // the separator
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
  const CommandAttributes& command = Command(e);
  int field = t.field_number;
  if (field < 1 || field > command.Fields()) return;
  if (t.digits_in_field >= command.FewestDigits(field)) return RunSet(e, command);
  if (t.digits_in_field > 0 || field != command.AddressFields() + 1) return;
  if (!RunShow(e, command, false)) return;
  t.overwrite_pending = kPending;
  ReturnOrEnd(e, command, kData);
}

void Store(Entry& e) { RunSet(e, Command(e)); }

void BackIntoLastField(Entry& e) {
  TerminalRecord& t = e.terminal;
  const CommandAttributes& command = Command(e);
  int last = command.Fields();
  if (last < 1 || t.cursor == 0) return Refuse(e);
  t.field_number = static_cast<uint8_t>(last);
  t.display[--t.cursor] = ' ';
  t.digits_in_field = static_cast<uint8_t>(command.MostDigits(last) - 1);
  t.state = kData;
}

void ShowOnlyHash(Entry& e) {
  TerminalRecord& t = e.terminal;
  const CommandAttributes& command = Command(e);
  if (!RunShow(e, command, true)) return;
  if (command.return_field != 0) {
    ReturnOrEnd(e, command, kIdle);
  } else {
    t.state = kIdle;
  }
}

// --- Clear and reset -----------------------------------------------------------------------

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
  char first = t.display[t.cursor - 2];
  char second = t.display[t.cursor - 1];
  std::string_view word;
  if (first == '0' && second == '0') {
    word = e.data.display_language & 0x80 ? texts::kClearWordLatin : texts::kClearWord;
  } else if (first == '9' && second == '9') {
    word = texts::kResetWord;
  } else {
    return ShowError(e, 1);
  }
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
  e.terminal.display[--e.terminal.cursor] = ' ';
  e.terminal.state = kClearAnswer;
}

void ClearExecute(Entry& e) {
  const CommandAttributes& command = Command(e);
  RunSet(e, command);
  e.terminal.state = kIdle;
  e.terminal.overwrite_pending = 0;
}

// --- Confirmation kinds --------------------------------------------------------------------

void ConfirmDigit(Entry& e) {
  TerminalRecord& t = e.terminal;
  if (t.digits_in_field == 0) BlankFrom(t, t.cursor);
  PutChar(t, e.key);
  ++t.digits_in_field;
  t.state = kConfirmReady;
}

void ConfirmDataHash(Entry& e) {
  TerminalRecord& t = e.terminal;
  const CommandAttributes& command = Command(e);
  if (command.kind != kKindDataConfirm) return Ignore(e);
  if (!RunShow(e, command, true)) return;
  t.cursor = static_cast<uint8_t>(t.cursor >= 2 ? t.cursor - 2 : 0);
}

// The range of a kind-16 command: first line 1-48, optional last 1-48 not below it.
bool RangeEntryValid(Entry& e) {
  const TerminalRecord& t = e.terminal;
  int offset = e.data.field_offset;
  uint8_t first = ReadNumber8(t, 4 + offset, 2, 1, 48);
  if (first == kRead8Failure) return false;
  if (t.display[7 + offset] == '-') return true;
  return ReadNumber8(t, 7 + offset, 2, first, 48) != kRead8Failure;
}

void ConfirmCheckAndAsk(Entry& e) {
  TerminalRecord& t = e.terminal;
  const CommandAttributes& command = Command(e);
  if (command.kind == kKindRangeConfirm && !RangeEntryValid(e)) return ShowError(e, 1);
  if (command.kind == kKindFieldsConfirm &&
      HandlerOf(e.handlers.check, command)(e.data, t, command) != 0) {
    return ShowError(e, 1);
  }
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

// Column from which the prompt is wiped after a confirmed store; "P" stands just before it.
int ConfirmedColumn(const TerminalRecord& t, const CommandAttributes& command, int offset) {
  switch (command.kind) {
    case kKindRangeConfirm:
      return t.display[7 + offset] == '-' ? 10 : 12;
    case kKindFieldsConfirm:
      return t.display[11 + offset] == '-' ? 19 : 16;
    default:
      return 7;
  }
}

void ConfirmExecute(Entry& e) {
  TerminalRecord& t = e.terminal;
  if (t.display[t.cursor - 1] == '0') return Restart(e);
  const CommandAttributes& command = Command(e);
  uint8_t code = HandlerOf(e.handlers.set, command)(e.data, t, command);
  if (code != 0) return ShowError(e, code);
  int column = ConfirmedColumn(t, command, e.data.field_offset);
  BlankFrom(t, column);
  t.display[column - 1] = 'P';
  t.cursor = static_cast<uint8_t>(column);
  MarkStored(e);
  ReturnOrEnd(e, command, kIdle);
}

// --- Memory inspection ---------------------------------------------------------------------

// The eight address characters name a byte of the memory window as a plain hexadecimal offset:
// 00000000-0000003F. Only the maintenance terminals may use it.
int WindowOffset(Entry& e) {
  const TerminalRecord& t = e.terminal;
  uint8_t origin = e.data.input.originating_terminal;
  const uint8_t* options = e.data.system_options;
  if (origin == 0 || (origin != options[42] && origin != options[43])) return -1;
  uint32_t address = 0;
  for (int i = 0; i < 8; ++i) {
    char c = t.display[t.overwrite_position + i];
    int nibble = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (nibble < 0) return -1;
    address = address << 4 | static_cast<uint32_t>(nibble);
  }
  return address < kMemoryWindowSize ? static_cast<int>(address) : -1;
}

void ShowMemoryByte(Entry& e, int offset) {
  TerminalRecord& t = e.terminal;
  t.cursor = static_cast<uint8_t>(t.overwrite_position + 9);
  BlankFrom(t, t.cursor);
  WriteNumber16(t, e.data.memory_window[offset], 2, 16);
  if (Command(e).kind == kKindMemoryWrite) PutChar(t, '-');
  t.digits_in_field = 0;
  t.state = kMemoryShown;
}

void MemoryAddressDigit(Entry& e) {
  TerminalRecord& t = e.terminal;
  PutChar(t, e.key);
  ++t.digits_in_field;
  t.state = kMemoryAddressMore;
  if (t.digits_in_field < 8) return;
  PutChar(t, ' ');
  int offset = WindowOffset(e);
  if (offset < 0) return ShowError(e, 1);
  ShowMemoryByte(e, offset);
}

void MemoryValueDigit(Entry& e) {
  TerminalRecord& t = e.terminal;
  if (t.state == kMemoryShown && Command(e).kind != kKindMemoryWrite) return Ignore(e);
  PutChar(t, e.key);
  t.state = t.state == kMemoryShown ? kMemoryValue : kMemoryValueComplete;
}

void MemoryWrite(Entry& e) {
  TerminalRecord& t = e.terminal;
  int offset = WindowOffset(e);
  if (offset < 0) return ShowError(e, 1);
  int high = t.display[t.cursor - 2], low = t.display[t.cursor - 1];
  auto nibble = [](int c) { return IsDigit(static_cast<char>(c)) ? c - '0' : c - 'A' + 10; };
  e.data.memory_window[offset] = static_cast<uint8_t>(nibble(high) << 4 | nibble(low));
  MarkStored(e);
  ShowMemoryByte(e, offset);
}

// --- The dispatch table --------------------------------------------------------------------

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
