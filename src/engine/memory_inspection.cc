/*
 * Entry actions of the memory commands: eight hexadecimal characters typed from overwrite_position
 * name a byte of the memory window, which is then shown after a blank. For a write command, two
 * further characters and hash store a new byte. The address is not kept: it is parsed again from
 * the display line.
 */
#include "engine/memory_inspection.h"

#include "engine/display.h"
#include "engine/group_numbering.h"
#include "engine/key_dispatch.h"

namespace z7::entry {
namespace {

// The eight address characters name a byte of the memory window as a plain hexadecimal offset:
// 00000000-0000003F. Only the maintenance terminals may use it.
int WindowOffset(Entry& e) {
  const TerminalRecord& t = e.terminal;
  // Every address, read or write, is refused unless the originating terminal is a maintenance one.
  if (!IsMaintenanceTerminal(e.data, e.data.input.originating_terminal)) return -1;
  uint32_t address = 0;
  for (int i = 0; i < 8; ++i) {
    char c = t.display[t.overwrite_position + i];
    int nibble = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (nibble < 0) return -1;
    // Nibbles are read most significant first: "0000002A" gives 42. Any non-hex character, or an
    // offset past the window, refuses the address.
    address = address << 4 | static_cast<uint32_t>(nibble);
  }
  return address < kMemoryWindowSize ? static_cast<int>(address) : -1;
}

void ShowMemoryByte(Entry& e, int offset) {
  TerminalRecord& t = e.terminal;
  t.cursor = static_cast<uint8_t>(t.overwrite_position + 9);
  BlankFrom(t, t.cursor);
  WriteNumber16(t, e.data.memory_window[offset], 2, 16);
  if (CurrentCommand(e).kind == kKindMemoryWrite) PutChar(t, '-');
  t.digits_in_field = 0;
  t.state = kMemoryShown;
}

}  // namespace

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
  if (t.state == kMemoryShown && CurrentCommand(e).kind != kKindMemoryWrite) return Ignore(e);
  PutChar(t, e.key);
  // Two characters complete the value; in kMemoryValueComplete only hash, or star, still acts.
  t.state = t.state == kMemoryShown ? kMemoryValue : kMemoryValueComplete;
}

void MemoryWrite(Entry& e) {
  TerminalRecord& t = e.terminal;
  int offset = WindowOffset(e);
  if (offset < 0) return ShowError(e, 1);
  int high = t.display[t.cursor - 2], low = t.display[t.cursor - 1];
  // The two characters before the cursor are the typed value. The dispatch rows let only digits
  // and A-F reach them, so no other character is handled.
  auto nibble = [](int c) { return IsDigit(static_cast<char>(c)) ? c - '0' : c - 'A' + 10; };
  e.data.memory_window[offset] = static_cast<uint8_t>(nibble(high) << 4 | nibble(low));
  MarkStored(e);
  ShowMemoryByte(e, offset);
}

}  // namespace z7::entry
