/*
 * Decides whether a setting, named by its command number and address values, counts as kept. A
 * command listed in kCommandsNotKept is never kept. A command in kKeptCommands limits each address
 * field to its listed values. Any other command is kept. IsFieldKept takes the command and
 * addresses out of a field name, and SettingOfDisplay takes them out of a display line. Both
 * tables are binary-searched, so each must stay sorted.
 */
#include "datafiles/kept_settings.h"

#include <algorithm>

namespace z7 {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The leading digits of text from `at` as a number; `at` moves past them. -1 when there are none
// or too many to be an address value.
int DigitsAt(std::string_view text, size_t& at) {
  constexpr size_t kMostValueDigits = 9;
  size_t start = at;
  int value = 0;
  // Every digit is stepped over, but only the first nine are added up: a longer run is no
  // address value, and adding it up would overflow.
  while (at < text.size() && IsDigit(text[at])) {
    if (at - start < kMostValueDigits) value = value * 10 + (text[at] - '0');
    ++at;
  }
  // Ten digits such as "1234567890" give -1, as does a position with no digit at all.
  if (at == start || at - start > kMostValueDigits) return -1;
  return value;
}

const KeptCommand* FindKept(std::string_view command) {
  const KeptCommand* end = kKeptCommands + kKeptCommandCount;
  // lower_bound needs kKeptCommands sorted by command.
  const KeptCommand* found = std::lower_bound(
      kKeptCommands, end, command,
      [](const KeptCommand& row, std::string_view text) { return row.command < text; });
  return found != end && found->command == command ? found : nullptr;
}

}  // namespace

Keeping KeepingOf(std::string_view command, std::span<const int> addresses) {
  const std::string_view* end = kCommandsNotKept + kCommandsNotKeptCount;
  if (std::binary_search(kCommandsNotKept, end, command)) return Keeping::kCommandNotKept;
  const KeptCommand* kept = FindKept(command);
  // An address count that differs from the row's field count is treated as kept, with no values
  // checked.
  if (kept == nullptr || static_cast<int>(addresses.size()) != kept->address_fields) {
    return Keeping::kKept;
  }
  for (int k = 0; k < kept->address_fields; ++k) {
    const KeptValues& values = kept->fields[static_cast<size_t>(k)];
    if (!std::binary_search(values.values, values.values + values.count,
                            addresses[static_cast<size_t>(k)])) {
      return Keeping::kAddressNotKept;
    }
  }
  return Keeping::kKept;
}

bool AreButtonsKept(int extension) {
  return extension >= kFirstButtonExtensionKept &&
         extension < kFirstButtonExtensionKept + kButtonExtensionsKept;
}

bool IsFieldKept(std::string_view name) {
  constexpr size_t kExtensionDigits = 3;
  // After the prefix must come exactly three digits; any other run is kept, and "i92_005" checks
  // extension 5.
  if (name.starts_with("i92_") || name.starts_with("i14_")) {
    size_t at = 4;
    int extension = DigitsAt(name, at);
    if (extension < 0 || at != 4 + kExtensionDigits) return true;
    return AreButtonsKept(extension);
  }
  // A name that is not "h" plus a command is kept.
  if (name.size() < 4 || name[0] != 'h') return true;
  size_t at = 1;
  size_t start = at;
  while (at < name.size() && IsDigit(name[at])) ++at;
  std::string_view command = name.substr(start, at - start);
  if (command.size() != 3 && command.size() != 4) return true;
  std::vector<int> addresses;
  // "h0030_5s_2n1" gives command "0030", addresses {5, kEmptyAddress, 2}, and ends at "n1".
  while (at < name.size() && name[at] == '_') {
    ++at;
    int value = DigitsAt(name, at);
    if (value < 0) return true;
    addresses.push_back(value);
    if (at < name.size() && name[at] == 's') {
      addresses.push_back(kEmptyAddress);
      ++at;
    }
  }
  // An entry field: "n" and one field digit end the name.
  if (at < name.size() && !(name[at] == 'n' && at + 2 == name.size() && IsDigit(name[at + 1]))) {
    return true;
  }
  return IsKept(command, addresses);
}

std::optional<ShownSetting> SettingOfDisplay(std::string_view line, int address_fields) {
  size_t equals = line.find('=');
  // An "=" at position 3 or 4 means the command has three or four characters.
  if (equals == std::string_view::npos || equals < 3 || equals > 4) return std::nullopt;
  ShownSetting setting;
  setting.command = std::string(line.substr(0, equals));
  if (!std::all_of(setting.command.begin(), setting.command.end(), IsDigit)) return std::nullopt;
  setting.text = setting.command;
  size_t at = equals + 1;
  // With two fields, "0030=5,-" gives addresses {5, kEmptyAddress} and text "0030 5,"; whatever
  // follows "-" is ignored.
  for (int k = 0; k < address_fields; ++k) {
    size_t start = at;
    if (at < line.size() && IsDigit(line[at])) {
      setting.addresses.push_back(DigitsAt(line, at));
      if (setting.addresses.back() < 0) return std::nullopt;
    } else {
      setting.addresses.push_back(kEmptyAddress);
    }
    char end = k + 1 == address_fields ? '-' : ',';
    if (at >= line.size() || line[at] != end) return std::nullopt;
    setting.text += (k == 0 ? " " : ",") + std::string(line.substr(start, at - start));
    ++at;
  }
  return setting;
}

}  // namespace z7
