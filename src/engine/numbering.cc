/*
 * Converts between extension numbers, terminal positions, extension indexes and directory rows by
 * scanning small tables of contiguous ranges, and packs function codes into two button bytes;
 * every lookup returns 0 (kNoDirectoryIndex for rows) when no range holds its argument.
 */
#include "engine/numbering.h"

namespace z7 {
namespace {

struct ExtensionRange {
  int first_number;
  int count;
  int first_position;
  int first_index;
};
constexpr ExtensionRange kExtensionRanges[] = {
    {101, 60, 1, 1},
    {201, 56, 85, 61},
    {301, 56, 141, 117},
    {401, 56, 197, 173},
};

}  // namespace

int PositionOfExtension(int number) {
  for (const ExtensionRange& r : kExtensionRanges) {
    if (number >= r.first_number && number < r.first_number + r.count) {
      // Offset within the range carries over unchanged, e.g. number 205 lies in the 201 range and
      // gives 85 + 4 = 89.
      return r.first_position + (number - r.first_number);
    }
  }
  return 0;
}

int ExtensionOfPosition(int position) {
  for (const ExtensionRange& r : kExtensionRanges) {
    if (position >= r.first_position && position < r.first_position + r.count) {
      return r.first_number + (position - r.first_position);
    }
  }
  return 0;
}

int PositionOfExtensionIndex(int index) {
  if (index < 1 || index > kExtensionIndexes) return 0;
  // Positions 61-84 hold no extension, so indexes above 60 skip those 24 positions: index 61 gives
  // 85, index 117 gives 141.
  return index <= 60 ? index : index + 24;
}

int ExtensionIndexOfPosition(int position) {
  if (position >= 1 && position <= 60) return position;
  if (position >= 85 && position <= kPositions) return position - 24;
  return 0;
}

int DirectoryIndexOf(int number) {
  struct Range {
    int first, last, first_row;
  };
  static constexpr Range kRanges[] = {
      {101, 160, 0},   {201, 256, 60},  {301, 356, 116}, {401, 456, 172},
      {601, 616, 228}, {700, 754, 244}, {761, 846, 299},
  };
  for (const Range& r : kRanges) {
    // Rows run on across ranges without gaps, e.g. 761 gives row 299 and 846 gives 299 + 85 = 384.
    if (number >= r.first && number <= r.last) return r.first_row + (number - r.first);
  }
  return kNoDirectoryIndex;
}

ButtonBytes EncodeFunctionCode(int code) {
  // A code outside 000-999 is stored as 000.
  if (code < 0 || code > 999) code = 0;
  int tens = code / 10 % 10;
  int units = code % 10;
  return {static_cast<uint8_t>((code / 100) << 4 | 0x0C), static_cast<uint8_t>(tens << 4 | units)};
}

int DecodeFunctionCode(ButtonBytes bytes) {
  if ((bytes.type & 0x0F) != 0x0C) return -1;
  int hundreds = bytes.type >> 4;
  int tens = bytes.argument >> 4;
  int units = bytes.argument & 0x0F;
  // A nibble above 9 is not packed decimal, so such bytes are no function code.
  if (hundreds > 9 || tens > 9 || units > 9) return -1;
  return hundreds * 100 + tens * 10 + units;
}

}  // namespace z7
