// The link tests' main: time-outs at three hundredths of their length, so a silent peer ends a
// test in about a second, unless the environment already chose a factor.
#include <gtest/gtest.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  setenv("Z7_TIMEOUT_SCALE", "0.03", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
