/*
 * Writes and reads the fixed-width programming line held in TerminalRecord::display. Text goes in
 * at the cursor through PutChar, which stops at the line's end; numbers come out of fixed
 * positions. Each reader first checks that its span lies inside the line and returns its width's
 * all-ones failure value on any out-of-range span or value, so callers compare against
 * kRead8Failure, kRead16Failure or kRead32Failure. Writers build their digits in a local buffer
 * and hand them to PutText.
 */
#include "engine/display.h"

#include <cstring>

namespace z7 {

void PutText(TerminalRecord& terminal, std::string_view text) {
  for (char c : text) PutChar(terminal, c);
}

void BlankFrom(TerminalRecord& terminal, int from) {
  // A negative start is clamped to 0, so the whole line is blanked.
  if (from < 0) from = 0;
  for (int i = from; i < kDisplayWidth; ++i) terminal.display[i] = ' ';
}

void ClearDisplay(TerminalRecord& terminal) {
  std::memset(terminal.display, ' ', kDisplayWidth);
  // The byte after the line is set to zero, so the line also reads as a C string of kDisplayWidth
  // characters.
  terminal.display[kDisplayWidth] = 0;
}

namespace {

bool FieldInLine(int position, int n) {
  // A span of zero characters inside the line passes, and reading it gives 0.
  return position >= 0 && n >= 0 && position + n <= kDisplayWidth;
}

template <typename T>
T ReadLowNibbles(const TerminalRecord& terminal, int position, int n, uint32_t lo, uint32_t hi,
                 T failure) {
  if (!FieldInLine(position, n)) return failure;
  T value = 0;
  for (int i = 0; i < n; ++i) {
    // Masking keeps the low nibble: "7" (0x37) gives 7, a space (0x20) gives 0, so blanks read as
    // zeros.
    value = static_cast<T>(value * 10 + (terminal.display[position + i] & 0x0F));
  }
  if (value < lo || value > hi) return failure;
  return value;
}

template <typename T>
void WriteDigits(TerminalRecord& terminal, T value, int n, int base) {
  if (base < 2 || base > 16 || n <= 0) return;
  char digits[32];
  // The buffer holds 32 digits, so a wider n writes 32.
  if (n > 32) n = 32;
  // Digits fill from the right, leaving leading zeros and dropping high digits: value 26, n 4,
  // base 16 gives "001A"; 1234 with n 2 in base 10 gives "34".
  for (int i = n - 1; i >= 0; --i) {
    int digit = static_cast<int>(value % base);
    digits[i] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
    value = static_cast<T>(value / base);
  }
  PutText(terminal, std::string_view(digits, n));
}

}  // namespace

uint8_t ReadNumber8(const TerminalRecord& terminal, int position, int n, int lo, int hi) {
  if (!FieldInLine(position, n)) return kRead8Failure;
  uint8_t value = 0;
  for (int i = 0; i < n; ++i) {
    value = static_cast<uint8_t>(value * 10 + (terminal.display[position + i] - '0'));
  }
  if (value < lo || value > hi) return kRead8Failure;
  return value;
}

uint16_t ReadNumber16(const TerminalRecord& terminal, int position, int n, uint32_t lo,
                      uint32_t hi) {
  return ReadLowNibbles<uint16_t>(terminal, position, n, lo, hi, kRead16Failure);
}

uint32_t ReadNumber32(const TerminalRecord& terminal, int position, int n, uint32_t lo,
                      uint32_t hi) {
  return ReadLowNibbles<uint32_t>(terminal, position, n, lo, hi, kRead32Failure);
}

int CountDigits(std::string_view text, int limit) {
  // Stops at the first non-digit, the end of text or limit: "12a" with limit 5 gives 2.
  int count = 0;
  while (count < limit && count < static_cast<int>(text.size()) && text[count] >= '0' &&
         text[count] <= '9') {
    ++count;
  }
  return count;
}

void WriteNumber16(TerminalRecord& terminal, uint16_t value, int n, int base) {
  WriteDigits<uint16_t>(terminal, value, n, base);
}

void WriteNumber32(TerminalRecord& terminal, uint32_t value, int n, int base) {
  WriteDigits<uint32_t>(terminal, value, n, base);
}

std::string DisplayLine(const TerminalRecord& terminal) {
  // Copies exactly kDisplayWidth characters; the zero after the line is not included.
  return std::string(terminal.display, kDisplayWidth);
}

}  // namespace z7
