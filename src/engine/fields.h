// Reading the typed fields of a command off the display line, for the group handlers: where each
// field stands, extension numbers as extension indexes, and the digit packing that dial numbers
// and other digit strings are stored in. Pure functions over one TerminalRecord.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/command_table.h"
#include "engine/system_data.h"

namespace z7 {

struct TypedField {
  uint8_t start;   // display position of the first digit
  uint8_t length;  // digits typed (0 for a field left empty or not reached)
};

struct TypedFields {
  int reached;  // fields whose entry began (a field closed empty counts)
  TypedField field[kCommandFields];

  std::string_view Text(const TerminalRecord& terminal, int number) const {
    const TypedField& f = field[number - 1];
    return std::string_view(terminal.display + f.start, f.length);
  }
};

// The typed fields up to the cursor, by number; a field that was not reached reads empty.
struct FieldTexts {
  const TerminalRecord& terminal;
  TypedFields typed;

  static FieldTexts Of(const SystemData& data, const TerminalRecord& terminal,
                       const CommandAttributes& command);
  std::string_view operator[](int number) const {
    return number <= typed.reached ? typed.Text(terminal, number) : std::string_view();
  }
};

// Splits the line between the command number (first field at 4 + field_offset) and `end` (the
// cursor, normally) into the command's fields: runs of digits (and of A-F) closed by "," or, after
// the last address field, "-". Fields after the last one reached are empty.
TypedFields SplitFields(const TerminalRecord& terminal, const CommandAttributes& command,
                        int field_offset, int end);

inline constexpr int kNoExtension = 255;
// Three digits naming an extension: 1NN (NN 1-60), 2NN/3NN/4NN (NN 1-56) give the extension index
// 1-228; "000" gives 0; anything else (or fewer than three characters) kNoExtension.
int ReadExtensionIndex(std::string_view text);

// A field's value when it is exactly `digits` decimal digits within low..high.
std::optional<int> FieldNumber(std::string_view text, int digits, int low, int high);
// A field of exactly three digits naming an extension: its extension index 1-228.
std::optional<int> FieldExtension(std::string_view text);

// Digit packing: two display characters to a byte, high nibble first, with the codes
// space 0, "1"-"9" 1-9, "0" 0xA, "#" 0xB, "c" 0xC, "," 0xD, "-" 0xE, "=" 0xF.
// Packs text into size bytes, zero-filling the rest; false (and nothing written) when the text
// is too long or holds a character without a code.
bool PackDigits(std::string_view text, uint8_t* bytes, size_t size);
// The 2 x size characters of the bytes (a zero nibble as a space).
std::string UnpackDigits(const uint8_t* bytes, size_t size);
// The unpacked text without its trailing spaces: the digits as they were typed.
std::string UnpackDigitsTrimmed(const uint8_t* bytes, size_t size);
// As UnpackDigitsTrimmed without a string: the length of that text, of which the first
// min(length, capacity) characters are written to text.
size_t UnpackDigitsTrimmedInto(const uint8_t* bytes, size_t size, char* text, size_t capacity);

}  // namespace z7
