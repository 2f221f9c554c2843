// z7 keys, console and submit name the settings they store that no file carries, once each.
#include "cli_folder_test.h"

namespace z7test {
namespace {

constexpr std::string_view kNotKept = " is not kept in project files or written to the main unit";

std::string Notice(std::string_view who, std::string_view setting) {
  return std::string(who) + ": " + std::string(setting) + std::string(kNotKept);
}

class KeptNoticesTest : public CliFolderTest {};

TEST_F(KeptNoticesTest, StoresOfSettingsNoFileCarriesAreNamedOnceEach) {
  const struct {
    std::string keys;
    std::string err;  // the lines expected, in order
  } kCases[] = {
      {"'*00281#' '*00282#'", Notice("z7 keys", "0028") + "\n"},  // once, though stored twice
      {"'*00701100101#' '*00702100101#'", Notice("z7 keys", "0070 1") + "\n"},
      {"'*0030110##0101#' '*0030101##0101#'", Notice("z7 keys", "0030 110,,01") + "\n"},
      {"'*00021#' '*00702100101#'", ""},  // kept settings
      {"'*0028#'", ""},                   // shown, not stored
  };
  for (const auto& c : kCases) {
    Result result = Run("keys " + c.keys);
    EXPECT_EQ(result.status, 0) << c.keys;
    EXPECT_EQ(result.err, c.err) << c.keys;
  }
}

TEST_F(KeptNoticesTest, ConsoleNamesThemAsTheLinesRun) {
  Write("in.txt", "*00281#\n*00281#\n*00701100101#\n*00021#\n");
  Result result = Run("console < in.txt");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            Notice("z7 console", "0028") + "\n" + Notice("z7 console", "0070 1") + "\n");
  EXPECT_EQ(result.out, "0028=1P\n0028=1P\n0070=1-10,01,01P\n0002=1P\n");
}

TEST_F(KeptNoticesTest, SubmitIgnoresTheirFieldsAndNamesTheCommandsItRan) {
  // h0028 is ignored as the pages' server ignores it; the command page's text still runs 0028.
  Result result = Run("submit 'h0028=1&h0002=0&cmd=0028*1.0070*1-10_01_01.' --save a.z7d1");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "mask 0\ncheck none\n");
  EXPECT_EQ(result.err,
            Notice("z7 submit", "h0028") + "; ignored, as the settings pages ignore it\n" +
                Notice("z7 submit", "0028") + "\n" + Notice("z7 submit", "0070 1") + "\n");
  // The kept field beside them was applied.
  EXPECT_EQ(Run("keys '*0002#' --load a.z7d1").out, "0002=0c\n");
}

}  // namespace
}  // namespace z7test
