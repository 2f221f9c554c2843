#include "datafiles/kept_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tool_state.h"
#include "datafiles/key_tables.h"
#include "engine/command_table.h"
#include "engine/system_initialise.h"

namespace z7 {
namespace {

constexpr int E = kEmptyAddress;

TEST(KeptSettingsTest, CommandsAndAddressesAsTheFilesCarryThem) {
  const struct {
    std::string_view command;
    std::vector<int> addresses;
    Keeping keeping;
  } kCases[] = {
      {"0028", {}, Keeping::kCommandNotKept},  // on a page, in no file
      {"0002", {}, Keeping::kKept},
      {"0070", {1}, Keeping::kAddressNotKept},  // only address 2 is captured
      {"0070", {2}, Keeping::kKept},
      {"0030", {101, E, 1}, Keeping::kKept},
      {"0030", {106, E, 36}, Keeping::kKept},
      {"0030", {107, E, 1}, Keeping::kAddressNotKept},
      {"0030", {110, E, 1}, Keeping::kAddressNotKept},
      {"0030", {101, 5, 1}, Keeping::kAddressNotKept},  // the middle field is captured empty
      {"0026", {2, E}, Keeping::kKept},
      {"0026", {3, E}, Keeping::kAddressNotKept},
      // 0082 at positions the extension phone book lists but the data-set file does not capture.
      {"0082", {101}, Keeping::kKept},
      {"0082", {220}, Keeping::kKept},
      {"0082", {457}, Keeping::kAddressNotKept},
      {"9300", {}, Keeping::kKept},
      // Nothing to lose: a status display, a confirmed action, no such command.
      {"0034", {}, Keeping::kKept},
      {"0007", {}, Keeping::kKept},
      {"0009", {}, Keeping::kKept},
      {"0070", {1, 2}, Keeping::kKept},  // not the command's address fields
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(KeepingOf(c.command, c.addresses), c.keeping)
        << c.command << " with " << c.addresses.size() << " addresses";
  }
}

TEST(KeptSettingsTest, PageFieldNames) {
  const struct {
    std::string_view name;
    bool kept;
  } kCases[] = {
      {"h0028", false},
      {"h0002", true},
      {"h0070_1n2", false},
      {"h0070_2n2", true},
      {"h0030_101s_01", true},
      {"h0030_107s_01", false},
      {"h0026_02s", true},
      {"h0026_03s", false},
      {"i92_101_01n2", true},
      {"i92_106_36n3", true},
      {"i92_110_01n2", false},
      {"i14_107_01_1n2", false},
      {"i14_101_16_8n2", true},
      {"m070_0001n1", true},
      {"t110n2", true},
      {"cmd", true},
      {"h0070_1x", true},
      {"i92_1", true},
      // A run of digits far longer than any address (a fuzzer's find: it overflowed).
      {"i14_011111111111111111111111111111", true},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsFieldKept(c.name), c.kept) << c.name;
}

TEST(KeptSettingsTest, ButtonsOfTheExportedExtensionsOnly) {
  const struct {
    int extension;
    bool kept;
  } kCases[] = {{100, false}, {101, true}, {106, true}, {107, false}, {110, false}, {456, false}};
  for (const auto& c : kCases) EXPECT_EQ(AreButtonsKept(c.extension), c.kept) << c.extension;
}

TEST(KeptSettingsTest, DisplayLinesTakenApart) {
  const struct {
    std::string_view line;
    int address_fields;
    bool parsed;
    std::vector<int> addresses;
    std::string_view text;
  } kCases[] = {
      {"0028=1P", 0, true, {}, "0028"},
      {"0070=1-12,34,56P", 1, true, {1}, "0070 1"},
      {"0030=110,,01-B01P", 3, true, {110, E, 1}, "0030 110,,01"},
      {"300=01-1P", 1, true, {1}, "300 01"},
      {"--P", 0, false, {}, ""},
      {"0070=1,2P", 1, false, {}, ""},
      {"0028", 0, false, {}, ""},
  };
  for (const auto& c : kCases) {
    std::optional<ShownSetting> setting = SettingOfDisplay(c.line, c.address_fields);
    ASSERT_EQ(setting.has_value(), c.parsed) << c.line;
    if (!setting) continue;
    EXPECT_EQ(setting->addresses, c.addresses) << c.line;
    EXPECT_EQ(setting->text, c.text) << c.line;
  }
}

// Every record the data-set files capture is kept: each key string, shown through the engine,
// reads back as a kept command and address.
TEST(KeptSettingsTest, EveryCapturedEntryIsKept) {
  ToolState state;
  SystemInitialise(state.data());
  int checked = 0;
  for (const CommandKeyTable& table : kCommandKeyTables) {
    for (int i = 0; i < table.count; ++i) {
      std::string_view keys = table.entries[i].keys;
      std::string_view command = keys.substr(1, static_cast<size_t>(table.width));
      int fields = kCommandAttributeTable[LookupCommandNumber(command)].AddressFields();
      std::optional<std::string> line = state.engine().RunCommandString(253, keys);
      if (!line) continue;  // a capture that shows nothing writes no record either
      std::optional<ShownSetting> setting = SettingOfDisplay(*line, fields);
      ASSERT_TRUE(setting) << keys << " shows " << *line;
      EXPECT_EQ(setting->command, command) << keys;
      EXPECT_TRUE(IsKept(setting->command, setting->addresses)) << keys << " shows " << *line;
      ++checked;
    }
  }
  EXPECT_GT(checked, 15000);
}

}  // namespace
}  // namespace z7
