// The settings marked as not kept are really carried by no file: every one that the pages offer is
// changed through the engine, and the data-setting, button and extension phone-book files come
// out byte for byte as before.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "app/button_project.h"
#include "app/data_settings_file.h"
#include "app/tool_state.h"
#include "bridge/page_data.h"
#include "bridge/page_table.h"
#include "common/factory_state.h"
#include "datafiles/kept_settings.h"
#include "datafiles/phone_book_file.h"
#include "engine/command_table.h"
#include "engine/group_buttons.h"
#include "engine/system_initialise.h"

namespace z7 {
namespace {

constexpr int kReadTerminal = 253;
constexpr int kSetTerminal = 1;

struct Files {
  std::string data_settings, buttons, extensions;
  bool operator==(const Files&) const = default;
};

Files Save(ToolState& state) {
  std::tm now{};
  now.tm_year = 124;
  now.tm_mday = 1;
  std::string error;
  Files files;
  files.data_settings = MakeDataSettingsText(state, now, error).value_or("none: " + error);
  files.buttons = MakeButtonSettingsText(state, now, error).value_or("none: " + error);
  files.extensions = MakeWorkFile(state, PhoneBookKind::kExtensions, std::string(192, ' '));
  return files;
}

// The key text of a page name's command and addresses, typed as a person keys it: each address
// value followed by "#" when shorter than its field, an empty field as "#" alone.
std::string AddressKeys(std::string_view name, const CommandAttributes& layout,
                        std::string_view command) {
  std::string keys = "*" + std::string(command);
  size_t at = 1 + command.size();
  int field = 1;
  while (at < name.size() && name[at] == '_') {
    size_t end = name.find_first_not_of("0123456789", at + 1);
    if (end == std::string_view::npos) end = name.size();
    std::string_view value = name.substr(at + 1, end - at - 1);
    keys += value;
    if (static_cast<int>(value.size()) < layout.MostDigits(field)) keys += '#';
    ++field;
    at = end;
    if (at < name.size() && name[at] == 's') {
      keys += '#';
      ++field;
      ++at;
    }
  }
  return keys;
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == ',') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// The values shown for the keys ("0070=1-10,01,01c" -> 10 01 01); nothing when the show fails.
std::optional<std::vector<std::string>> Shown(ToolState& state, const std::string& keys) {
  std::optional<std::string> line = state.engine().RunCommandString(kReadTerminal, keys + "#");
  if (!line) return std::nullopt;
  size_t mark = line->find('c');
  size_t start = line->find_last_of("-=", mark);
  if (mark == std::string::npos || start == std::string::npos) return std::nullopt;
  return Split(line->substr(start + 1, mark - start - 1));
}

// Stores another value in the first data field, the others as shown; true when the value shown
// afterwards differs.
bool Change(ToolState& state, const std::string& keys, const CommandAttributes& layout) {
  std::optional<std::vector<std::string>> before = Shown(state, keys);
  int first = layout.AddressFields() + 1;
  if (!before || static_cast<int>(before->size()) != layout.DataFields()) return false;
  int width = std::max(layout.FewestDigits(first), 1);
  for (char digit : std::string("1023")) {
    std::vector<std::string> values = *before;
    values[0] = std::string(static_cast<size_t>(width - 1), '0') + digit;
    if (values[0] == (*before)[0]) continue;
    std::string typed = keys;
    for (int k = 0; k < layout.DataFields(); ++k) {
      typed += values[static_cast<size_t>(k)];
      bool last = k + 1 == layout.DataFields();
      if (!last &&
          static_cast<int>(values[static_cast<size_t>(k)].size()) < layout.MostDigits(first + k)) {
        typed += '#';
      }
    }
    if (!state.engine().RunCommandString(kSetTerminal, typed + "#")) continue;
    if (Shown(state, keys) != before) return true;
  }
  return false;
}

TEST(KeptSettingsSweepTest, NoFileCarriesAnySettingMarkedNotKept) {
  ToolState state;
  z7test::ResetToFactory(state);
  Files before = Save(state);

  std::set<std::string> tried;
  int changed = 0;
  for (int group = 0; group < kPageGroups; ++group) {
    for (int page = 1; page <= kGroupPageCounts[group]; ++page) {
      char script[32];
      std::snprintf(script, sizeof script, "%02dx_%02dm.js", group + 1, page);
      std::optional<std::vector<std::string>> names = EnumeratePageNames(script);
      if (!names) continue;  // a selector page: its buttons come below
      for (const std::string& name : *names) {
        if (name[0] != 'h' || IsFieldKept(name)) continue;
        std::string entry = name.substr(0, name.find('n'));
        if (!tried.insert(entry).second) continue;
        size_t digits = name[1] == '0' || name[1] == '9' ? 4 : 3;
        std::string_view command = std::string_view(name).substr(1, digits);
        const CommandAttributes& layout = kCommandAttributeTable[LookupCommandNumber(command)];
        if (Change(state, AddressKeys(entry, layout, command), layout)) ++changed;
      }
    }
  }
  // The buttons of an extension beyond the exported ones, by command.
  const CommandAttributes& buttons = kCommandAttributeTable[LookupCommandNumber("0030")];
  for (std::string extension : {"110", "256", "456"}) {
    ASSERT_FALSE(AreButtonsKept(std::stoi(extension)));
    if (Change(state, "*0030" + extension + "##01", buttons)) ++changed;
  }
  // Most of them take one of the values tried; a sweep that changed nothing would prove nothing.
  EXPECT_GT(changed, static_cast<int>(tried.size()) / 2) << "of " << tried.size();

  Files after = Save(state);
  EXPECT_EQ(after.data_settings, before.data_settings);
  EXPECT_EQ(after.buttons, before.buttons);
  EXPECT_EQ(after.extensions, before.extensions);
}

}  // namespace
}  // namespace z7
