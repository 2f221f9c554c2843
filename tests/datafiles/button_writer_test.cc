/*
 * Tests how WriteButtonString parses a button string in each ButtonWriteMode and either writes two
 * bytes to one extension button or layer button, sets or clears that button's fixed mark, or
 * refuses. Strings such as "i92_101_05nB,01" address button 05 of extension 101, and strings such
 * as "i14_101_05_3nB_01" address button 05 of layer 3 on it. The fixture places kBefore, marked
 * fixed, on both of those buttons. Each case resets them, writes one string and then checks the
 * result code, the two bytes and the mark. Phone-book cases first store speed-dial entries,
 * because the writer checks an entry's use against the extension.
 */
#include "datafiles/button_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/tool_state.h"
#include "datafiles/phone_book_entry.h"
#include "engine/group_buttons.h"
#include "engine/system_initialise.h"

namespace z7 {
namespace {

// Strings name extension 101, and the writer has to map that number back to this position for the
// test's reads to find the written bytes.
constexpr int kPosition101 = 1;  // extension 101
constexpr int kButton = 5;
constexpr int kLayer = 3;
// Every case starts from these bytes, so a button left alone can be told apart from one cleared to
// 0, 0 or rewritten.
constexpr ButtonBytes kBefore = {0x0C, 0x07};

class ButtonWriterTest : public ::testing::Test {
 protected:
  // Initialises the data first and then plants kBefore with both marks set, so each test can see
  // whether a write cleared a mark or left it.
  void SetUp() override {
    SystemInitialise(data());
    SetExtensionButton(kBefore, true);
    SetLayerButton(kBefore, true);
  }

  SystemData& data() { return state.data(); }

  // The tables are zero-based, while positions and buttons count from 1, hence each -1.
  void SetExtensionButton(ButtonBytes bytes, bool fixed) {
    data().extension_table[kPosition101 - 1].buttons[kButton - 1][0] = bytes.type;
    data().extension_table[kPosition101 - 1].buttons[kButton - 1][1] = bytes.argument;
    data().button_fixed_marks[kPosition101 - 1][kButton - 1] = fixed;
  }
  // A layer button lives in its own array, indexed by position, layer and button, and its mark
  // lives in layer_fixed_marks rather than button_fixed_marks.
  void SetLayerButton(ButtonBytes bytes, bool fixed) {
    data().layer_buttons[kPosition101 - 1][kLayer - 1][kButton - 1][0] = bytes.type;
    data().layer_buttons[kPosition101 - 1][kLayer - 1][kButton - 1][1] = bytes.argument;
    LayerMark() = fixed;
  }
  ButtonBytes ExtensionButton() {
    const uint8_t* b = data().extension_table[kPosition101 - 1].buttons[kButton - 1];
    return {b[0], b[1]};
  }
  ButtonBytes LayerButton() {
    const uint8_t* b = data().layer_buttons[kPosition101 - 1][kLayer - 1][kButton - 1];
    return {b[0], b[1]};
  }
  // Extension marks are read as uint32_t and compared with 1u or 0u, while layer marks are uint8_t
  // and returned by reference so that SetLayerButton can write through it.
  uint32_t ExtensionMark() { return data().button_fixed_marks[kPosition101 - 1][kButton - 1]; }
  uint8_t& LayerMark() {
    // The layer and the button are flattened into one index: for layer 3, button 5 that is 2 *
    // kLayerButtons + 4.
    return data().layer_fixed_marks[kPosition101 - 1][(kLayer - 1) * kLayerButtons + kButton - 1];
  }

  // A phone-book entry with a number and the use given.
  void StoreEntry(int index, const std::string& use) {
    // Builds a zeroed record with a fixed number, the given use and group 16 for use "8" (01
    // otherwise), and requires the store to report kStored.
    EntryRecord record{};
    std::memcpy(record.data() + kEntryNumberOffset, "0312345678", 10);
    std::memcpy(record.data() + kEntryUseOffset, use.data(), use.size());
    std::memcpy(record.data() + kEntryGroupOffset, use == "8" ? "16" : "01", 2);
    ASSERT_EQ(StoreSpeedDialEntry(data(), state.phone_book(), index, record), StoreResult::kStored);
  }

  ToolState state;
};

using R = ButtonWriteResult;

// type -1 means the button must still hold kBefore; fixed_after is the mark expected after the
// write.
struct Case {
  const char* text;
  R result;
  int type, argument;  // -1: the bytes before
  bool fixed_after;
};

// Compares only the two bytes; the result code and the mark are checked by each caller.
void Expect(ButtonBytes actual, const Case& c) {
  const ButtonBytes expected =
      c.type < 0 ? kBefore
                 : ButtonBytes{static_cast<uint8_t>(c.type), static_cast<uint8_t>(c.argument)};
  EXPECT_EQ(actual.type, expected.type);
  EXPECT_EQ(actual.argument, expected.argument);
}

// In page mode every case ends with the mark cleared, refusals included. A stores B 00 here, and
// hex arguments must be upper case. C,932 splits into type 0x9C and argument 0x32. F,106 stores
// extension position 6, while 109 and 100 are out of range. An E argument with no key code stores
// 0.
TEST_F(ButtonWriterTest, EveryLetterOnAnExtensionButton) {
  constexpr Case kCases[] = {
      {"i92_101_05nA,A", R::kStored, 0x0C, 0x00, false},  // A is B 00 here
      {"i92_101_05nB,0F", R::kStored, 0x0C, 0x0F, false},
      {"i92_101_05nB,0f", R::kBadArgument, -1, 0, false},  // hex digits are upper case
      {"i92_101_05nB,0", R::kBadArgument, -1, 0, false},
      {"i92_101_05nC,932", R::kStored, 0x9C, 0x32, false},
      {"i92_101_05nC,7A1", R::kStored, 0x7C, 0xA1, false},
      {"i92_101_05nE,#", R::kStored, 0x0F, 12, false},
      {"i92_101_05nE,K", R::kStored, 0x0F, 20, false},
      {"i92_101_05nE,x", R::kStored, 0x0F, 0, false},
      {"i92_101_05nE", R::kStored, 0x0F, 0, false},
      {"i92_101_05nF,106", R::kStored, 0x0A, 6, false},
      {"i92_101_05nF,108", R::kStored, 0x0A, 8, false},
      {"i92_101_05nF,109", R::kOutOfRange, -1, 0, false},
      {"i92_101_05nF,100", R::kOutOfRange, -1, 0, false},
      {"i92_101_05nF,10", R::kBadArgument, -1, 0, false},
      {"i92_101_05nH,101", R::kStored, 0x0D, 1, false},
      {"i92_101_05nH,800", R::kOutOfRange, -1, 0, false},
      {"i92_101_05nG,920", R::kStored, 0x1C, 1, false},
      {"i92_101_05nG,926", R::kStored, 0x1C, 7, false},
      {"i92_101_05nI,05", R::kStored, 0x1E, 5, false},
      {"i92_101_05nJ,12", R::kStored, 0x2E, 12, false},
      {"i92_101_05nK,36", R::kStored, 0x3E, 36, false},
      {"i92_101_05nL,01", R::kStored, 0x4E, 1, false},
      {"i92_101_05nL,1", R::kBadArgument, -1, 0, false},
      {"i92_101_05nX,12", R::kUnknownLetter, -1, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // Resets bytes and mark before each case, so one case's outcome never feeds the next.
    SetExtensionButton(kBefore, true);
    EXPECT_EQ(WriteButtonString(data(), c.text, ButtonWriteMode::kPage), c.result);
    Expect(ExtensionButton(), c);
    EXPECT_EQ(ExtensionMark(), c.fixed_after ? 1u : 0u);
  }
}

// Layer strings carry the layer digit after the button and use '_' rather than ',' after the
// letter. A clears to 0, 0 on a layer but stores B 00 on an extension.
TEST_F(ButtonWriterTest, LayerButtonsTakeTheLetterAfterTheLayer) {
  constexpr Case kCases[] = {
      {"i14_101_05_3nA_", R::kStored, 0x00, 0x00, false},  // A clears to 0, 0 here
      {"i14_101_05_3nB_01", R::kStored, 0x0C, 0x01, false},
      {"i14_101_05_3nI_07", R::kStored, 0x1E, 7, false},
      {"i14_101_05_3nF_102", R::kStored, 0x0A, 2, false},
      {"i14_101_05_3nE_P", R::kStored, 0x0F, 13, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    SetLayerButton(kBefore, true);
    EXPECT_EQ(WriteButtonString(data(), c.text, ButtonWriteMode::kPage), c.result);
    Expect(LayerButton(), c);
    EXPECT_EQ(LayerMark(), c.fixed_after ? 1 : 0);
  }
  // The other layers and the extension's own button are untouched.
  EXPECT_EQ(data().layer_buttons[kPosition101 - 1][kLayer][kButton - 1][0], 0);
  EXPECT_EQ(ExtensionButton().argument, kBefore.argument);
}

// Buttons 00 and 37, layer button 17, layers 0 and 9, a non-digit extension, prefix i93, truncated
// strings and the empty string each give kMalformed in file mode.
TEST_F(ButtonWriterTest, StringsThatNameNoButtonChangeNothing) {
  const char* kTexts[] = {
      "i92_101_00nB,01",   "i92_101_37nB,01",   "i14_101_17_1nB_01",
      "i14_101_05_0nB_01", "i14_101_05_9nB_01", "i92_1x1_05nB,01",
      "i93_101_05nB,01",   "i92_101_0",         "",
      "i14_101_05_",
  };
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(WriteButtonString(data(), text, ButtonWriteMode::kFile), R::kMalformed);
  }
  // Well-formed strings naming extensions 199 and 500, which have no position, give kNoPosition
  // rather than kMalformed.
  EXPECT_EQ(WriteButtonString(data(), "i92_199_05nB,01", ButtonWriteMode::kFile), R::kNoPosition);
  EXPECT_EQ(WriteButtonString(data(), "i14_500_05_1nB_01", ButtonWriteMode::kFile), R::kNoPosition);
  EXPECT_EQ(ExtensionButton().argument, kBefore.argument);
  // Both marks still being 1 shows that malformed or unplaced strings leave the marks alone,
  // unlike a page-mode refusal.
  EXPECT_EQ(ExtensionMark(), 1u);
  EXPECT_EQ(LayerMark(), 1);
}

// How the files carry a fixed button: a string without a letter, or a short one with a letter the
// writer does not know, marks it; anything longer clears the mark.
TEST_F(ButtonWriterTest, FileModeMarksButtonsWithoutALetter) {
  struct FileCase {
    const char* text;
    R result;
    bool extension;
    bool fixed_after;
  };
  // The strings that mark are 13 characters on an extension and 14 on a layer; one character more,
  // as in "i92_101_05-X,1", gives kUnknownLetter and clears the mark.
  constexpr FileCase kCases[] = {
      {"i92_101_05", R::kMarkedFixed, true, true},
      {"i92_101_05-X,1", R::kUnknownLetter, true, false},  // 14 characters: not a fixed mark
      {"i92_101_05-X,", R::kMarkedFixed, true, true},
      {"i92_101_05-B,01", R::kStored, true, false},
      {"i14_101_05_3n", R::kMarkedFixed, false, true},
      {"i14_101_05_3nX", R::kMarkedFixed, false, true},
      {"i14_101_05_3n_Z", R::kUnknownLetter, false, false},  // a line written with Z markers
      {"i14_101_05_3nB_01", R::kStored, false, false},
  };
  for (const FileCase& c : kCases) {
    SCOPED_TRACE(c.text);
    // Each case starts with the mark opposite to the expected one, so the check proves the write
    // set or cleared it.
    SetExtensionButton(kBefore, !c.fixed_after);
    SetLayerButton(kBefore, !c.fixed_after);
    EXPECT_EQ(WriteButtonString(data(), c.text, ButtonWriteMode::kFile), c.result);
    if (c.extension) {
      EXPECT_EQ(ExtensionMark(), c.fixed_after ? 1u : 0u);
      // On any result but kStored the bytes must stay kBefore, so neither marking nor a refusal
      // rewrites the button.
      if (c.result != R::kStored) {
        EXPECT_EQ(ExtensionButton().argument, kBefore.argument);
      }
    } else {
      EXPECT_EQ(LayerMark(), c.fixed_after ? 1 : 0);
      if (c.result != R::kStored) {
        EXPECT_EQ(LayerButton().argument, kBefore.argument);
      }
    }
  }
  // A page never marks: the same short string only clears the mark.
  SetExtensionButton(kBefore, true);
  EXPECT_EQ(WriteButtonString(data(), "i92_101_05", ButtonWriteMode::kPage), R::kUnknownLetter);
  EXPECT_EQ(ExtensionMark(), 0u);
}

// Entries of use 8, of the extension's own number (101) and of its group are allowed. Another
// extension's entry (14) and another group's entry (16) give kUseNotAllowed, a missing entry gives
// kNoPhoneBookEntry, and three digits give kBadArgument.
TEST_F(ButtonWriterTest, PhoneBookLettersFollowTheEntrysUse) {
  // Extension 101's class into group 3.
  char keys[32];
  // Sends the class of extension 101's key layout into group 3 through terminal 1, so that entries
  // 15 and 16 fall into its group and another group.
  std::snprintf(keys, sizeof keys, "*120%02d#3#", KeyLayoutOf(data(), kPosition101));
  ASSERT_TRUE(state.engine().RunCommandString(1, keys).has_value()) << keys;
  const int group = ExtensionGroupOf(data(), kPosition101);
  ASSERT_EQ(group, 3);
  StoreEntry(12, "8");
  StoreEntry(13, "101");
  StoreEntry(14, "102");
  StoreEntry(15, std::to_string(group));
  // group % 7 + 1 turns 3 into 4, a group the extension is not in.
  StoreEntry(16, std::to_string(group % 7 + 1));
  constexpr Case kCases[] = {
      {"i92_101_05n1,0012", R::kStored, 0xC0, 12, false},
      {"i92_101_05n0,0013", R::kStored, 0xC0, 13, false},
      {"i92_101_05n1,0014", R::kUseNotAllowed, -1, 0, false},
      {"i92_101_05n1,0015", R::kStored, 0xC0, 15, false},
      {"i92_101_05n1,0016", R::kUseNotAllowed, -1, 0, false},
      {"i92_101_05n1,0017", R::kNoPhoneBookEntry, -1, 0, false},  // no such entry
      {"i92_101_05n1,001", R::kBadArgument, -1, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    SetExtensionButton(kBefore, true);
    EXPECT_EQ(WriteButtonString(data(), c.text, ButtonWriteMode::kPage), c.result);
    Expect(ExtensionButton(), c);
  }
  // Entry 9999 is the highest index: 0xC000 + 9999 = 0xE70F, which splits into type 0xE7 and
  // argument 0x0F.
  StoreEntry(9999 - 0, "8");
  EXPECT_EQ(WriteButtonString(data(), "i92_101_05n1,9999", ButtonWriteMode::kPage), R::kStored);
  EXPECT_EQ(ExtensionButton().type, (0xC000 + 9999) >> 8);
  EXPECT_EQ(ExtensionButton().argument, 9999 & 0xFF);
}

// A unit's reading stores a phone-book letter as the unit holds it: the tool's book, which such a
// reading does not bring, decides nothing; the checks of the other modes and every other rule
// stay.
TEST_F(ButtonWriterTest, AUnitsReadingTakesPhoneBookLettersWhateverTheToolsBookHolds) {
  // Entry 14 belongs to extension 102, so page and file mode refuse it; entries 17 and 9999 are
  // never stored in this test.
  StoreEntry(14, "102");  // another extension's own
  struct ModeCase {
    const char* text;
    R page;  // kPage and kFile
    R unit_reading;
    int type, argument;  // what a unit's reading stores; -1: the bytes before
  };
  constexpr ModeCase kCases[] = {
      {"i92_101_05n1,0014", R::kUseNotAllowed, R::kStored, 0xC0, 14},
      {"i92_101_05n1,0017", R::kNoPhoneBookEntry, R::kStored, 0xC0, 17},  // no such entry
      {"i92_101_05n0,9999", R::kNoPhoneBookEntry, R::kStored, 0xE7, 0x0F},
      {"i14_101_05_3n1_0017", R::kNoPhoneBookEntry, R::kStored, 0xC0, 17},
      {"i92_101_05n1,001", R::kBadArgument, R::kBadArgument, -1, 0},
      {"i92_101_05n1,00x7", R::kBadArgument, R::kBadArgument, -1, 0},
      {"i92_101_05nF,109", R::kOutOfRange, R::kOutOfRange, -1, 0},
  };
  for (const ModeCase& c : kCases) {
    SCOPED_TRACE(c.text);
    // The second character tells "i14" layer strings from "i92" extension strings.
    const bool layer = c.text[1] == '1';
    // Page and file mode must give the same result, and since every such result here is a refusal,
    // the bytes must stay kBefore.
    for (ButtonWriteMode mode : {ButtonWriteMode::kPage, ButtonWriteMode::kFile}) {
      SetExtensionButton(kBefore, true);
      SetLayerButton(kBefore, true);
      EXPECT_EQ(WriteButtonString(data(), c.text, mode), c.page);
      Expect(layer ? LayerButton() : ExtensionButton(), {c.text, c.page, -1, 0, false});
    }
    SetExtensionButton(kBefore, true);
    SetLayerButton(kBefore, true);
    EXPECT_EQ(WriteButtonString(data(), c.text, ButtonWriteMode::kUnitReading), c.unit_reading);
    Expect(layer ? LayerButton() : ExtensionButton(),
           {c.text, c.unit_reading, c.type, c.argument, false});
    // A unit's reading clears the mark on every case, whether it stores or refuses.
    EXPECT_EQ(layer ? LayerMark() : ExtensionMark(), 0u);
  }
  // A line without a letter still marks the button fixed, as in any file.
  SetExtensionButton(kBefore, false);
  // The mark starts cleared, so reading 1 afterwards proves that the short line set it.
  EXPECT_EQ(WriteButtonString(data(), "i92_101_05", ButtonWriteMode::kUnitReading),
            R::kMarkedFixed);
  EXPECT_EQ(ExtensionMark(), 1u);
  Expect(ExtensionButton(), {"", R::kMarkedFixed, -1, 0, false});
}

TEST_F(ButtonWriterTest, AButtonTheKeyLayoutFixesIsLeftAlone) {
  int position = 0, button = 0;
  // The position == 0 condition stops the outer scan once the inner break has found the first
  // button whose layout fixes it.
  for (int p = 1; p <= kPositions && position == 0; ++p) {
    if (ExtensionOfPosition(p) == 0) continue;
    for (int b = 1; b <= kButtons; ++b) {
      if (FixedKeyOf(data(), p, b, false)) {
        position = p;
        button = b;
        break;
      }
    }
  }
  ASSERT_NE(position, 0) << "no button of the factory layouts is fixed";
  char text[48];
  // The string needs the extension number rather than the position, padded to three digits, with
  // the button padded to two.
  std::snprintf(text, sizeof text, "i92_%03d_%02dnB,01", ExtensionOfPosition(position), button);
  const uint8_t* bytes = data().extension_table[position - 1].buttons[button - 1];
  const ButtonBytes before{bytes[0], bytes[1]};
  // Sets the mark so the test can show that a kFixedKey refusal keeps it set.
  data().button_fixed_marks[position - 1][button - 1] = 1;
  EXPECT_EQ(WriteButtonString(data(), text, ButtonWriteMode::kFile), R::kFixedKey);
  EXPECT_EQ(bytes[0], before.type);
  EXPECT_EQ(bytes[1], before.argument);
  EXPECT_EQ(data().button_fixed_marks[position - 1][button - 1], 1u);
}

}  // namespace
}  // namespace z7
