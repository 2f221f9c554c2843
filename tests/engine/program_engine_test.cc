// The two ways callers drive the engine: FeedKey (terminal 1, outcome codes, output line) and
// RunCommandString (any terminal, with its failure rules).
#include "engine/program_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/display.h"
#include "engine_fixture.h"

namespace z7 {
namespace {

uint8_t StoreButtonFollowUp(SystemData& data, TerminalRecord&, const CommandAttributes&) {
  data.input.follow_up_code = kFollowUpButton;
  return 0;
}
uint8_t StoreRangeClearedFollowUp(SystemData& data, TerminalRecord&, const CommandAttributes&) {
  data.input.follow_up_code = kFollowUpRangeCleared;
  return 0;
}
uint8_t ShowDigit(SystemData&, TerminalRecord& t, const CommandAttributes&) {
  PutChar(t, '1');
  return 0;
}

class ProgramEngineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    HandlerTables& h = engine().handlers();
    h.set[0] = AlwaysAccept;  // 0002
    h.show[0] = ShowDigit;
    h.set[3] = AlwaysAccept;                // 0001
    h.set[160] = StoreButtonFollowUp;       // 0030
    h.set[74] = StoreRangeClearedFollowUp;  // 325
  }
};

TEST_F(ProgramEngineTest, FeedKeyOutcomes) {
  struct Case {
    const char* before;
    char key;
    FeedOutcome outcome;
  };
  const Case cases[] = {
      {"", '*', kFeedAccepted},
      {"*000", '2', kFeedAccepted},
      {"*0002", '1', kFeedAccepted},
      {"*00021", '#', kFeedStored},
      {"*00021#", '1', kFeedRefused},
      {"*0030101#010", '1', kFeedAccepted},
      {"*0030101#0101", '#', kFeedStored},  // a button follow-up counts as stored
      {"*325101#0", '1', kFeedAccepted},
      {"*325101#01", '#', kFeedOther},  // a cleared range does not
      {"*0002", '#', kFeedAccepted},    // a show stores nothing
  };
  for (const Case& c : cases) {
    for (const char* k = c.before; *k; ++k) engine().FeedKey(static_cast<uint8_t>(*k));
    EXPECT_EQ(engine().FeedKey(static_cast<uint8_t>(c.key)), c.outcome) << c.before << c.key;
  }
}

TEST_F(ProgramEngineTest, FeedKeyCopiesTheLineOfTerminal1) {
  for (char k : std::string("*00021#")) engine().FeedKey(static_cast<uint8_t>(k));
  EXPECT_EQ(std::string(data().feed_output, 48), "0002=1P" + std::string(41, ' '));
  // Entry on another terminal neither disturbs terminal 1 nor shows in the output line.
  engine().PressKey(5, '*');
  engine().FeedKey('*');
  EXPECT_EQ(std::string(data().feed_output, 4), "   =");
}

TEST_F(ProgramEngineTest, FeedKeyOutputEndsAtAZeroByteOfTheLine) {
  // A zero byte written into the line ends the output there, wherever it stands; the key after
  // it ("Z", refused) leaves the line as it was.
  for (int zero : {0, 1, 7, 8, 15, 16, 21, 22, 23, 29}) {
    for (char k : std::string("*0001112")) engine().FeedKey(static_cast<uint8_t>(k));
    char* line = Terminal(data(), 1).display;
    std::memset(line + 9, 'x', kDisplayWidth - 9);
    line[zero] = 0;
    std::string expected = std::string(line, zero) + std::string(kFeedOutputWidth - zero, ' ');
    EXPECT_EQ(engine().FeedKey('Z'), kFeedRefused);
    EXPECT_EQ(std::string(data().feed_output, kFeedOutputWidth), expected) << zero;
  }
  // Without one, all 30 characters are copied.
  for (char k : std::string("*0001112")) engine().FeedKey(static_cast<uint8_t>(k));
  std::memset(Terminal(data(), 1).display + 9, 'x', kDisplayWidth - 9);
  engine().FeedKey('Z');
  EXPECT_EQ(std::string(data().feed_output, kFeedOutputWidth),
            "0001=1-12" + std::string(21, 'x') + std::string(18, ' '));
}

TEST_F(ProgramEngineTest, RunCommandStringFailureRules) {
  struct Case {
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"*00021#", "0002=1P"}, {"*0002#", "0002=1c"}, {"*00011123#", "0001=1-123P"},
      {"*00021#1", kRefused},  // refused key after the store
      {"*0002A1#", kRefused},  // letter ignored in a plain data field
      {"*9480#", kRefused},    // "--P" (placeholder group)
      {"*0001#", kRefused},    // refused Hash
      {"*0001", "0001="},      // an unfinished command is no failure
      {"", "0001="},           // nothing typed: the line as it stands (after the previous)
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.text), c.line) << c.text;
}

TEST_F(ProgramEngineTest, RunCommandStringRestoresTheSessionTerminals) {
  data().input.current_terminal = 7;
  data().input.originating_terminal = 9;
  EXPECT_TRUE(engine().RunCommandString(kPageTerminal, "*0002#").has_value());
  EXPECT_EQ(data().input.current_terminal, 7);
  EXPECT_EQ(data().input.originating_terminal, 9);
  EXPECT_EQ(DisplayLine(Terminal(data(), kPageTerminal)).substr(0, 7), "0002=1c");
}

TEST_F(ProgramEngineTest, TerminalsOutsideTheRangeAreRefused) {
  EXPECT_EQ(engine().RunCommandString(0, "*0002#"), std::nullopt);
  EXPECT_EQ(engine().RunCommandString(254, "*0002#"), std::nullopt);
  EXPECT_FALSE(engine().PressKey(0, '*'));
  EXPECT_FALSE(engine().PressKey(300, '*'));
}

}  // namespace
}  // namespace z7
