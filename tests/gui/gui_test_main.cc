// The dialog tests' main: Qt's offscreen platform (unless a platform was chosen), the Japanese
// font the dialogs use, and time-outs at a twentieth of their length for the transfers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>

#include "gui/desktop.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("Z7_TIMEOUT_SCALE", "0.05", 0);
  QApplication application(argc, argv);
  z7::gui::UseJapaneseFont();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
