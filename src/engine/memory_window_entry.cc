#include "engine/memory_window_entry.h"

#include "engine/display.h"
#include "engine/group_numbering.h"
#include "engine/key_dispatch.h"

namespace z7::entry {
namespace {

constexpr int kAddressCharacters = 8;
constexpr int kValueCharacters = 2;

// 0-15 for "0"-"9" and "A"-"F", -1 for any other character.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The eight address characters (from the overwrite position) name a byte of the memory window
// as a plain hexadecimal offset: 00000000-0000003F. Only the maintenance terminals may use it,
// and only an address whose characters and the blank after them lie on the line.
int WindowOffset(Entry& e) {
  const TerminalRecord& t = e.terminal;
  if (!IsMaintenanceTerminal(e.data, e.data.input.originating_terminal)) return -1;
  if (t.overwrite_position + kAddressCharacters + 1 > kDisplayWidth) return -1;
  uint32_t address = 0;
  for (int i = 0; i < kAddressCharacters; ++i) {
    int nibble = HexValue(t.display[t.overwrite_position + i]);
    if (nibble < 0) return -1;
    address = address << 4 | static_cast<uint32_t>(nibble);
  }
  return address < kMemoryWindowSize ? static_cast<int>(address) : -1;
}

void ShowMemoryByte(Entry& e, int offset) {
  TerminalRecord& t = e.terminal;
  t.cursor = static_cast<uint8_t>(t.overwrite_position + kAddressCharacters + 1);
  BlankFrom(t, t.cursor);
  WriteNumber16(t, e.data.memory_window[offset], kValueCharacters, 16);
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
  if (t.digits_in_field < kAddressCharacters) return;
  PutChar(t, ' ');
  int offset = WindowOffset(e);
  if (offset < 0) return ShowError(e, 1);
  ShowMemoryByte(e, offset);
}

void MemoryValueDigit(Entry& e) {
  TerminalRecord& t = e.terminal;
  if (t.state == kMemoryShown && CurrentCommand(e).kind != kKindMemoryWrite) return Ignore(e);
  PutChar(t, e.key);
  t.state = t.state == kMemoryShown ? kMemoryValue : kMemoryValueComplete;
}

void MemoryWrite(Entry& e) {
  TerminalRecord& t = e.terminal;
  // The value is the two characters typed before the cursor; a line without them is no value.
  int high = HexValue(t.display[t.cursor - 2]), low = HexValue(t.display[t.cursor - 1]);
  if (high < 0 || low < 0) return Refuse(e);
  int offset = WindowOffset(e);
  if (offset < 0) return ShowError(e, 1);
  e.data.memory_window[offset] = static_cast<uint8_t>(high << 4 | low);
  MarkStored(e);
  ShowMemoryByte(e, offset);
}

}  // namespace z7::entry
