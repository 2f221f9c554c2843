// Button assignment commands ("0030", "9601", "728", "9602", "0205") on a freshly initialised
// image, and the shared button store, clear, read and fixed-key lookups they rest on.
#include "engine/group_buttons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/numbering.h"
#include "engine_fixture.h"

namespace z7 {
namespace {

// Gives direct access to PortTable and extension rows, so each case can set up a terminal's kind,
// key layout or button bytes without typing commands.
class ButtonGroupsTest : public EngineTest {
 protected:
  InputSession& input() { return data().input; }

  // Terminal kind: bits 2-3 of PortTable byte 17. Key layout: low six bits of byte 2.
  void SetKind(int position, int kind) {
    uint8_t& byte = PortRow(data(), position)[17];
    // Clears bits 2-3, then ORs in the kind shifted up, keeping the other bits of byte 17; the
    // kind is expected in 0-3.
    byte = static_cast<uint8_t>((byte & ~0x0C) | kind << 2);
  }
  void SetLayout(int position, int layout) {
    uint8_t& byte = PortRow(data(), position)[2];
    // Keeps the top two bits and replaces the low six with the layout, so values 0-63 fit.
    byte = static_cast<uint8_t>((byte & 0xC0) | layout);
  }
  void SetBytes(int position, int button, uint8_t type, uint8_t argument) {
    // Button numbers are one-based, and each button holds a type byte followed by an argument
    // byte.
    ExtensionRowOf(data(), position).buttons[button - 1][0] = type;
    ExtensionRowOf(data(), position).buttons[button - 1][1] = argument;
  }
  ButtonBytes BytesOf(int position, int button) {
    const uint8_t* bytes = ExtensionRowOf(data(), position).buttons[button - 1];
    return {bytes[0], bytes[1]};
  }
  std::vector<int> ChangedPositions() {
    std::vector<int> positions;
    for (int p = 1; p <= kPositions; ++p) {
      // Position p is at byte (p-1)/8, bit (p-1)%8 counted from the low end; position 85, for
      // instance, is byte 10, bit 4.
      if (input().changed_terminals[(p - 1) / 8] >> ((p - 1) % 8) & 1) positions.push_back(p);
    }
    return positions;
  }
};

// --- Assignment checks ---------------------------------------------------------------------

TEST_F(ButtonGroupsTest, AssignmentChecksOnOneExtension) {
  struct Case {
    const char* name;
    int kind;    // of position 1 (extension 101; 157 for the "9601" lines)
    int layout;  // key layout of that position
    const char* keys;
    bool accepted;
  };
  // Keys read as *, the command, the first extension, then either # or a last extension, then the
  // button, the value and #. A refused line shows --P, while an accepted one ends in P.
  const Case cases[] = {
      {"932 on button 31, ordinary terminal", 0, 0, "*0030101#31932#", false},
      {"932 on button 31, kind 1", 1, 0, "*0030101#31932#", false},
      {"932 on button 31, kind 3", 3, 0, "*0030101#31932#", false},
      {"932 on button 36", 0, 0, "*0030101#36932#", false},
      {"932 on button 30", 0, 1, "*0030101#30932#", true},
      {"932 on button 30, kind 1", 1, 0, "*0030101#30932#", false},
      {"932 on button 30, kind 3", 3, 0, "*0030101#30932#", true},
      {"code 48", 0, 1, "*0030101#0148#", true},
      {"code 49", 0, 1, "*0030101#0149#", false},
      {"two digits stop at 69", 0, 1, "*0030101#0170#", false},
      {"three digits start at 700", 0, 1, "*0030101#01048#", false},
      {"code 700", 0, 1, "*0030101#01700#", false},
      {"code 701", 0, 1, "*0030101#01701#", true},
      {"code 999", 0, 1, "*0030101#01999#", true},
      {"fixed key of the layout", 0, 1, "*0030101#3601#", false},
      {"same button, layout without fixed keys", 0, 0, "*0030101#3601#", true},
      {"key the layout only checks", 0, 2, "*0030101#3101#", false},
      {"fixed keys do not bind kind 1", 1, 1, "*0030101#3601#", true},
      {"kind 2 alone is like kind 0", 2, 1, "*0030101#3601#", false},
      {"button 00", 0, 1, "*0030101#0001#", false},
      {"button 37", 0, 1, "*0030101#3701#", false},
      {"extension 000", 0, 1, "*0030000#0101#", false},
      {"extension 161", 0, 1, "*0030161#0101#", false},
      {"last below first", 0, 1, "*00301051010101#", false},
      {"9601 on extension 157", 0, 1, "*9601157#001710#", true},
      {"9601 button 130", 0, 1, "*9601157#130710#", true},
      {"9601 button 131", 0, 1, "*9601157#131710#", false},
      {"9601 extension 156", 0, 1, "*9601156#001710#", false},
      {"9601 extension 161", 0, 1, "*9601161#001710#", false},
      {"9601 range 156-160", 0, 1, "*9601156160001710#", false},
      {"9601 range 157-160", 0, 1, "*9601157160001710#", true},
      {"9601 ignores the key layout", 0, 1, "*9601157#036701#", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh image, so kinds, layouts and flags set by the previous case
    // cannot leak into it.
    SystemInitialise(data());
    // Keys whose command begins with 9 test 9601 on extension 157, which is position 57; all other
    // cases use position 1.
    int position = c.keys[1] == '9' ? 57 : 1;
    SetKind(position, c.kind);
    SetLayout(position, c.layout);
    std::string line = Type(c.keys);
    if (c.accepted) {
      EXPECT_EQ(line.back(), 'P') << line;
      EXPECT_EQ(input().follow_up_code, kFollowUpButton);
    } else {
      // A refusal must leave no trace: no range flag is set and no terminal is marked changed.
      EXPECT_EQ(line, "--P");
      EXPECT_EQ(data().buttons.range_flag, 0);
      EXPECT_TRUE(ChangedPositions().empty());
    }
  }
}

TEST_F(ButtonGroupsTest, RangeIsRefusedOnlyWhenNoTerminalTakesTheButton) {
  // Layout 1 fixes button 36; kinds 1 and 3 are skipped in a range.
  EXPECT_EQ(Type("*00301011033601#"), "--P");
  // The line above tried range 101-103 on button 36, which factory layout 1 fixes on every
  // position. Here positions 1 and 2 form the whole range and both are skipped by kind, so again
  // no terminal takes the button.
  SetKind(1, 1);
  SetKind(2, 3);
  EXPECT_EQ(Type("*00301011020101#"), "--P");
  EXPECT_EQ(data().buttons.range_flag, 0);

  SystemInitialise(data());
  // Every changed bit is preset, so the single bit left afterwards shows that the command rewrites
  // the whole bitset rather than adding to it.
  std::memset(input().changed_terminals, 0xFF, sizeof input().changed_terminals);
  SetLayout(2, 0);
  // Only position 2, moved to layout 0, takes button 36; one taker is enough for the range to be
  // accepted and recorded in the follow-up fields.
  EXPECT_EQ(Type("*00301011033601#"), "0030=101,103,36-01P");
  EXPECT_EQ(input().follow_up_code, kFollowUpButton);
  EXPECT_EQ(input().follow_up_first, 1);
  EXPECT_EQ(input().follow_up_last, 3);
  EXPECT_EQ(input().follow_up_button, 36);
  EXPECT_EQ(input().follow_up_value, 1);
  EXPECT_EQ(data().buttons.range_flag, 1);
  EXPECT_EQ(ChangedPositions(), std::vector<int>{2});
}

TEST_F(ButtonGroupsTest, KindTwoFollowsTheTerminalBeforeIt) {
  SetKind(1, 1);  // skipped in a range
  SetKind(2, 2);  // like 1: skipped
  SetKind(3, 0);
  SetKind(4, 2);  // like 3: taken
  // With all four positions in range 101-104, only position 3 and its kind-2 follower, position 4,
  // are marked.
  EXPECT_EQ(Type("*00301011040105#").back(), 'P');
  EXPECT_EQ(ChangedPositions(), (std::vector<int>{3, 4}));
}

// --- Follow-up and show ----------------------------------------------------------------------

TEST_F(ButtonGroupsTest, CallerStoresTheAssignmentThenTheShowReadsIt) {
  // Typing a value only records the follow-up, and the button changes when ApplyButtonFollowUp
  // runs. The same keys without a value then show the stored code followed by c.
  EXPECT_EQ(Type("*0030101#01710#"), "0030=101,,01-710P");
  EXPECT_EQ(ReadButton(data(), 1, 1), 0x000);  // the set handler itself stores nothing
  ApplyButtonFollowUp(data());
  EXPECT_EQ(ReadButton(data(), 1, 1), 0x710);
  EXPECT_EQ(Type("*0030101#01#"), "0030=101,,01-710c");

  Type("*0030101#0205#");
  ApplyButtonFollowUp(data());
  // Value 05 is shown back as the two digits that were typed.
  EXPECT_EQ(Type("*0030101#02#"), "0030=101,,02-05c");

  // Raw bytes 0x1C, 0x03 read back in the show as 103, so the show decodes the stored bytes rather
  // than echoing typed text.
  SetBytes(1, 3, 0x1C, 0x03);
  EXPECT_EQ(Type("*0030101#03#"), "0030=101,,03-103c");
  EXPECT_EQ(Type("*003010110201#"), "--P");  // no show in range form
}

TEST_F(ButtonGroupsTest, FollowUpStoresOnlyTheMarkedTerminalsAcrossTheNumberGap) {
  SetLayout(PositionOfExtension(201), 0);
  // Extensions 160 and 201 are indexes 60 and 61, positions 60 and 85; layout 1 fixes 36 on 160.
  EXPECT_EQ(Type("*00301602013601#").back(), 'P');
  // Position 60 keeps its fixed button 36 and is skipped, so only position 85 is marked and only
  // its button receives code 001.
  EXPECT_EQ(ChangedPositions(), std::vector<int>{85});
  ApplyButtonFollowUp(data());
  EXPECT_EQ(ReadButton(data(), 85, 36), 0x001);
  EXPECT_EQ(ReadButton(data(), 60, 36), 0x000);

  input().follow_up_code = kFollowUpStored;  // another command's follow-up: nothing to do
  input().follow_up_value = 2;
  ApplyButtonFollowUp(data());
  EXPECT_EQ(ReadButton(data(), 85, 36), 0x001);
}

TEST_F(ButtonGroupsTest, SecondTablesOfPositions57To60) {
  // On a fresh image, button 130 on extension 160 shows 00. 9601 buttons are recorded past the
  // terminal's own kButtons: button 001 becomes follow_up_button kButtons + 1.
  EXPECT_EQ(Type("*9601160#130#"), "9601=160,,130-00c");
  EXPECT_EQ(Type("*9601157#001710#"), "9601=157,,001-710P");
  EXPECT_EQ(input().follow_up_button, kButtons + 1);
  ApplyButtonFollowUp(data());
  EXPECT_EQ(Type("*9601157#001#"), "9601=157,,001-710c");
  EXPECT_EQ(ReadButton(data(), 57, 1), 0x000);  // the terminal's own button 1 is untouched
  // Extension 156 lies below 157, where 9601 starts, so even the show form is refused.
  EXPECT_EQ(Type("*9601156#001#"), "--P");
}

// --- Extension keys and terminal clear --------------------------------------------------------

TEST_F(ButtonGroupsTest, ExtensionKeyAssignment) {
  EXPECT_EQ(Type("*728101#01201#"), "728=101,,01-201P");
  EXPECT_EQ(input().follow_up_code, kFollowUpExtensionKey);
  EXPECT_EQ(input().follow_up_first, 1);
  EXPECT_EQ(input().follow_up_last, 1);
  EXPECT_EQ(input().follow_up_button, 1);
  EXPECT_EQ(input().follow_up_value, 85);  // the called extension's position
  ApplyButtonFollowUp(data());
  EXPECT_EQ(ReadButton(data(), 1, 1), 0x000);  // only function codes are the caller's to store

  // 9602 is the extension-key form for the second table, and button 002 is recorded as kButtons +
  // 2.
  EXPECT_EQ(Type("*9602157#002101#"), "9602=157,,002-101P");
  EXPECT_EQ(input().follow_up_button, kButtons + 2);

  // These are refused because 100 and 161 name no extension, and button 36 is fixed on layout 1.
  EXPECT_EQ(Type("*728101#01100#"), "--P");
  EXPECT_EQ(Type("*728101#01161#"), "--P");
  EXPECT_EQ(Type("*728101#36102#"), "--P");  // fixed key of layout 1
  EXPECT_EQ(Type("*9602156#001101#"), "--P");

  // With no extension key on the button, the show leaves the value empty. Type 0x0A with argument
  // 2 reads back as 102, and type 0x0D with argument 85 reads back as 201.
  EXPECT_EQ(Type("*728101#01#"), "728=101,,01-c");  // no extension key there
  SetBytes(1, 1, 0x0A, 2);
  EXPECT_EQ(Type("*728101#01#"), "728=101,,01-102c");
  SetBytes(1, 1, 0x0D, 85);
  EXPECT_EQ(Type("*728101#01#"), "728=101,,01-201c");
}

TEST_F(ButtonGroupsTest, TerminalClearAcceptsOnly00) {
  for (int position = 1; position <= 4; ++position) {
    // Presetting the fields to 0x55 and the flags to 1 on positions 1-4 lets the test see which
    // terminals the command clears.
    std::memset(data().buttons.cleared_fields[position - 1], 0x55, 4);
    data().buttons.cleared_flags[position - 1] = 1;
  }
  // Only value 00 is accepted, so 01 is refused.
  EXPECT_EQ(Type("*0205101#01#"), "--P");
  // A first extension of 103 with a last of 101 still shows while typing; it is refused once 00#
  // completes the line, and position 1 keeps its flag.
  EXPECT_EQ(Type("*0205103101"), "0205=103,101-");
  EXPECT_EQ(Type("00#"), "--P");
  EXPECT_EQ(data().buttons.cleared_flags[0], 1);

  // Clearing a single terminal zeroes its flag and its fields and records
  // kFollowUpTerminalCleared, while position 1 is left untouched.
  EXPECT_EQ(Type("*0205102#00#"), "0205=102,-00P");
  EXPECT_EQ(input().follow_up_code, kFollowUpTerminalCleared);
  EXPECT_EQ(input().follow_up_first, 2);
  EXPECT_EQ(data().buttons.cleared_flags[1], 0);
  EXPECT_EQ(data().buttons.cleared_fields[1][3], 0);
  EXPECT_EQ(data().buttons.cleared_flags[0], 1);

  // The range form records kFollowUpRangeCleared with both ends and clears through position 3,
  // leaving position 4 alone.
  EXPECT_EQ(Type("*020510110300#"), "0205=101,103-00P");
  EXPECT_EQ(input().follow_up_code, kFollowUpRangeCleared);
  EXPECT_EQ(input().follow_up_first, 1);
  EXPECT_EQ(input().follow_up_last, 3);
  EXPECT_EQ(data().buttons.cleared_flags[2], 0);
  EXPECT_EQ(data().buttons.cleared_flags[3], 1);

  EXPECT_EQ(Type("*0205101#"), "0205=101,-");
  // The # alone completes the line started above, and the show form answers 00 followed by c.
  EXPECT_EQ(Type("#"), "0205=101,-00c");
}

// --- StoreButton, ClearButton, ReadButton ----------------------------------------------------

TEST_F(ButtonGroupsTest, StoringACodeSetsItsLampEntryToTheButtonsValue) {
  struct Case {
    int button;
    int packed_code;
    int lamp_entry;  // -1: no lamp entry changes
    int lamp_value;
  };
  // Each lamp entry is the code's last two digits, and the value written depends on the button:
  // button 3 writes 0x82 and button 36 writes 0xA5. Storing 707, 932 or 049 on button 1 changes no
  // entry.
  const Case cases[] = {
      {3, 0x001, 1, 0x82}, {24, 0x048, 48, 0x97}, {25, 0x710, 10, 0x9A}, {36, 0x850, 50, 0xA5},
      {1, 0x707, -1, 0},   {1, 0x932, -1, 0},     {1, 0x049, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packed_code);
    ExtensionRow& row = ExtensionRowOf(data(), 7);
    // Zeroing the whole lamp array first means any nonzero entry afterwards was written by this
    // store.
    std::memset(row.lamps, 0, sizeof row.lamps);
    StoreButton(data(), 7, c.button, c.packed_code);
    EXPECT_EQ(ReadButton(data(), 7, c.button), c.packed_code);
    uint8_t expected[kLampEntries] = {};
    if (c.lamp_entry >= 0) expected[c.lamp_entry] = static_cast<uint8_t>(c.lamp_value);
    EXPECT_EQ(std::memcmp(row.lamps, expected, sizeof expected), 0);
  }
}

TEST_F(ButtonGroupsTest, ClearingClearsTheLampEntryOfTheFunctionHeld) {
  struct Case {
    uint8_t type, argument;
    int lamp_entry;
    bool cleared;
  };
  // Each entry is preset to 0x84, so a clear shows up as 0. The extension-key bytes leave their
  // entry at 0x84 even where the entry number matches the argument.
  const Case cases[] = {
      {0x0C, 0x01, 1, true},                            // line 01
      {0x8C, 0x01, 1, true},                            // 801
      {0x9C, 0x32, 32, true},                           // 932
      {0x1C, 0x03, 22, true},                           // 103 counts as 922
      {0x7C, 0x10, 10, false}, {0x0A, 0x01, 1, false},  // an extension key, not a function
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.type} << " " << int{c.argument});
    ExtensionRow& row = ExtensionRowOf(data(), 7);
    SetBytes(7, 5, c.type, c.argument);
    row.lamps[c.lamp_entry] = 0x84;
    ClearButton(data(), 7, 5);
    EXPECT_EQ(row.lamps[c.lamp_entry], c.cleared ? 0 : 0x84);
    // Whatever the button held, once cleared it reads back as type 0x0C with argument 0x00.
    EXPECT_EQ(BytesOf(7, 5).type, 0x0C);
    EXPECT_EQ(BytesOf(7, 5).argument, 0x00);
  }
}

TEST_F(ButtonGroupsTest, SpecialKeysClearTheirOwnLampEntry) {
  ExtensionRow& row = ExtensionRowOf(data(), 7);
  const int special[] = {100, 101, 102};
  for (int button = 24; button <= 28; ++button) {
    for (int entry : special) row.lamps[entry] = 0x9A;
    ClearButton(data(), 7, button);
    for (int entry : special) {
      // Entries 100, 101 and 102 belong to buttons 25, 26 and 27; buttons 24 and 28 own none of
      // them and clear nothing there.
      bool own = entry - 100 == button - 25;
      EXPECT_EQ(row.lamps[entry], own ? 0 : 0x9A) << "button " << button << " entry " << entry;
    }
  }
}

TEST_F(ButtonGroupsTest, StoringReplacesTheOldAssignmentUnlessKeptKindsGetCode000) {
  // Replacing 001 with 002 on button 3 clears entry 1 before setting entry 2, so the button never
  // leaves two lamps set.
  StoreButton(data(), 7, 3, 0x001);
  StoreButton(data(), 7, 3, 0x002);
  EXPECT_EQ(ExtensionRowOf(data(), 7).lamps[1], 0);
  EXPECT_EQ(ExtensionRowOf(data(), 7).lamps[2], 0x82);

  struct Case {
    uint8_t type;
    int packed_code;
    bool kept;
  };
  // Types 0x0A, 0x0B, 0x0D and 0x2A keep their bytes when code 000 is stored. A nonzero code, or
  // any other type, is overwritten with the encoded code.
  const Case cases[] = {
      {0x0A, 0x000, true},  {0x0B, 0x000, true},  {0x0D, 0x000, true},  {0x2A, 0x000, true},
      {0x0A, 0x001, false}, {0x0F, 0x000, false}, {0x1E, 0x000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.type} << " " << c.packed_code);
    SetBytes(7, 4, c.type, 0x05);
    StoreButton(data(), 7, 4, c.packed_code);
    ButtonBytes expected = c.kept ? ButtonBytes{c.type, 0x05} : EncodeFunctionCode(c.packed_code);
    EXPECT_EQ(BytesOf(7, 4).type, expected.type);
    EXPECT_EQ(BytesOf(7, 4).argument, expected.argument);
  }
}

TEST_F(ButtonGroupsTest, OutOfRangeValuesStoreNoFunction) {
  // Each value is too wide, has a nibble above 9, or is negative. Storing it over 0x710 must leave
  // no function rather than keep 0x710.
  for (int packed : {0x1000, 0x10710, 0x0A5, -1}) {
    StoreButton(data(), 7, 6, 0x710);
    StoreButton(data(), 7, 6, packed);
    EXPECT_EQ(ReadButton(data(), 7, 6), 0x000) << std::hex << packed;
  }
}

TEST_F(ButtonGroupsTest, PositionsAndButtonsOutsideTheTableAreSkipped) {
  std::vector<uint8_t> before(sizeof(SystemData::extension_table));
  std::memcpy(before.data(), data().extension_table, before.size());
  // Positions 0, 253 and -1, and buttons 0 and 37, all fall outside the table. The whole extension
  // table is compared afterwards to show that nothing was written anywhere.
  const int places[][2] = {{0, 1}, {253, 1}, {-1, 1}, {1, 0}, {1, 37}};
  for (const auto& place : places) {
    StoreButton(data(), place[0], place[1], 0x001);
    ClearButton(data(), place[0], place[1]);
    EXPECT_EQ(ReadButton(data(), place[0], place[1]), -1);
  }
  EXPECT_EQ(std::memcmp(before.data(), data().extension_table, before.size()), 0);
  SetBytes(1, 1, 0x0A, 0x01);
  // ReadButton also answers -1 for a button holding an extension key, not only for a place outside
  // the table.
  EXPECT_EQ(ReadButton(data(), 1, 1), -1);
}

TEST(FunctionCodeAllowed, AtTheEdgesOfEveryRange) {
  // Each range is probed at its allowed ends, and the refused list holds the neighbours just
  // outside them.
  const int allowed[] = {0,   48,  701, 707, 710, 725, 731, 732, 734, 741, 755, 761, 769, 801,
                         815, 820, 825, 831, 846, 850, 858, 861, 888, 899, 915, 920, 923, 927,
                         932, 952, 961, 969, 972, 973, 975, 979, 981, 990, 992, 996, 998, 999};
  const int refused[] = {-1,  49,  699, 700, 708, 709, 726, 730, 733, 735, 740, 756, 760, 762,
                         768, 770, 800, 816, 819, 826, 830, 847, 849, 859, 860, 889, 898, 916,
                         919, 924, 926, 928, 931, 953, 960, 970, 971, 974, 980, 991, 997, 1000};
  for (int code : allowed) EXPECT_TRUE(FunctionCodeAllowed(code)) << code;
  for (int code : refused) EXPECT_FALSE(FunctionCodeAllowed(code)) << code;
}

// --- Fixed keys ------------------------------------------------------------------------------

struct FixedCase {
  int button;
  int type;  // 0: not fixed
  int argument;
};

// A case with type 0 means the button must have no fixed key at all.
void ExpectFixed(const SystemData& data, int position, bool add_on, const FixedCase& c) {
  std::optional<ButtonBytes> fixed = FixedKeyOf(data, position, c.button, add_on);
  if (c.type == 0) {
    EXPECT_FALSE(fixed.has_value()) << "button " << c.button;
    return;
  }
  ASSERT_TRUE(fixed.has_value()) << "button " << c.button;
  EXPECT_EQ(fixed->type, c.type) << "button " << c.button;
  EXPECT_EQ(fixed->argument, c.argument) << "button " << c.button;
}

TEST_F(ButtonGroupsTest, FixedKeysOfTheLayouts) {
  // Factory layout 1 (PortTable byte 2 = 0x81).
  const FixedCase layout1[] = {{36, 0x1E, 1}, {35, 0x3E, 1}, {34, 0x4E, 1}, {31, 0x2E, 1},
                               {33, 0x2E, 3}, {30, 0, 0},    {1, 0, 0},     {24, 0, 0},
                               {0, 0, 0},     {37, 0, 0}};
  // Layout 1 fixes buttons 31, 33, 34, 35 and 36; the other listed buttons, including 0 and 37
  // outside the range, have none.
  for (const FixedCase& c : layout1) ExpectFixed(data(), 5, false, c);
  // Layout 2: the tables win over the list; the buttons it only checks are not reported.
  SetLayout(5, 2);
  const FixedCase layout2[] = {{25, 0x1E, 16}, {26, 0x3E, 17}, {27, 0x4E, 18}, {28, 0x2E, 4},
                               {30, 0x2E, 6},  {31, 0, 0},     {36, 0, 0},     {24, 0, 0}};
  for (const FixedCase& c : layout2) ExpectFixed(data(), 5, false, c);
  // Layouts 0, 3 and 63 fix nothing, not even button 36.
  for (int layout : {0, 3, 63}) {
    SetLayout(5, layout);
    ExpectFixed(data(), 5, false, {36, 0, 0});
  }
  // Positions 0 and 253 lie outside the port table and get no fixed key.
  EXPECT_FALSE(FixedKeyOf(data(), 0, 36, false).has_value());
  EXPECT_FALSE(FixedKeyOf(data(), 253, 36, false).has_value());
}

TEST_F(ButtonGroupsTest, AddOnLayerButtonsAreLookedUpOnTheHost) {
  // Add-on console at position 61 (layout 0 of its own), host position 5 (layout 1).
  SetLayout(61, 0);
  // Byte 16 of the add-on's row names its host position.
  PortRow(data(), 61)[16] = 5;
  struct Case {
    int move;  // PortTable byte 17 bits 0-1 of the add-on
    FixedCase key;
  };
  // With move 0, a layer button maps to the host button numbered 27 higher, so 9 maps to 36. That
  // makes 3 map to button 30, which has no fixed key, and 10 map to 37, beyond the host's buttons.
  const Case cases[] = {
      {0, {9, 0x1E, 1}},  // layer button 9 is host button 36
      {0, {7, 0x4E, 1}},  // 34
      {0, {3, 0, 0}},     // 30
      {0, {10, 0, 0}},    // 37
      {1, {9, 0, 0}},     // moved past the host's 36 buttons
      {3, {9, 0, 0}},     // never fixed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    uint8_t& byte17 = PortRow(data(), 61)[17];
    byte17 = static_cast<uint8_t>((byte17 & ~0x03) | c.move);
    ExpectFixed(data(), 61, true, c.key);
  }
  PortRow(data(), 61)[17] &= ~0x03;
  ExpectFixed(data(), 61, false, {36, 0, 0});  // its own buttons follow its own layout
  // With host 0, the add-on has no host and the layer lookup finds nothing.
  PortRow(data(), 61)[16] = 0;
  ExpectFixed(data(), 61, true, {9, 0, 0});
}

// --- Extension group -------------------------------------------------------------------------

TEST_F(ButtonGroupsTest, ExtensionGroupComesFromTheClassOfTheHostPosition) {
  // Commands 12001 and 12002 set groups 3 and 5 for classes 01 and 02. ExtensionGroupOf takes the
  // class from the same PortTable field that SetLayout writes.
  ASSERT_NE(Run("*12001#3#"), kRefused);
  ASSERT_NE(Run("*12002#5#"), kRefused);
  EXPECT_EQ(ExtensionGroupOf(data(), 1), 3);  // factory class 1
  SetLayout(8, 2);
  EXPECT_EQ(ExtensionGroupOf(data(), 8), 5);
  SetLayout(7, 1);
  // These two attribute bytes make position 8 take the class of position 7, the first of its pair,
  // which SetLayout gave class 1.
  Terminal(data(), 8).attributes[0] = 0xA4;
  Terminal(data(), 8).attributes[1] = 1;
  EXPECT_EQ(ExtensionGroupOf(data(), 8), 3);  // the class of position 7
  Terminal(data(), 236).attributes[0] = 0xA4;
  Terminal(data(), 236).attributes[1] = 1;
  SetLayout(236, 2);
  EXPECT_EQ(ExtensionGroupOf(data(), 236), 3);  // 236 - 228 = 8, whose pair begins at 7
  SetLayout(9, 3);
  EXPECT_EQ(ExtensionGroupOf(data(), 9), 0);  // class 03 has no group set
  // Classes 0, 16 and 63, like positions 0 and 253, give 255 rather than a group.
  for (int class_number : {0, 16, 63}) {
    SetLayout(9, class_number);
    EXPECT_EQ(ExtensionGroupOf(data(), 9), 255) << class_number;
  }
  EXPECT_EQ(ExtensionGroupOf(data(), 0), 255);
  EXPECT_EQ(ExtensionGroupOf(data(), 253), 255);
}

}  // namespace
}  // namespace z7
