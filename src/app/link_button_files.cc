#include "app/link_button_files.h"

namespace z7 {

namespace {

constexpr char kUnavailable[] =
    "the button-setting files (one-touch101.txt, nandemo101.txt) are not available in this build";

}  // namespace

bool LinkButtonFilesAvailable() { return false; }

bool WriteLinkButtonFiles(ToolState& state, const std::string& folder, std::string& error) {
  (void)state;
  (void)folder;
  error = kUnavailable;
  return false;
}

bool ApplyReceivedButtonFiles(ToolState& state, const std::string& one_touch,
                              const std::string& nandemo, std::string& error) {
  (void)state;
  (void)one_touch;
  (void)nandemo;
  error = kUnavailable;
  return false;
}

}  // namespace z7
