// The dialog tests' main: Qt's offscreen platform (unless a platform was chosen), the Japanese
// font the dialogs use, Qt's own texts in Japanese as the desktop application loads them, and
// time-outs at a twentieth of their length for the transfers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <string>

#include "gui/desktop.h"
#include "print/qt_translations.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("Z7_TIMEOUT_SCALE", "0.05", 0);
  QApplication application(argc, argv);
  z7::gui::UseJapaneseFont();
  std::string error;
  if (!z7::LoadQtJapanese(error)) {
    std::fprintf(stderr, "gui_test: %s\n", error.c_str());
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
