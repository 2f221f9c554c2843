// The 30-character programming display line: writing at the cursor, and the field readers and
// writers that group handlers use. Positions are display positions 0-29; nothing here ever writes
// past position 29 or reads outside the line, whatever position a caller passes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/system_data.h"

namespace z7 {

// The main unit's screen shows 20 columns of the line; the scroll column is the first shown.
inline constexpr int kScreenColumns = 20;
inline uint8_t ScrollColumn(uint8_t cursor) {
  return cursor > kScreenColumns ? static_cast<uint8_t>(cursor - kScreenColumns) : 0;
}

inline constexpr uint8_t kRead8Failure = 0xFF;
inline constexpr uint16_t kRead16Failure = 0xFFFF;
inline constexpr uint32_t kRead32Failure = 0xFFFFFFFF;

// Writes one character at the cursor and advances it; on a full line (cursor 30) nothing changes.
// Inline: most keys write one character.
inline void PutChar(TerminalRecord& terminal, char c) {
  if (terminal.cursor >= kDisplayWidth) return;
  terminal.display[terminal.cursor++] = c;
}
void PutText(TerminalRecord& terminal, std::string_view text);
// Blanks positions from..29.
void BlankFrom(TerminalRecord& terminal, int from);
void ClearDisplay(TerminalRecord& terminal);

// n digits at position, each taken as the character minus '0', summed with place values in 8
// bits; kRead8Failure when the result lies outside lo..hi or the digits leave the line.
uint8_t ReadNumber8(const TerminalRecord& terminal, int position, int n, int lo, int hi);
// As ReadNumber8 with each digit taken as the low four bits of its character (a space reads 0),
// summed in 16 or 32 bits.
uint16_t ReadNumber16(const TerminalRecord& terminal, int position, int n, uint32_t lo,
                      uint32_t hi);
uint32_t ReadNumber32(const TerminalRecord& terminal, int position, int n, uint32_t lo,
                      uint32_t hi);
// How many decimal digits stand at the start of text, at most limit.
int CountDigits(std::string_view text, int limit);

// value as exactly n digits in base (2-16), most significant first, at the cursor; digits above
// 9 are written "A", "B" and so on.
void WriteNumber16(TerminalRecord& terminal, uint16_t value, int n, int base);
void WriteNumber32(TerminalRecord& terminal, uint32_t value, int n, int base);

// The display line as 30 characters.
std::string DisplayLine(const TerminalRecord& terminal);

}  // namespace z7
