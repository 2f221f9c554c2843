// Difference lines as shown to the installer: a setting's line gains its name after the key, any
// other line is left as it is.
#include "datafiles/configuration_records.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace z7 {
namespace {

TEST(ConfigurationRecordsTest, ASettingsDifferenceIsNamedAfterItsKey) {
  struct Case {
    const char* line;  // UTF-8
    const char* shown;
  };
  const Case cases[] = {
      {"0082 101: 101 -> 199", "0082 101 (内線番号): 101 -> 199"},
      {"0002: 1 -> 0", "0002 (システムのオン/オフ): 1 -> 0"},
      {"0030 101,,04: 00 -> 0E", "0030 101,,04 (ボタン機能の割付): 00 -> 0E"},
      {"120 01: 0 -> 3", "120 01 (内線グループ): 0 -> 3"},
      {"0004 1*0004#: --P -> 1", "0004 1*0004#: --P -> 1"},  // no such command: left as it is
      {"speed-dial 0042 name: 'A' -> 'B'", "speed-dial 0042 name: 'A' -> 'B'"},
      {"button 101/04: 'B@00' -> 'E@-'", "button 101/04: 'B@00' -> 'E@-'"},
      {"no colon here", "no colon here"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp932ToUtf8(WithSettingName(*Utf8ToCp932(c.line))), c.shown) << c.line;
  }
}

}  // namespace
}  // namespace z7
