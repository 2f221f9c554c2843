// The numbering of the main unit's entities, shared by every file format and page: terminal
// positions, extension numbers and indexes, directory rows and stored function codes.
// Pure functions; a result of 0 (255 for directory rows) means "no such entity".
#pragma once

#include <cstdint>

#include "engine/limits.h"

namespace z7 {

inline constexpr int kNoDirectoryIndex = 255;

// Extension numbers 101-160, 201-256, 301-356, 401-456 sit on positions 1-60, 85-140, 141-196,
// 197-252; anything else maps to 0.
int PositionOfExtension(int number);
int ExtensionOfPosition(int position);

// Extension index 1-228 (extensions in number order) and terminal position.
int PositionOfExtensionIndex(int index);
int ExtensionIndexOfPosition(int position);

// Row of a number in an extension directory (0-384), or kNoDirectoryIndex.
int DirectoryIndexOf(int number);

// Function codes 000-999 as the two button bytes: type = hundreds digit << 4 | 0x0C, argument =
// tens and units as packed decimal (932 -> 0x9C 0x32).
struct ButtonBytes {
  uint8_t type;
  uint8_t argument;
};
ButtonBytes EncodeFunctionCode(int code);
// The code of a function-code assignment (type low nibble 0x0C), or -1 for other kinds.
int DecodeFunctionCode(ButtonBytes bytes);

}  // namespace z7
