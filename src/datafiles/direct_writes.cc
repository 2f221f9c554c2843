#include "datafiles/direct_writes.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "datafiles/command_string.h"
#include "datafiles/reading_state.h"
#include "engine/command_table.h"
#include "engine/fields.h"
#include "engine/group_buttons.h"
#include "engine/group_network.h"
#include "engine/group_status_displays.h"
#include "engine/group_table.h"
#include "engine/numbering.h"
#include "engine/system_data.h"

namespace z7 {
namespace {

constexpr std::string_view kClassGroupCommand = "120";
constexpr std::string_view kExtensionGroupCommand = "121";

// The status displays keep values that only the reader writes: the value goes into the cell
// that the display's show reads, in the form the show gives it.
bool WriteStatusValue(SystemData& data, std::string_view command, std::string_view number) {
  uint16_t index = LookupCommandNumber(number);
  const CommandAttributes& attributes = kCommandAttributeTable[index];
  size_t address_width = attributes.AddressFields() > 0 ? attributes.MostDigits(1) : 0;
  size_t address_start = kCommandNumberStart + number.size();
  if (address_start + address_width > command.size()) return false;
  std::optional<StatusCell> cell =
      StatusCellOf(data, index, command.substr(address_start, address_width));
  std::optional<std::string_view> value = ValueAt(command, address_start + address_width);
  if (!cell || !value) return false;
  uint8_t* bytes = cell->bytes;
  switch (cell->format) {
    case StatusFormat::kThreeDigits: {
      std::optional<int> number_value = NumberAt(*value, 0, 3, 0, 255);
      if (!number_value || value->size() != 3) return false;
      bytes[0] = static_cast<uint8_t>(*number_value);
      return true;
    }
    case StatusFormat::kText: {
      // A name: what the item held, cut or padded to the width; a control byte would cut the
      // display line short, so it is kept as the blank the show would print.
      for (int i = 0; i < kStatusTextWidth; ++i) {
        uint8_t c = i < static_cast<int>(value->size()) ? static_cast<uint8_t>((*value)[i]) : ' ';
        bytes[i] = c < 0x20 ? ' ' : c;
      }
      return true;
    }
    case StatusFormat::kStatusBits: {
      std::optional<int> high = NumberAt(*value, 0, 1, 0, 1);
      std::optional<int> low = NumberAt(*value, 1, 1, 0, 3);
      if (!high || !low || value->size() != 2) return false;
      bytes[0] = WithStatusDigits(bytes[0], *high, *low);
      return true;
    }
    case StatusFormat::kRecord0216: {
      std::optional<int> v = NumberAt(*value, 0, 3, 0, 999);
      std::optional<int> a = NumberAt(*value, 3, 1, 0, 9);
      std::optional<int> b = NumberAt(*value, 4, 2, 0, 99);
      std::optional<int> c = NumberAt(*value, 6, 1, 0, 9);
      if (!v || !a || !b || !c || value->size() != 7) return false;
      const uint8_t record[5] = {static_cast<uint8_t>(*v >> 8), static_cast<uint8_t>(*v & 0xFF),
                                 static_cast<uint8_t>(*a), static_cast<uint8_t>(*b),
                                 static_cast<uint8_t>(*c)};
      std::memcpy(bytes, record, sizeof record);
      return true;
    }
  }
  return false;
}

// "0205": first extension, "#" or a last extension, then the one data it takes, "00".
bool WriteTerminalClear(SystemData& data, std::string_view command) {
  std::optional<int> first = ExtensionIndexAt(command, 5);
  if (!first) return false;
  int last = *first;
  size_t data_start = 9;
  if (command.size() <= 8) return false;
  if (command[8] != '#') {
    std::optional<int> given = ExtensionIndexAt(command, 8);
    if (!given || *given < *first) return false;
    last = *given;
    data_start = 11;
  }
  std::optional<std::string_view> value = ValueAt(command, data_start);
  if (!value || *value != "00") return false;
  for (int index = *first; index <= last; ++index) {
    ClearTerminalFields(data, PositionOfExtensionIndex(index));
  }
  return true;
}

constexpr int kAddressModeHigh = 3;  // "9401" takes 0-3

// "9401": extension, mode digit.
bool WriteAddressMode(SystemData& data, std::string_view command) {
  std::optional<int> index = ExtensionIndexAt(command, 5);
  std::optional<int> mode = NumberAt(command, 8, 1, 0, kAddressModeHigh);
  std::optional<std::string_view> rest = ValueAt(command, 9);
  if (!index || !mode || !rest || !rest->empty()) return false;
  data.network.terminal_address_modes[PositionOfExtensionIndex(*index) - 1] =
      static_cast<uint8_t>(*mode);
  return true;
}

constexpr int kRemoteAddresses = 37;

// "9407": entry 01-37 of the remote addresses ("9420" keeps the same entries), twelve digits. The
// main unit's own address list is taken as it stands: all zero clears the entry, any other
// address needs the octet ranges of a host address.
bool WriteRemoteAddress(SystemData& data, std::string_view command) {
  std::optional<int> entry = NumberAt(command, 5, 2, 1, kRemoteAddresses);
  std::optional<std::string_view> digits = ValueAt(command, 7);
  if (!entry || !digits || digits->size() != 12) return false;
  static constexpr int kLow[4] = {0, 0, 0, 1};
  static constexpr int kHigh[4] = {223, 255, 255, 254};
  uint8_t address[4];
  bool zero = *digits == "000000000000";
  for (int octet = 0; octet < 4; ++octet) {
    std::optional<int> value =
        NumberAt(*digits, 3 * octet, 3, zero ? 0 : kLow[octet], zero ? 0 : kHigh[octet]);
    if (!value) return false;
    address[octet] = static_cast<uint8_t>(*value);
  }
  std::memcpy(data.network.addresses[kRemoteAddressSlot + *entry - 1], address, 4);
  return true;
}

// "120" (classes) and "121" (extensions), in the form ClassValueCommand gives them: the group
// digit goes into the command's table for every entity of the range. 0, no group, is a value
// only this write stores (the command's entry takes 1 up to the highest group).
bool WriteGroupDigit(SystemData& data, std::string_view command, std::string_view number) {
  const bool classes = number == kClassGroupCommand;
  const size_t width = classes ? 2 : 3;
  const size_t first_start = kCommandNumberStart + number.size();
  const SettingLayout* layout = SettingLayoutOf(number);
  if (layout == nullptr) return false;
  const int address_fields = kCommandAttributeTable[LookupCommandNumber(number)].AddressFields();
  const int highest = static_cast<int>(layout->field[address_fields].alternative[0].high);

  auto entity = [&](size_t at) -> std::optional<int> {
    return classes ? NumberAt(command, at, width, 0, 99) : ExtensionIndexAt(command, at);
  };
  std::optional<int> first = entity(first_start);
  if (!first || command.size() <= first_start + width) return false;
  std::optional<int> last = first;
  size_t digit_at = first_start + width + 1;
  if (command[first_start + width] != '#') {
    last = entity(first_start + width);
    digit_at = first_start + 2 * width;
  }
  std::optional<int> digit = NumberAt(command, digit_at, 1, 0, highest);
  std::optional<std::string_view> rest = ValueAt(command, digit_at + 1);
  if (!last || *last < *first || !digit || !rest || !rest->empty()) return false;

  // Every address is checked before any is written.
  std::vector<int> addresses;
  for (int at = *first; at <= *last; ++at) {
    addresses.push_back(classes ? at : ExtensionOfPosition(PositionOfExtensionIndex(at)));
    if (!ReadTableSetting(data, number, {addresses.back()}, 1)) return false;
  }
  for (int address : addresses) WriteTableSetting(data, number, {address}, 1, *digit);
  return true;
}

}  // namespace

bool WriteDirect(SystemData& data, std::string_view command) {
  std::string_view number = CommandNumberOf(command);
  if (number == kClassGroupCommand || number == kExtensionGroupCommand) {
    return WriteGroupDigit(data, command, number);
  }
  if (number == "0205") return WriteTerminalClear(data, command);
  if (number == "9401") return WriteAddressMode(data, command);
  if (number == "9407") return WriteRemoteAddress(data, command);
  return WriteStatusValue(data, command, number);
}

void ClearTable(SystemData& data, std::string_view number) {
  if (number == "0200") {
    for (std::string_view slot : {"00", "14"}) {
      if (std::optional<StatusCell> cell = StatusCellOf(data, LookupCommandNumber(number), slot)) {
        std::memset(cell->bytes, 0, kStatusTextWidth);
      }
    }
    return;
  }
  ResetTableSetting(data, number);
}

constexpr int kVolumeUp = 932;
constexpr int kFirstUpperButton = 31;  // 932 is never put on buttons 31-36

// "*0030" + extension + "#" + button + code (two or three digits) + "#": the assignment goes on
// the button at once, and any other button of the terminal holding the same function loses it,
// unless the section being read gave it that function: a file may put one function on two
// buttons, and clearing the first would lose what the file says.
bool StoreButtonDirectly(SystemData& data, DataSetReading& reading, std::string_view command) {
  std::optional<int> index = ExtensionIndexAt(command, 5);
  if (!index || command.size() < 14 || command[8] != '#') return false;
  std::optional<int> button = NumberAt(command, 9, 2, 1, kButtons);
  bool two_digits = command[13] == '#';
  std::optional<int> code =
      two_digits ? NumberAt(command, 11, 2, 0, 99) : NumberAt(command, 11, 3, 0, 999);
  std::optional<std::string_view> rest = ValueAt(command, two_digits ? 13 : 14);
  if (!button || !code || !rest || !rest->empty() || !FunctionCodeAllowed(*code)) return false;
  if (*code == kVolumeUp && *button >= kFirstUpperButton) return false;
  int position = PositionOfExtensionIndex(*index);
  int packed = PackFunctionCode(*code);
  std::vector<std::pair<int, int>>& stored = reading.buttons_stored;
  auto stored_here = [&](int other) {
    return std::find(stored.begin(), stored.end(), std::pair{position, other}) != stored.end();
  };
  if (*code != 0) {
    for (int other = 1; other <= kButtons; ++other) {
      if (other != *button && ReadButton(data, position, other) == packed && !stored_here(other)) {
        ClearButton(data, position, other);
      }
    }
  }
  StoreButton(data, position, *button, packed);
  if (!stored_here(*button)) stored.emplace_back(position, *button);
  return true;
}

}  // namespace z7
