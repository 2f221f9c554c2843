#include "engine/command_number_entry.h"

#include "engine/display.h"
#include "engine/key_dispatch.h"

namespace z7::entry {
namespace {

int NumberLength(const TerminalRecord& t) {
  return t.state == kCommandNumberLong ? kLongNumberDigits : kShortNumberDigits;
}

// Kinds of the main unit's other entry forms (repeated stores, continued shows), which no command
// of this tool bears: their entry stops at the number, leaving the terminal idle.
struct KindRange {
  uint8_t first, last;
};
constexpr KindRange kIdleKinds[] = {{9, 14}, {19, 30}, {32, 255}};

bool EntryStopsAtNumber(uint8_t kind) {
  for (const KindRange& range : kIdleKinds) {
    if (kind >= range.first && kind <= range.last) return true;
  }
  return false;
}

// The first entry state of the command just numbered, by its kind and then by its fields.
void Classify(Entry& e) {
  TerminalRecord& t = e.terminal;
  const CommandAttributes& command = CurrentCommand(e);
  t.field_number = 1;
  t.digits_in_field = 0;
  switch (command.kind) {
    case kKindClear:
      t.state = kClearCode;
      return;
    case kKindMemoryRead:
    case kKindMemoryWrite:
      t.overwrite_position = t.cursor;
      t.state = kMemoryAddress;
      return;
    case kKindStoreAtOnce:
      t.state = kDataComplete;
      return;
    case kKindDataConfirm:
    case kKindYesNo:
      t.state = kConfirmData;
      return;
  }
  if (EntryStopsAtNumber(command.kind)) {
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

}  // namespace

void CommandDigit(Entry& e) {
  TerminalRecord& t = e.terminal;
  bool first = t.cursor == 0;
  PutChar(t, e.key);
  if (first && IsLongNumber(e.key)) {
    t.display[kShortNumberDigits] = ' ';
    t.display[kLongNumberDigits] = '=';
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
    t.display[kLongNumberDigits] = ' ';
    t.display[kShortNumberDigits] = '=';
    t.state = kCommandNumber;
  }
}

void BackToCommandNumber(Entry& e) {
  TerminalRecord& t = e.terminal;
  bool long_number = IsLongNumber(t.display[0]);
  int length = long_number ? kLongNumberDigits : kShortNumberDigits;
  t.display[length] = ' ';
  t.display[length - 1] = ' ';
  t.cursor = static_cast<uint8_t>(length - 1);
  t.field_number = 0;
  t.digits_in_field = 0;
  t.state = long_number ? kCommandNumberLong : kCommandNumber;
}

}  // namespace z7::entry
