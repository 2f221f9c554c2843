// The link tests' main: time-outs at a twentieth of their length (and at least a second), so a
// silent peer ends a test in seconds, unless the environment already chose a factor.
#include <gtest/gtest.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  setenv("Z7_TIMEOUT_SCALE", "0.05", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
