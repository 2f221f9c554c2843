// Key entry on a terminal whose entry bytes hold what entry could never have left there (a state
// with a cursor it cannot have, field counters beyond the line, an overwrite position off it, any
// display): every key is either served inside the terminal's own line or refused with nothing
// changed, no other terminal's record moves, and Star always brings the terminal back. Keys go in
// one at a time through PressKey, so that each reaches the row of whatever state the key before it
// left; RunCommandString would stop at the first refused key. The sanitizer build checks every
// access; the random part is seeded, so every run is the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/key_dispatch.h"
#include "engine_fixture.h"

namespace z7 {
namespace {

// The entry bytes of a terminal, as the scrambles set them.
struct EntryBytes {
  uint8_t state;
  uint8_t cursor;
  const char* display;
  uint8_t digits_in_field = 0;
  uint8_t field_number = 1;
  uint8_t overwrite_position = 0;
  uint8_t overwrite_pending = 0;
};

void Put(TerminalRecord& t, const EntryBytes& bytes) {
  ClearDisplay(t);
  std::memcpy(t.display, bytes.display, std::min<size_t>(strlen(bytes.display), kDisplayWidth));
  t.state = bytes.state;
  t.cursor = bytes.cursor;
  t.digits_in_field = bytes.digits_in_field;
  t.field_number = bytes.field_number;
  t.overwrite_position = bytes.overwrite_position;
  t.overwrite_pending = bytes.overwrite_pending;
}

// The record with what every key recomputes (the scroll column and the zero after the line) set
// as the key would: what a refused key must leave exactly as it was.
TerminalRecord Settled(TerminalRecord t) {
  t.display[kDisplayWidth] = 0;
  t.scroll = ScrollColumn(t.cursor);
  return t;
}

bool SameBytes(const TerminalRecord& a, const TerminalRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class ScrambledEntryTest : public EngineTest {
 protected:
  // Presses one key and checks what holds after any key: the other terminals are untouched, the
  // line keeps its closing zero, an accepted key leaves the cursor on the line and a refused key
  // leaves the terminal as it was. Returns whether the key was accepted.
  bool PressAndCheck(int terminal, uint16_t key) {
    const std::vector<TerminalRecord> before(std::begin(data().terminals),
                                             std::end(data().terminals));
    bool accepted = engine().PressKey(terminal, key);
    for (int other = 1; other <= kTerminals; ++other) {
      if (other == terminal) continue;
      EXPECT_TRUE(SameBytes(Record(other), before[other - 1]))
          << "terminal " << other << " changed by a key on terminal " << terminal;
    }
    const TerminalRecord& record = Record(terminal);
    EXPECT_EQ(record.display[kDisplayWidth], 0);
    if (accepted) {
      EXPECT_LE(record.cursor, kDisplayWidth);
    } else {
      EXPECT_TRUE(SameBytes(record, Settled(before[terminal - 1])))
          << "refused key changed the terminal";
    }
    return accepted;
  }

  // After Star the terminal takes a whole command as a fresh one does.
  void ExpectStarRecovers(int terminal) {
    EXPECT_EQ(Run("*0002#", terminal).substr(0, 5), "0002=");
  }
};

TEST_F(ScrambledEntryTest, KeysThatNoRowCanServeAreRefused) {
  struct Case {
    const char* name;
    EntryBytes bytes;
    char key;
  };
  const Case cases[] = {
      {"answer removed from a clear with no answer on the line", {0x73, 0, "0007="}, '\b'},
      {"clear asked with the cursor on the code's first place", {0x71, 1, "0007=00"}, '#'},
      {"clear asked before the line", {0x71, 0, "0007=00"}, '#'},
      {"confirmed with the cursor at the line start", {0xA3, 0, "9361=2 Y:1/N:0 1"}, '#'},
      {"memory byte written with one character before the cursor",
       {0x54, 1, "0024=", 0, 1, 5},
       '#'},
      {"memory byte written with no value on the line", {0x54, 6, "0024= 0000000", 0, 1, 5}, '#'},
      {"digit of a field removed at the line start", {0x30, 0, "0001=1-12", 2}, '\b'},
      {"separator removed at the line start", {0x20, 0, "0030=101,", 0, 2}, '\b'},
      {"code digit removed at the line start", {0x70, 0, "0007=0", 1}, '\b'},
      {"command digit past a three-digit number", {0x10, 3, "123"}, '4'},
      {"command digit past a four-digit number", {0x11, 4, "9361"}, '5'},
      {"cursor beyond the line", {0x30, 200, "0001=1-", 0, 2}, '5'},
      {"overwrite position beyond the line", {0x30, 9, "0001=1-123", 0, 2, 200, 0xFF}, '5'},
      {"state that is no state", {0x3F, 9, "0001=1-123", 0, 2}, '5'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int terminal : {1, kTerminals}) {  // the last record has no neighbour after it
      Put(Record(terminal), c.bytes);
      EXPECT_FALSE(PressAndCheck(terminal, c.key == '\b' ? kBackspaceKey : c.key));
      EXPECT_EQ(data().input.follow_up_code, kFollowUpRefused);
      ExpectStarRecovers(terminal);
    }
  }
}

TEST_F(ScrambledEntryTest, MemoryAddressRunningOffTheLineEndsTheCommand) {
  // The eighth address character would be read past the line: the command ends as for any
  // address outside the window.
  Put(Record(1), {0x51, 29, "0024=", 7, 1, 25});
  EXPECT_TRUE(PressAndCheck(1, '0'));
  EXPECT_EQ(DisplayLine(Record(1)).substr(0, 3), "--P");
}

TEST_F(ScrambledEntryTest, RandomEntryBytesNeverLeaveTheLine) {
  std::mt19937 random(20261216);
  auto byte = [&] { return static_cast<uint8_t>(random()); };
  auto chance = [&](int in) { return random() % in == 0; };
  const uint8_t states[] = {0x00, 0x10, 0x11, 0x20, 0x30, 0x31, 0x50, 0x51, 0x52, 0x53,
                            0x54, 0x70, 0x71, 0x72, 0x73, 0x90, 0xA0, 0xA1, 0xA2, 0xA3};
  // Commands of every entry kind, so that the actions find a command and run its handlers.
  const char* numbers[] = {"0001=", "0002=", "0007=", "0023=", "0024=", "0030=", "0034=",
                           "0082=", "0205=", "169=",  "9327=", "9361=", "9400=", "9520="};
  const std::string line_characters = "0123456789ABCDEF,-=Pc :/YN";
  const std::string keys = "0123456789#ABCDEF\bx";
  const int terminals[] = {1, 2, 126, kPositions, kPageTerminal};

  for (int round = 0; round < 20000; ++round) {
    int terminal = terminals[random() % std::size(terminals)];
    TerminalRecord& t = Record(terminal);
    // Mostly values that entry uses, so that keys reach deep into the actions; now and then any.
    t.state = chance(4) ? byte() : states[random() % std::size(states)];
    t.cursor = chance(4) ? byte() : static_cast<uint8_t>(random() % (kDisplayWidth + 1));
    t.overwrite_position =
        chance(4) ? byte() : static_cast<uint8_t>(random() % (kDisplayWidth + 1));
    t.overwrite_pending = chance(2) ? 0 : chance(2) ? 0xFF : byte();
    t.digits_in_field = chance(4) ? byte() : static_cast<uint8_t>(random() % 20);
    t.field_number = chance(4) ? byte() : static_cast<uint8_t>(random() % 8);
    t.scroll = byte();
    t.continuation = byte();
    t.step_count = byte();
    t.continuation_flag = byte();
    for (uint8_t& attribute : t.attributes) attribute = byte();
    std::string line = chance(8) ? "" : numbers[random() % std::size(numbers)];
    while (line.size() < kDisplayWidth) {
      line += chance(8) ? static_cast<char>(byte())
                        : line_characters[random() % line_characters.size()];
    }
    std::memcpy(t.display, line.data(), kDisplayWidth);
    t.display[kDisplayWidth] = static_cast<char>(chance(2) ? 0 : byte());

    int presses = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < presses; ++i) {
      char key = keys[random() % keys.size()];
      PressAndCheck(terminal, key == '\b' ? kBackspaceKey : static_cast<uint8_t>(key));
      if (testing::Test::HasFailure()) FAIL() << "round " << round << ", line " << line;
    }
    ExpectStarRecovers(terminal);
    if (testing::Test::HasFailure()) FAIL() << "round " << round << ", line " << line;
  }
}

}  // namespace
}  // namespace z7
