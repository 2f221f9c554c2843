/*
 * Checks the helpers that act on the system data image. SetModelCode and ModelClass turn arguments
 * into stored codes and codes into classes. SnapshotPhoneBook refreshes both page copies from the
 * table when given 0, and when given 1 commits the edit copy into the table while the base copy
 * keeps the old bytes. ClearLayerButtons is checked to change nothing outside the layer buttons,
 * SystemInitialise to keep the model code, and the display field readers and writers with traced
 * values. Each test builds its own ToolState, so the tests share no state.
 */
#include "engine/system_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/tool_state.h"
#include "datafiles/phone_book_entry.h"
#include "engine/display.h"
#include "engine/system_initialise.h"

namespace z7 {
namespace {

TEST(SystemDataTest, ModelCodeAndClass) {
  ToolState state;
  SystemData& data = state.data();
  // Arguments 0, 1 and 2 store 13, 15 and 8, and the arguments outside them shown here, -1 and
  // 255, also store 8.
  const std::pair<int, int> set[] = {{0, 13}, {1, 15}, {2, 8}, {-1, 8}, {255, 8}};
  for (auto [argument, stored] : set) {
    SetModelCode(data, argument);
    EXPECT_EQ(data.model_code, stored) << argument;
  }
  // Codes 9, 13 and 15 share class 0, 14 alone gives 1, 8 gives 3, and 0 and 10 give 2.
  const std::pair<int, int> classes[] = {{8, 3},  {9, 0}, {13, 0}, {15, 0},
                                         {14, 1}, {0, 2}, {10, 2}};
  for (auto [code, model_class] : classes) {
    data.model_code = static_cast<uint8_t>(code);
    EXPECT_EQ(ModelClass(data), model_class) << code;
  }
}

TEST(SystemDataTest, PhoneBookCopiesAgreeAfterCommitAndRefresh) {
  ToolState state;
  SystemData& data = state.data();
  // Marking the first and the last byte shows that the refresh copies the whole book length, not
  // just a prefix.
  data.phone_book[0] = 1;
  data.phone_book[kPhoneBookBytes - 1] = 2;
  SnapshotPhoneBook(data, 0);  // refresh
  EXPECT_EQ(std::memcmp(data.phone_book, data.phone_book_edit_copy, kPhoneBookBytes), 0);
  EXPECT_EQ(std::memcmp(data.phone_book, data.phone_book_base_copy, kPhoneBookBytes), 0);

  // Only the edit copy gets this byte, so the commit can be traced through one value.
  data.phone_book_edit_copy[79 * 5000] = 0x41;  // a page edit
  SnapshotPhoneBook(data, 1);                   // commit
  EXPECT_EQ(data.phone_book[79 * 5000], 0x41);
  EXPECT_EQ(data.phone_book_base_copy[79 * 5000], 0);  // the pages still read the old copy
  // A refresh after the commit brings both copies level with the table, which now holds the edited
  // byte.
  SnapshotPhoneBook(data, 0);
  EXPECT_EQ(std::memcmp(data.phone_book, data.phone_book_edit_copy, kPhoneBookBytes), 0);
  EXPECT_EQ(std::memcmp(data.phone_book, data.phone_book_base_copy, kPhoneBookBytes), 0);
}

TEST(SystemDataTest, CommitKeepsTheExtensionDirectoryOfTheTable) {
  ToolState state;
  SystemData& data = state.data();
  for (uint8_t layout : {0, 2}) {  // full and compact layouts
    data.system_size = layout;
    SnapshotPhoneBook(data, 0);
    // The directory starts at entry DirectoryStart, which depends on system_size, so each layout
    // has its boundary at a different byte offset.
    size_t directory = static_cast<size_t>(DirectoryStart(data)) * kPhoneBookEntrySize;
    data.phone_book[directory + 46] = 'N';         // a name stored while the pages were open
    data.phone_book_edit_copy[directory - 1] = 7;  // a page edit of the last speed-dial entry
    // The commit carries the edit copy's byte just below the boundary into the table, but the
    // table keeps its own bytes from the boundary on.
    SnapshotPhoneBook(data, 1);
    EXPECT_EQ(data.phone_book[directory + 46], 'N') << int{layout};
    EXPECT_EQ(data.phone_book[directory - 1], 7) << int{layout};
  }
}

TEST(SystemDataTest, ClearLayerButtonsTouchesNothingElse) {
  ToolState state;
  SystemData& data = state.data();
  // Initialising first gives the extension table real values, so the comparison with `before`
  // means something.
  SystemInitialise(data);
  // One byte at index zero and one at high indexes in every dimension.
  data.layer_buttons[251][7][15][1] = 0x99;
  data.layer_buttons[0][0][0][0] = 0x9C;
  ExtensionRow before = data.extension_table[0];
  ClearLayerButtons(data);
  EXPECT_EQ(data.layer_buttons[251][7][15][1], 0);
  EXPECT_EQ(data.layer_buttons[0][0][0][0], 0);
  EXPECT_EQ(std::memcmp(&before, &data.extension_table[0], sizeof before), 0);
}

TEST(SystemDataTest, InitialiseKeepsModelCodeAndSetsTheBasics) {
  ToolState state;
  SystemData& data = state.data();
  // It is set before initialising, and the test expects it to be unchanged afterwards.
  data.model_code = 13;
  SystemInitialise(data);
  EXPECT_EQ(data.model_code, 13);
  EXPECT_EQ(Terminal(data, 1).attributes[0], 0xA3);
  EXPECT_EQ(Terminal(data, 252).attributes[0], 0xA3);
  EXPECT_EQ(data.system_options[42], 1);  // terminal 1 is a maintenance terminal
  // Signature group 1 holds the bytes 00 5A A5 FF.
  const uint8_t valid[4] = {0x00, 0x5A, 0xA5, 0xFF};
  EXPECT_EQ(std::memcmp(data.validity_signature[1], valid, 4), 0);
  // Model 13: buttons 1-2 hold the first outside lines, button 3 nothing.
  EXPECT_EQ(ExtensionRowOf(data, 1).buttons[1][1], 0x02);
  EXPECT_EQ(ExtensionRowOf(data, 1).buttons[2][0], 0x0C);
  EXPECT_EQ(ExtensionRowOf(data, 1).buttons[2][1], 0x00);
  EXPECT_EQ(DisplayLine(Terminal(data, 1)), std::string(kDisplayWidth, ' '));
}

TEST(DisplayFieldTest, ReadersAndWriters) {
  TerminalRecord t{};
  ClearDisplay(t);
  // The arguments read as column, width, minimum and maximum: "255" sits at columns 7-9 and " 99"
  // at 10-12.
  std::memcpy(t.display, "0001=1-255 99", 13);
  EXPECT_EQ(ReadNumber8(t, 7, 3, 0, 255), 255);  // the failure value is also a valid 255
  // "255" reads fine but is above the maximum 200, so the range check rejects it.
  EXPECT_EQ(ReadNumber8(t, 7, 3, 0, 200), kRead8Failure);
  EXPECT_EQ(ReadNumber8(t, 4, 1, 0, 9), kRead8Failure);  // "=" is no digit
  EXPECT_EQ(ReadNumber16(t, 10, 3, 0, 999), 99);         // a space reads as 0
  EXPECT_EQ(ReadNumber16(t, 7, 3, 0, 254), kRead16Failure);
  EXPECT_EQ(ReadNumber32(t, 28, 3, 0, 999), kRead32Failure);  // leaves the line
  EXPECT_EQ(ReadNumber8(t, -1, 1, 0, 9), kRead8Failure);
  // Counting stops at the first non-digit ("123-4" gives 3) or at the limit ("12345" with 2 gives
  // 2).
  EXPECT_EQ(CountDigits("123-4", 16), 3);
  EXPECT_EQ(CountDigits("12345", 2), 2);

  t.cursor = 0;
  // Each write puts the value in the given width and base at the cursor and moves the cursor on:
  // "3F", then "007", then 5 in base 2 over four places as "0101".
  WriteNumber16(t, 0x3F, 2, 16);
  WriteNumber32(t, 7, 3, 10);
  WriteNumber16(t, 5, 4, 2);
  EXPECT_EQ(std::string(t.display, 9), "3F0070101");
  t.cursor = 28;
  // Five digits from column 28 would run past the line, so the cursor stops at kDisplayWidth and
  // the closing zero stays.
  WriteNumber32(t, 12345, 5, 10);
  EXPECT_EQ(t.cursor, kDisplayWidth);
  EXPECT_EQ(t.display[kDisplayWidth], 0);
}

}  // namespace
}  // namespace z7
