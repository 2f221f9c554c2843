/*
 * Checks the numbering conversions: extension numbers to positions and back, extension indexes to
 * positions, numbers to directory indexes, and function codes packed into two button bytes. Each
 * conversion answers 0, 255 or -1 for values that have no counterpart.
 */
#include "engine/numbering.h"

#include <gtest/gtest.h>

namespace z7 {
namespace {

// 101 to 160 take positions 1 to 60. Positions 61 to 84 are left without numbers, so 201 starts at
// 85, and each later hundred continues directly with 56 numbers.
TEST(NumberingTest, ExtensionNumbersAndPositions) {
  const std::pair<int, int> numbered[] = {
      {101, 1}, {160, 60}, {201, 85}, {256, 140}, {301, 141}, {356, 196}, {401, 197}, {456, 252},
  };
  for (auto [number, position] : numbered) {
    EXPECT_EQ(PositionOfExtension(number), position) << number;
    EXPECT_EQ(ExtensionOfPosition(position), number) << position;
  }
  for (int number : {0, 100, 161, 200, 257, 300, 357, 400, 457, 601, -1}) {
    EXPECT_EQ(PositionOfExtension(number), 0) << number;
  }
  for (int position : {0, 61, 84, 253, -5}) EXPECT_EQ(ExtensionOfPosition(position), 0);
}

// Indexes run over the numbered positions only: index 60 is position 60 and index 61 jumps the gap
// to 85.
TEST(NumberingTest, ExtensionIndexesRoundTrip) {
  for (int index = 1; index <= kExtensionIndexes; ++index) {
    int position = PositionOfExtensionIndex(index);
    EXPECT_EQ(ExtensionIndexOfPosition(position), index);
    EXPECT_NE(ExtensionOfPosition(position), 0) << index;
  }
  EXPECT_EQ(PositionOfExtensionIndex(60), 60);
  EXPECT_EQ(PositionOfExtensionIndex(61), 85);
  EXPECT_EQ(PositionOfExtensionIndex(0), 0);
  EXPECT_EQ(PositionOfExtensionIndex(229), 0);
  EXPECT_EQ(ExtensionIndexOfPosition(70), 0);
}

// 255 marks a number with no directory entry, such as 617, 760 or 847.
TEST(NumberingTest, DirectoryIndexes) {
  const std::pair<int, int> cases[] = {
      {101, 0},   {160, 59},  {201, 60},  {256, 115}, {301, 116}, {401, 172},
      {456, 227}, {601, 228}, {616, 243}, {617, 255}, {700, 244}, {754, 298},
      {760, 255}, {761, 299}, {846, 384}, {847, 255}, {100, 255}, {0, 255},
  };
  for (auto [number, index] : cases) EXPECT_EQ(DirectoryIndexOf(number), index) << number;
}

// For code 932 the hundreds digit 9 goes in the high nibble of the type, above C, and the last two
// digits go into the argument as packed decimal, giving 0x9C and 0x32.
TEST(NumberingTest, FunctionCodesAsButtonBytes) {
  const struct {
    int code;
    uint8_t type, argument;
  } cases[] = {{0, 0x0C, 0x00},   {1, 0x0C, 0x01},   {48, 0x0C, 0x48},
               {932, 0x9C, 0x32}, {710, 0x7C, 0x10}, {999, 0x9C, 0x99}};
  for (const auto& c : cases) {
    ButtonBytes bytes = EncodeFunctionCode(c.code);
    EXPECT_EQ(bytes.type, c.type) << c.code;
    EXPECT_EQ(bytes.argument, c.argument) << c.code;
    EXPECT_EQ(DecodeFunctionCode(bytes), c.code);
  }
  EXPECT_EQ(DecodeFunctionCode({0x1E, 0x05}), -1);  // a fixed key, not a function code
  EXPECT_EQ(DecodeFunctionCode({0x0C, 0x5A}), -1);  // not packed decimal
}

}  // namespace
}  // namespace z7
