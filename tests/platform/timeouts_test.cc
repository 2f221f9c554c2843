// Time-outs shortened for tests: the factor of Z7_TIMEOUT_SCALE, never below a second (or the
// nominal length when shorter); anything that is not a positive factor leaves them as they are.
#include "platform/timeouts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace z7 {
namespace {

using std::chrono::milliseconds;

TEST(Timeouts, TheScaleShortensEveryTimeOutDownToASecond) {
  struct Case {
    const char* scale;  // nullptr: unset
    long long nominal;
    long long scaled;
  };
  for (Case c : {Case{nullptr, 3000, 3000}, Case{"0.05", 600000, 30000}, Case{"0.05", 3000, 1000},
                 Case{"0.05", 500, 500}, Case{"2", 3000, 6000}, Case{"0", 3000, 3000},
                 Case{"-1", 3000, 3000}, Case{"fast", 3000, 3000}, Case{"0.5x", 3000, 3000},
                 Case{"", 3000, 3000}}) {
    if (c.scale == nullptr) {
      unsetenv("Z7_TIMEOUT_SCALE");
    } else {
      setenv("Z7_TIMEOUT_SCALE", c.scale, 1);
    }
    EXPECT_EQ(ScaledTimeout(milliseconds(c.nominal)).count(), c.scaled)
        << (c.scale ? c.scale : "unset") << " of " << c.nominal;
  }
  unsetenv("Z7_TIMEOUT_SCALE");
}

}  // namespace
}  // namespace z7
