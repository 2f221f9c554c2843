// Key entry through the dispatch table, with probe handlers standing in for the command groups so
// that each flow shows exactly when a group is asked to store, show or check.
#include "engine/key_dispatch.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine_fixture.h"
#include "platform/text.h"

namespace z7 {
namespace {

// Shared record of what the probe handlers saw and what they will return. A nonzero set_result or
// show_result is reported as an error line. A nonzero check_result refuses the entry before it is
// stored. The default show_value "1" is why shown values read "=1c" in the flows.
struct Probe {
  int set_calls = 0;
  std::string set_line;  // the display line the set handler saw
  uint8_t set_result = 0;
  std::string show_value = "1";
  uint8_t show_result = 0;
  uint8_t check_result = 0;
};
// The handlers are plain functions with no context argument, so they all read and write this one
// global. SetUp resets it so that no setting carries over from one test to the next.
Probe probe;

// Counts each store and records the display line at that moment, so tests can see which fields had
// been typed when the group was asked to store.
uint8_t ProbeSet(SystemData&, TerminalRecord& t, const CommandAttributes&) {
  ++probe.set_calls;
  probe.set_line = DisplayLine(t);
  return probe.set_result;
}
// A nonzero show_result is returned before anything is written, so the error line appears without
// the value. Otherwise show_value is put on the line and the show succeeds.
uint8_t ProbeShow(SystemData&, TerminalRecord& t, const CommandAttributes&) {
  if (probe.show_result != 0) return probe.show_result;
  PutText(t, probe.show_value);
  return 0;
}
uint8_t ProbeCheck(SystemData&, TerminalRecord&, const CommandAttributes&) {
  return probe.check_result;
}

class KeyDispatchTest : public EngineTest {
 protected:
  // Every group except the placeholder gets the probes. The placeholder keeps the fixture's
  // handlers, which is why numbers such as 9480 still end in "--P".
  void SetUp() override {
    EngineTest::SetUp();
    probe = Probe();
    HandlerTables& h = engine().handlers();
    for (int group = 0; group < kGroupCount; ++group) {
      if (group == kPlaceholderGroup) continue;
      h.set[group] = ProbeSet;
      h.show[group] = ProbeShow;
      h.check[group] = ProbeCheck;
    }
  }

  // Reads the accepted flag that the last key left in the input block.
  bool Accepted() { return data().input.key_accepted != 0; }
};

// One group of keys and the full display line expected once they have been typed.
struct Step {
  const char* keys;
  const char* display;
};
struct Flow {
  const char* name;
  std::vector<Step> steps;
};

// Each flow continues from the state its previous step left behind. The katakana words in the
// clear and reset flows are CP932 on the terminal, so lines are converted to UTF-8 before they are
// compared.
TEST_F(KeyDispatchTest, FlowsShowTheDisplayOfTheMainUnit) {
  const Flow flows[] = {
      {"show then store without address",
       {{"*0002", "0002="}, {"#", "0002=1c"}, {"0#", "0002=0P"}}},
      {"one-digit address closes by itself",
       {{"*0001", "0001="}, {"1", "0001=1-"}, {"123#", "0001=1-123P"}}},
      {"digit after the store starts a new address at the return field",
       {{"*00011123#", "0001=1-123P"}, {"2", "0001=2-"}, {"456#", "0001=2-456P"}}},
      {"show with a return field reopens the address",
       {{"*00012#", "0001=2-1c"}, {"3", "0001=3-"}}},
      {"four-digit number moves the equals sign",
       {{"*9", "9   ="}, {"<", "   ="}, {"1", "1  ="}, {"69", "169="}}},
      {"optional field closed empty by Hash",
       {{"*0030101", "0030=101,"},
        {"#", "0030=101,,"},
        {"05", "0030=101,,05-"},
        {"932#", "0030=101,,05-932P"}}},
      {"backspace walks back over fields into the number",
       {{"*0030101", "0030=101,"},
        {"<", "0030=10"},
        {"<<", "0030="},
        {"<", "003"},
        {"1", "0031="}}},
      {"backspace over an empty field keeps the separator before it",
       {{"*0030101#", "0030=101,,"}, {"<", "0030=101,"}, {"102", "0030=101,102,"}}},
      {"backspace from a complete entry reopens its last field",
       {{"*00011123", "0001=1-123"}, {"<", "0001=1-12"}, {"4#", "0001=1-124P"}}},
      {"no-field command shows at once", {{"*0203", "0203="}, {"#", "0203=1c"}}},
      {"unknown and placeholder numbers end in --P",
       {{"*0480#", "--P"}, {"*9480#", "--P"}, {"*9750#", "--P"}, {"*0110#", "--P"}}},
      {"clear command asks and executes",
       {{"*0007", "0007="},
        {"00", "0007=00"},
        {"#", "0007=ｸﾘｱ Y:1/N:0"},
        {"5", "0007=ｸﾘｱ Y:1/N:0"},
        {"1", "0007=ｸﾘｱ Y:1/N:0 1"},
        {"#", "0007=ｸﾘｱ Y:1/N:0 1P"}}},
      {"reset word", {{"*000799#", "0007=ﾘｾｯﾄ Y:1/N:0"}, {"0<1#", "0007=ﾘｾｯﾄ Y:1/N:0 1P"}}},
      {"clear code other than 00 or 99", {{"*000712#", "--P"}}},
      {"data then confirmation shows, asks and stores",
       {{"*9361#", "9361=1c"},
        {"2", "9361=2"},
        {"#", "9361=2 Y:1/N:0"},
        {"1", "9361=2 Y:1/N:0 1"},
        {"#", "9361=2P"}}},
      {"confirmation answered 0 restarts", {{"*93612#0#", "   ="}}},
      {"confirmation digit above 3", {{"*93614#", "--P"}}},
      {"range then confirmation, last given",
       {{"*1690105", "169=01,05-"}, {"3#1#", "169=01,05-3P"}}},
      {"range then confirmation, last empty",
       {{"*16901#", "169=01,-"}, {"2#", "169=01,-2 Y:1/N:0"}, {"1#", "169=01,-2P"}}},
      {"range confirmation refuses a last below the first", {{"*16905023#", "--P"}}},
      {"range confirmation refuses line 49", {{"*16949#1#", "--P"}}},
      {
          "fields then confirmation",
          {{"*0034101102", "0034=101,102-"}, {"1233#1#", "0034=101,102-123,3P"}},
      },
      {"fields then confirmation, last empty", {{"*0034101#1230#1#", "0034=101,-123,0P"}}},
      {"yes/no command: 0 restarts, 1 asks",
       {{"*93270#", "   ="}, {"*93271#", "9327=1 Y:1/N:0"}, {"1#", "9327=1P"}}},
      {"hex letters only in hexadecimal data",
       {{"*95201", "9520=1-"}, {"AB12CD34#", "9520=1-AB12CD34P"}}},
      {"hex letters ignored in decimal data", {{"*00011A", "0001=1-"}}},
  };
  for (const Flow& flow : flows) {
    SCOPED_TRACE(flow.name);
    // Also abandons whatever entry the previous flow left open.
    Type("*");  // every flow starts from a fresh entry
    for (const Step& step : flow.steps) {
      EXPECT_EQ(Cp932ToUtf8(Type(step.keys)), step.display) << step.keys;
    }
  }
}

// A store result of 1 shows "--P" and 2 shows "--c". After an error the cursor returns to 0 and
// the terminal goes back to idle. A failing show also gives "--P".
TEST_F(KeyDispatchTest, HandlerResultsShowAsErrors) {
  probe.set_result = 1;
  EXPECT_EQ(Type("*00011123#"), "--P");
  probe.set_result = 2;
  EXPECT_EQ(Type("*00011123#"), "--c");
  EXPECT_EQ(Record().cursor, 0);
  EXPECT_EQ(Record().state, kIdle);
  probe.show_result = 1;
  EXPECT_EQ(Type("*0002#"), "--P");
}

// The stored line keeps the empty optional field as ",,". field_offset is 1 after command 0030,
// and 0 after the range-then-confirmation flow of 169.
TEST_F(KeyDispatchTest, SetHandlerSeesTheTypedFields) {
  Type("*0030101#05932#");
  EXPECT_EQ(probe.set_calls, 1);
  EXPECT_EQ(TrimRight(probe.set_line), "0030=101,,05-932");
  EXPECT_EQ(data().command_index, LookupCommandNumber("0030"));
  EXPECT_EQ(data().field_offset, 1);
  Type("*1690105");
  Type("3#1#");
  EXPECT_EQ(data().field_offset, 0);
}

// Answering 0 to the reset question is not a refusal: the set handler still runs once and sees the
// answer at the end of the line.
TEST_F(KeyDispatchTest, ClearAnswerZeroStillRunsTheHandler) {
  Type("*000799#0#");
  EXPECT_EQ(probe.set_calls, 1);
  EXPECT_EQ(Cp932ToUtf8(TrimRight(probe.set_line)), "0007=ﾘｾｯﾄ Y:1/N:0 0");
}

TEST_F(KeyDispatchTest, LatinDisplayWordForClear) {
  // Bit 0x80 of the display language picks the Latin word CLR instead of the katakana one.
  data().display_language |= 0x80;
  EXPECT_EQ(Type("*000700#"), "0007=CLR Y:1/N:0");
}

// With the check failing, entry stops at the confirmation with "--P" and the set handler is never
// called.
TEST_F(KeyDispatchTest, FieldsCheckGuardsTheConfirmation) {
  probe.check_result = 1;
  EXPECT_EQ(Type("*0034101#1231#"), "--P");
  EXPECT_EQ(probe.set_calls, 0);
}

TEST_F(KeyDispatchTest, RefusedKeysChangeNothing) {
  struct Case {
    const char* setup;
    char key;
  };
  // Each case types its setup, then one key that must be refused.
  const Case cases[] = {
      {"*000", 'A'},                         // letter in a command number
      {"*00021#", '1'},                      // stored, no return field: only Star goes on
      {"*00021#", '#'},  {"*0002", '\x1b'},  // a key no class knows
      {"*0001", '#'},                        // address field needs its digit
      {"*0023000", '#'},                     // address still incomplete
      {"*00071", '#'},                       // clear code needs both digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup);
    Type(c.setup);
    // Typing nothing just returns the current line, so it can be compared after the refused key.
    std::string before = Type("");
    int cursor = Record().cursor;
    Type(std::string(1, c.key));
    EXPECT_FALSE(Accepted());
    EXPECT_EQ(data().input.follow_up_code, kFollowUpRefused);
    EXPECT_EQ(Type(""), before);
    EXPECT_EQ(Record().cursor, cursor);
  }
}

// With 19 digits the cursor stands just past the "c": 5 for "0002=", plus 19, plus 1 gives 25.
// With 20 digits the "c" itself lands on column 25 and the cursor stays on it instead of moving to
// 26.
TEST_F(KeyDispatchTest, LongShownValueLeavesTheCursorOnTheC) {
  probe.show_value = std::string(19, '7');
  Type("*0002#");
  EXPECT_EQ(Record().cursor, 5 + 19 + 1);
  probe.show_value = std::string(20, '7');
  Type("*0002#");
  EXPECT_EQ(Record().cursor, 5 + 20);
  EXPECT_EQ(Record().display[25], 'c');
}

// The scroll is 0 while the cursor is at or before column 20, and cursor minus 20 after that.
// After all 16 digits the cursor is at 24, so the scroll is 4.
TEST_F(KeyDispatchTest, ScrollFollowsTheCursorPastColumn20) {
  Type("*0089");  // A 2 ; D 1-16
  Type("01");
  for (int digits = 0; digits < 16; ++digits) {
    Type("5");
    int cursor = Record().cursor;
    EXPECT_EQ(Record().scroll, cursor > 20 ? cursor - 20 : 0) << cursor;
  }
  EXPECT_EQ(Record().cursor, 24);
}

// A 40-character value must be cut: the byte at kDisplayWidth stays 0 and the cursor stays within
// the width.
TEST_F(KeyDispatchTest, LineNeverOverflows) {
  probe.show_value = std::string(40, '9');
  Type("*0002#");
  EXPECT_EQ(Record().display[kDisplayWidth], 0);
  EXPECT_LE(Record().cursor, kDisplayWidth);
}

// Byte 10 is 0x0A, the address typed in hex, so 0023 reads back 5A. Address 0x40 is refused while
// 0x3F is accepted, so the window ends at 0x3F. Terminal 2 is refused until system_options[43]
// names it. 0024 writes the typed hex byte into the window and shows it.
TEST_F(KeyDispatchTest, MemoryWindowOnlyForMaintenanceTerminals) {
  data().memory_window[10] = 0x5A;
  EXPECT_EQ(Type("*00230000000A"), "0023=0000000A 5A");
  EXPECT_EQ(Type("12"), "0023=0000000A 5A");  // reading only: new digits are ignored
  EXPECT_EQ(Type("*00230000000A", 2), "--P");
  EXPECT_EQ(Type("*002300000040"), "--P");  // just past the window

  EXPECT_EQ(Type("*00240000003F"), "0024=0000003F 00-");
  EXPECT_EQ(Type("7E#"), "0024=0000003F 7E-");
  EXPECT_EQ(data().memory_window[63], 0x7E);
  EXPECT_EQ(Type("A1#"), "0024=0000003F A1-");
  EXPECT_EQ(data().memory_window[63], 0xA1);

  data().system_options[43] = 2;  // second maintenance terminal
  EXPECT_EQ(Type("*00230000000A", 2), "0023=0000000A 5A");
}

// The 27 listed states must map to distinct rows, the lowest row 0 and the highest the last row of
// the table. Neighbouring unlisted states map to -1.
TEST(DispatchTableTest, EveryStateHasItsOwnRow) {
  const uint8_t states[] = {0x00, 0x10, 0x11, 0x20, 0x30, 0x31, 0x40, 0x41, 0x42,
                            0x50, 0x51, 0x52, 0x53, 0x54, 0x60, 0x61, 0x62, 0x70,
                            0x71, 0x72, 0x73, 0x80, 0x90, 0xA0, 0xA1, 0xA2, 0xA3};
  std::set<int> rows;
  for (uint8_t s : states) rows.insert(DispatchRow(s));
  EXPECT_EQ(rows.size(), 27u);
  EXPECT_EQ(*rows.begin(), 0);
  EXPECT_EQ(*rows.rbegin(), kDispatchRows - 1);
  for (uint8_t s : {0x01, 0x12, 0x32, 0x55, 0x74, 0x91, 0xA4, 0xB0, 0xFF}) {
    EXPECT_EQ(DispatchRow(s), -1) << int(s);
  }
}

// Only uppercase A to F count as hex letters, so 'a' is other. Backspace is code 8, and the three
// step keys have 16-bit codes.
TEST(DispatchTableTest, KeysFallIntoTheirClasses) {
  const std::pair<uint16_t, KeyClass> cases[] = {
      {'0', kKeyDigit},       {'9', kKeyDigit},
      {'*', kKeyStar},        {'#', kKeyHash},
      {'A', kKeyHexLetter},   {'F', kKeyHexLetter},
      {'G', kKeyOther},       {'a', kKeyOther},
      {8, kKeyBackspace},     {0xB03C, kKeyStepForward},
      {0xB03A, kKeyStepBack}, {0xB056, kKeyStepValue},
      {0, kKeyOther},         {0xFFFF, kKeyOther},
  };
  for (auto [key, key_class] : cases) EXPECT_EQ(ClassifyKey(key), key_class) << key;
}

}  // namespace
}  // namespace z7
