/*
 * Splits the display line into a command's fields and turns field text into values: decimal
 * numbers in a range, extension numbers into a compact index, and digit strings packed two per
 * byte and back. SplitFields walks from just past the "=" and records each field's start and
 * length until the field count, the end position or a character other than "," or "-" stops it;
 * FieldTexts::Of runs it up to the cursor. Packing uses the 4-bit codes of kNibbleCharacters,
 * where code 0 is a space, so short text is padded with zero nibbles and unpacking trims them as
 * trailing spaces.
 */
#include "engine/fields.h"

#include "engine/numbering.h"

namespace z7 {
namespace {

bool IsFieldCharacter(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// A character's code is its place here: space 0, "1"-"9" 1-9, "0" 10, then "#", "c", ",", "-", "="
// 11-15; the seventeenth byte is the string's zero.
constexpr char kNibbleCharacters[17] = " 1234567890#c,-=";

// The code of every character, -1 for one without a code: a store packs each digit it keeps.
struct NibbleCodes {
  int8_t of[256];
};
constexpr NibbleCodes MakeNibbleCodes() {
  NibbleCodes codes{};
  // Every other character keeps -1, so PackDigits rejects letters, including A-F.
  for (int8_t& code : codes.of) code = -1;
  for (int i = 0; i < 16; ++i) codes.of[static_cast<unsigned char>(kNibbleCharacters[i])] = i;
  return codes;
}
constexpr NibbleCodes kNibbleCodes = MakeNibbleCodes();

int NibbleOf(char c) { return kNibbleCodes.of[static_cast<unsigned char>(c)]; }

}  // namespace

TypedFields SplitFields(const TerminalRecord& terminal, const CommandAttributes& command,
                        int field_offset, int end) {
  TypedFields result{};
  if (end > kDisplayWidth) end = kDisplayWidth;
  // The first field begins just after the "=", at position 4 or 5.
  int position = 4 + field_offset;
  int fields = command.Fields();
  // A field may be empty at the end: "123=45," with end 7 gives field 1 at 4 of length 2 and field
  // 2 at 7 of length 0, with reached 2.
  for (int number = 1; number <= fields && position <= end; ++number) {
    int start = position;
    while (position < end && IsFieldCharacter(terminal.display[position])) ++position;
    result.field[number - 1] = {static_cast<uint8_t>(start),
                                static_cast<uint8_t>(position - start)};
    result.reached = number;
    if (position >= end) break;
    char separator = terminal.display[position];
    // Any other character, such as a space or "P", ends the split; reached tells how many fields
    // were seen.
    if (separator != ',' && separator != '-') break;
    ++position;
  }
  return result;
}

FieldTexts FieldTexts::Of(const SystemData& data, const TerminalRecord& terminal,
                          const CommandAttributes& command) {
  return {terminal, SplitFields(terminal, command, data.field_offset, terminal.cursor)};
}

// "000" gives 0, "1nn" gives nn for 1-60, and "2nn" to "4nn" give 60, 116 or 172 plus nn for 1-56:
// "203" gives 63, "456" gives 228. Only the first three characters are read.
int ReadExtensionIndex(std::string_view text) {
  if (text.size() < 3) return kNoExtension;
  for (int i = 0; i < 3; ++i) {
    if (text[i] < '0' || text[i] > '9') return kNoExtension;
  }
  int leading = text[0] - '0';
  int nn = (text[1] - '0') * 10 + (text[2] - '0');
  if (leading == 0 && nn == 0) return 0;
  if (leading == 1 && nn >= 1 && nn <= 60) return nn;
  if (leading >= 2 && leading <= 4 && nn >= 1 && nn <= 56) {
    static constexpr int kBase[] = {0, 0, 60, 116, 172};
    return kBase[leading] + nn;
  }
  return kNoExtension;
}

std::optional<int> FieldNumber(std::string_view text, int digits, int low, int high) {
  // The text must have exactly digits characters: "07" passes with digits 2, "7" fails.
  if (static_cast<int>(text.size()) != digits) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<int> FieldExtension(std::string_view text) {
  int index = ReadExtensionIndex(text);
  // Index 0 ("000"), indexes past kExtensionIndexes and text not exactly three characters long are
  // rejected.
  if (text.size() != 3 || index < 1 || index > kExtensionIndexes) return std::nullopt;
  return index;
}

bool PackDigits(std::string_view text, uint8_t* bytes, size_t size) {
  // All checks run before any byte is written, so bytes stay unchanged on failure.
  if (text.size() > size * 2) return false;
  for (char c : text) {
    if (NibbleOf(c) < 0) return false;
  }
  for (size_t i = 0; i < size; ++i) {
    // The first character of each pair goes in the high nibble: "123" into two bytes gives 0x12
    // 0x30.
    int high = 2 * i < text.size() ? NibbleOf(text[2 * i]) : 0;
    int low = 2 * i + 1 < text.size() ? NibbleOf(text[2 * i + 1]) : 0;
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}

std::string UnpackDigits(const uint8_t* bytes, size_t size) {
  std::string text(size * 2, ' ');
  for (size_t i = 0; i < size; ++i) {
    text[2 * i] = kNibbleCharacters[bytes[i] >> 4];
    text[2 * i + 1] = kNibbleCharacters[bytes[i] & 0x0F];
  }
  return text;
}

std::string UnpackDigitsTrimmed(const uint8_t* bytes, size_t size) {
  std::string text = UnpackDigits(bytes, size);
  // On an all-space text find_last_not_of gives npos, and npos + 1 wraps to 0, so the text is
  // emptied.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

size_t UnpackDigitsTrimmedInto(const uint8_t* bytes, size_t size, char* text, size_t capacity) {
  // Only the zero nibble unpacks to a space, so the text ends at the last nonzero nibble.
  size_t length = 0;
  // Scans back from the last byte to the first nonzero nibble, checking the low nibble first since
  // it holds the later character: 0x12 0x30 gives length 3.
  for (size_t i = size; i > 0 && length == 0; --i) {
    if (bytes[i - 1] & 0x0F) {
      length = 2 * i;
    } else if (bytes[i - 1] >> 4) {
      length = 2 * i - 1;
    }
  }
  // At most capacity characters are written and no zero follows, but the full length is returned,
  // so a caller can tell when the text was cut short.
  for (size_t k = 0; k < length && k < capacity; ++k) {
    uint8_t byte = bytes[k / 2];
    text[k] = kNibbleCharacters[k % 2 == 0 ? byte >> 4 : byte & 0x0F];
  }
  return length;
}

}  // namespace z7
