// The fixed entries of the extension directory that a freshly cleared main unit carries: one
// 79-byte phone-book entry per special number 700-754 and 761-846, in directory-index order
// (directory rows 244-384). Constant data compiled from data/directory.txt.
#pragma once

#include <cstddef>
#include <cstdint>

#include "default_directory_size.h"
#include "engine/limits.h"

namespace z7 {

inline constexpr int kFirstDefaultDirectoryIndex = 244;  // directory index of number 700

// Fields of a 79-byte phone-book entry: the number in bytes 0-11 (packed dial digits in a
// speed-dial entry, the number as text in these directory entries), the half-width reading in
// bytes 25-45 and the name in bytes 46-66. tools/gen/directory.py reads these values from here,
// so they stay plain literals.
inline constexpr size_t kEntryNumberField = 0;
inline constexpr size_t kEntryNumberBytes = 12;
inline constexpr size_t kEntryReadingField = 25;
inline constexpr size_t kEntryNameField = 46;
inline constexpr size_t kEntryTextBytes = 21;  // up to 20 bytes and a zero

extern const uint8_t kDefaultDirectoryEntries[kDefaultDirectoryRows][kPhoneBookEntrySize];

}  // namespace z7
