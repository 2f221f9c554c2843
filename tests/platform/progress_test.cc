/*
 * Tests the progress registry, which routes each post to the sink registered under its title and
 * runs an optional pump hook, along with Pacing's switch for skipping pauses and the helper that
 * turns steps into a position.
 */
#include "platform/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/pacing.h"

namespace z7 {
namespace {

// Keeps every message and value in arrival order so tests can compare the exact sequence.
struct RecordingSink : ProgressSink {
  std::vector<std::pair<ProgressMessage, int>> received;
  void OnProgress(ProgressMessage message, int value) override {
    received.emplace_back(message, value);
  }
};

TEST(ProgressTest, PostsReachTheSinkOfTheirTitleOnly) {
  ProgressRegistry registry;
  RecordingSink files, link;
  registry.Register("files", &files);
  registry.Register("link", &link);
  EXPECT_TRUE(registry.Post("files", ProgressMessage::kStart, 9));
  EXPECT_TRUE(registry.Post("link", ProgressMessage::kStep, 3));
  // A title with no registered sink makes Post return false.
  EXPECT_FALSE(registry.Post("other", ProgressMessage::kSet, 1));
  EXPECT_EQ(files.received,
            (std::vector<std::pair<ProgressMessage, int>>{{ProgressMessage::kStart, 9}}));
  EXPECT_EQ(link.received.size(), 1u);

  RecordingSink stranger;
  registry.Unregister("files", &stranger);  // not its sink: nothing changes
  EXPECT_TRUE(registry.Post("files", ProgressMessage::kEnd, 18));
  registry.Unregister("files", &files);
  EXPECT_FALSE(registry.Post("files", ProgressMessage::kEnd, 18));
  // The kStart posted first and the kEnd posted before unregistering; the post after unregistering
  // never arrived.
  EXPECT_EQ(files.received.size(), 2u);
}

TEST(ProgressTest, PumpRunsTheFrontEndsHook) {
  ProgressRegistry registry;
  registry.Pump();  // no hook: nothing happens
  int pumped = 0;
  registry.set_pump([&] { ++pumped; });
  registry.Pump();
  registry.Pump();
  EXPECT_EQ(pumped, 2);
}

TEST(PacingTest, NoWaitTakesNoPause) {
  auto start = std::chrono::steady_clock::now();
  Pacing::NoWait().Pause(std::chrono::hours(1));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
  EXPECT_TRUE(Pacing().waits());
  // Z7_NO_WAIT set to 1 turns waiting off and 0 leaves it on; the variable is removed afterwards
  // so later tests see the default.
  setenv("Z7_NO_WAIT", "1", 1);
  EXPECT_FALSE(Pacing::FromEnvironment().waits());
  setenv("Z7_NO_WAIT", "0", 1);
  EXPECT_TRUE(Pacing::FromEnvironment().waits());
  unsetenv("Z7_NO_WAIT");
}

TEST(ProgressTest, StepsMoveThroughTheirStageAndNeverPastItsEnd) {
  struct Case {
    int start, end, range, count, position;
  };
  // Traced cases: 10..15 with range 3 and count 2 gives 10 + 5 * 2 / 3 = 13; range 0 goes straight
  // to the end; a negative count stays at the start; count 9 of range 4 stops at 100; 90..130 with
  // count 1 of range 1 is expected at 100, not 130.
  for (Case c :
       {Case{0, 100, 0, 7, 100}, Case{20, 40, 0, 7, 40}, Case{0, 100, 4, 1, 25},
        Case{0, 100, 4, 9, 100}, Case{10, 15, 3, -1, 10}, Case{10, 15, 3, 2, 13},
        Case{5, 10, 2147483647, 1000, 5}, Case{90, 130, 1, 1, 100}, Case{-20, 0, 0, 0, 0}}) {
    EXPECT_EQ(ProgressPositionByStep(c.start, c.end, c.range, c.count), c.position)
        << c.start << ".." << c.end << " range " << c.range << " count " << c.count;
  }
}

}  // namespace
}  // namespace z7
