// The two ways callers drive the engine: FeedKey (terminal 1, outcome codes, output line) and
// RunCommandString (any terminal, with its failure rules).
#include "engine/program_engine.h"

#include <gtest/gtest.h>

#include "engine/display.h"
#include "engine/system_initialise.h"
#include "engine/tool_state.h"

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

class ProgramEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SystemInitialise(state.data());
    HandlerTables& h = state.engine().handlers();
    h.set[0] = AlwaysAccept;  // 0002
    h.show[0] = ShowDigit;
    h.set[3] = AlwaysAccept;                // 0001
    h.set[160] = StoreButtonFollowUp;       // 0030
    h.set[74] = StoreRangeClearedFollowUp;  // 325
  }
  ProgramEngine& engine() { return state.engine(); }
  ToolState state;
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
  EXPECT_EQ(std::string(state.data().feed_output, 48), "0002=1P" + std::string(41, ' '));
  // Entry on another terminal neither disturbs terminal 1 nor shows in the output line.
  engine().PressKey(5, '*');
  engine().FeedKey('*');
  EXPECT_EQ(std::string(state.data().feed_output, 4), "   =");
}

TEST_F(ProgramEngineTest, RunCommandStringFailureRules) {
  struct Case {
    const char* text;
    std::optional<std::string> line;  // trimmed
  };
  const Case cases[] = {
      {"*00021#", "0002=1P"},
      {"*0002#", "0002=1c"},
      {"*00011123#", "0001=1-123P"},
      {"*00021#1", std::nullopt},  // refused key after the store
      {"*0002A1#", std::nullopt},  // letter ignored in a plain data field
      {"*9480#", std::nullopt},    // "--P" (placeholder group)
      {"*0001#", std::nullopt},    // refused Hash
      {"*0001", "0001="},          // an unfinished command is no failure
      {"", "   ="},                // nothing typed: the line as it stands (after the previous)
  };
  for (const Case& c : cases) {
    std::optional<std::string> line = engine().RunCommandString(1, c.text);
    if (line) line->erase(line->find_last_not_of(' ') + 1);
    if (std::string(c.text).empty()) {
      EXPECT_TRUE(line.has_value());
      continue;
    }
    EXPECT_EQ(line, c.line) << c.text;
  }
}

TEST_F(ProgramEngineTest, RunCommandStringRestoresTheSessionTerminals) {
  state.data().input.current_terminal = 7;
  state.data().input.originating_terminal = 9;
  EXPECT_TRUE(engine().RunCommandString(kPageTerminal, "*0002#").has_value());
  EXPECT_EQ(state.data().input.current_terminal, 7);
  EXPECT_EQ(state.data().input.originating_terminal, 9);
  EXPECT_EQ(DisplayLine(Terminal(state.data(), kPageTerminal)).substr(0, 7), "0002=1c");
}

TEST_F(ProgramEngineTest, TerminalsOutsideTheRangeAreRefused) {
  EXPECT_EQ(engine().RunCommandString(0, "*0002#"), std::nullopt);
  EXPECT_EQ(engine().RunCommandString(254, "*0002#"), std::nullopt);
  EXPECT_FALSE(engine().PressKey(0, '*'));
  EXPECT_FALSE(engine().PressKey(300, '*'));
}

}  // namespace
}  // namespace z7
