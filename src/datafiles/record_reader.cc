#include "datafiles/record_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "datafiles/record_fills.h"
#include "datafiles/record_line.h"
#include "datafiles/staging.h"
#include "engine/command_table.h"
#include "engine/fields.h"
#include "engine/group_buttons.h"
#include "engine/group_network.h"
#include "engine/group_status_displays.h"
#include "engine/group_table.h"
#include "engine/key_dispatch.h"
#include "engine/numbering.h"
#include "engine/system_data.h"
#include "engine/tool_state.h"
#include "platform/text.h"

namespace z7 {
namespace {

constexpr int kFileTerminal = 1;
constexpr std::string_view kClassGroupCommand = "120";
constexpr std::string_view kExtensionGroupCommand = "121";
constexpr int kNumberStart = 1;  // the command number follows the "*"

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// --- Items and command strings ---------------------------------------------------------------

// The command number at the start of a command string: four digits after a leading 0 or 9,
// three after any other; empty when the string does not start with "*" and a digit.
std::string_view CommandNumberOf(std::string_view command) {
  if (command.size() < 2 || command[0] != '*' || !IsDigit(command[1])) return {};
  size_t width = command[1] == '0' || command[1] == '9' ? 4 : 3;
  std::string_view number = command.substr(kNumberStart, width);
  for (char c : number) {
    if (!IsDigit(c)) return {};
  }
  return number.size() == width ? number : std::string_view();
}

// The digits typed after the command number, with the "#" that close empty fields left out:
// the command's parameter as the rules below compare it.
std::string ParameterDigits(std::string_view command, std::string_view number) {
  std::string digits;
  if (number.empty()) return digits;
  for (char c : command.substr(kNumberStart + number.size())) {
    if (IsDigit(c)) digits += c;
  }
  return digits;
}

int AddressFieldsOf(std::string_view number) {
  return kCommandAttributeTable[LookupCommandNumber(number)].AddressFields();
}

// --- Reading fixed-width fields of a command string ------------------------------------------

// n digits at position, as a number within low..high.
std::optional<int> NumberAt(std::string_view command, size_t position, size_t n, int low,
                            int high) {
  if (position + n > command.size()) return std::nullopt;
  int value = 0;
  for (char c : command.substr(position, n)) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

// The extension index of three digits at position, or nothing.
std::optional<int> ExtensionIndexAt(std::string_view command, size_t position) {
  if (position + 3 > command.size()) return std::nullopt;
  int index = ReadExtensionIndex(command.substr(position, 3));
  if (index < 1 || index > kExtensionIndexes) return std::nullopt;
  return index;
}

// The text from position up to the final "#", which must end the string; nothing otherwise.
std::optional<std::string_view> ValueAt(std::string_view command, size_t position) {
  if (position > command.size() || command.empty() || command.back() != '#') return std::nullopt;
  std::string_view value = command.substr(position, command.size() - 1 - position);
  if (value.find('#') != std::string_view::npos) return std::nullopt;
  return value;
}

// --- Direct writes ---------------------------------------------------------------------------

// The status displays keep values that only the reader writes: the value goes into the cell
// that the display's show reads, in the form the show gives it.
bool WriteStatusValue(SystemData& data, std::string_view command, std::string_view number) {
  uint16_t index = LookupCommandNumber(number);
  const CommandAttributes& attributes = kCommandAttributeTable[index];
  size_t address_width = attributes.AddressFields() > 0 ? attributes.MostDigits(1) : 0;
  size_t address_start = kNumberStart + number.size();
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
  const size_t first_start = kNumberStart + number.size();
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

// --- Tables reset before a section's first record --------------------------------------------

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

// --- "0030" stored directly ------------------------------------------------------------------

constexpr int kVolumeUp = 932;
constexpr int kFirstUpperButton = 31;  // 932 is never put on buttons 31-36

// "*0030" + extension + "#" + button + code (two or three digits) + "#": the assignment goes on
// the button at once, and any other button of the terminal holding the same function loses it.
bool StoreButtonDirectly(SystemData& data, std::string_view command) {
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
  if (*code != 0) {
    for (int other = 1; other <= kButtons; ++other) {
      if (other != *button && ReadButton(data, position, other) == packed) {
        ClearButton(data, position, other);
      }
    }
  }
  StoreButton(data, position, *button, packed);
  return true;
}

// --- "120" and "121" -------------------------------------------------------------------------

// The class (120) or extension (121) commands, in any of the forms an item gives: first field,
// "#" or a last field, one digit. Returns them in the one form "*120" + first + ("#" or last) +
// digit + "#", or "" when the command is none of these.
std::string ClassValueCommand(std::string_view command, std::string_view number) {
  size_t width = number == "120" ? 2 : 3;
  size_t first_start = kNumberStart + number.size();
  if (command.size() < first_start + width + 2 || command.back() != '#') return {};
  std::string_view rest = command.substr(first_start, command.size() - 1 - first_start);
  std::string_view first = rest.substr(0, width);
  std::string_view tail = rest.substr(width);
  std::string_view last;
  if (!tail.empty() && tail[0] == '#') {
    tail.remove_prefix(1);
  } else if (tail.size() == width + 1) {
    last = tail.substr(0, width);
    tail.remove_prefix(width);
  }
  for (char c : std::string(first) + std::string(last) + std::string(tail)) {
    if (!IsDigit(c)) return {};
  }
  if (tail.size() != 1) return {};
  std::string normalized = "*" + std::string(number) + std::string(first);
  normalized += last.empty() ? std::string("#") : std::string(last);
  normalized += std::string(tail) + "#";
  return normalized;
}

// --- Running ----------------------------------------------------------------------------------

void Note(ToolState& state, std::string_view section, std::string_view item,
          std::string_view command, NoteReason reason) {
  DataSetReading& reading = state.reading();
  reading.notes.push_back(
      {reading.file, std::string(section), std::string(item), std::string(command), reason, {}});
}

// One command on the file terminal. As the main unit does, a button assignment that the engine
// accepts is stored at once.
bool RunOnEngine(ToolState& state, std::string_view command) {
  bool accepted = state.engine().RunCommandString(kFileTerminal, command).has_value();
  ApplyButtonFollowUp(state.data());
  return accepted;
}

// Whether the configuration already holds what the item says: the engine shows the value at
// the command's address, and that display written as a record line gives the item back. A
// command refused while its value is already in place loses nothing and is not worth a note.
bool HoldsAlready(ToolState& state, std::string_view number, std::string_view item,
                  std::string_view command) {
  SystemData& data = state.data();
  const TerminalRecord& terminal = Terminal(data, kFileTerminal);
  // Type the command up to its first data field (where its address is complete), then show.
  bool at_value = false;
  size_t typed = 0;
  while (typed < command.size() && !at_value) {
    if (!state.engine().PressKey(kFileTerminal, static_cast<uint8_t>(command[typed++]))) {
      return false;
    }
    at_value = typed > 1 && (terminal.state == kData || terminal.state == kShowOnly) &&
               terminal.digits_in_field == 0;
  }
  if (!at_value) return false;
  if (command.substr(typed) == "#") return true;  // the item carries no value: only a show
  if (!state.engine().PressKey(kFileTerminal, '#')) return false;
  std::string_view display(terminal.display, kDisplayWidth);
  size_t end_mark = display.rfind(kValueEndMark);
  if (end_mark == std::string_view::npos || display.substr(0, 3) == "--P") return false;

  StagingRow row;
  std::memset(row, kStagingBlank, sizeof row);
  std::memcpy(row + kStagingKeysOffset, command.data(),
              std::min(command.size(), kStagingKeysBytes));
  std::memcpy(row + kStagingDisplayOffset, display.data(),
              std::min(end_mark + 1, kStagingDisplayBytes));
  DataSetState scratch;
  std::string line = MakeRecordLine(row, number, scratch);
  line.erase(0, line.rfind('\n') + 1);  // prefix lines are items of their own
  std::vector<std::string_view> shown = SectionItems(line);
  return shown.size() == 1 && shown[0] == item;
}

std::string FormatCommand(const char* format, int number) {
  char text[32];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

void AddResets(std::vector<FileStep>& steps, const char* format,
               std::initializer_list<std::pair<int, int>> ranges) {
  for (auto [first, last] : ranges) {
    for (int extension = first; extension <= last; ++extension) {
      steps.push_back({FileStepKind::kRunFirst, FormatCommand(format, extension)});
    }
  }
}

constexpr std::string_view kNumberCommand = "0082";

// A section of 0082 whose every item gives its entity the same string of zeros (or nothing):
// the block the writer puts before 0081 so that the numbers are free when 0082 assigns them.
bool FreesNumbers(const std::vector<std::string_view>& items) {
  if (items.empty()) return false;
  std::optional<std::string_view> zeros;
  for (std::string_view item : items) {
    size_t at = item.find('@');
    if (at == std::string_view::npos || at == 0) return false;
    for (char c : item.substr(0, at)) {
      if (!IsDigit(c)) return false;
    }
    std::string_view value = item.substr(at + 1);
    if (value.find_first_not_of('0') != std::string_view::npos) return false;
    if (zeros && *zeros != value) return false;
    zeros = value;
  }
  return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::vector<std::string_view> SectionItems(std::string_view text) { return CommaPieces(text); }

std::string BuildCommandString(std::string_view number, std::string_view item) {
  const bool has_address = AddressFieldsOf(number) > 0;
  const bool status_digit = number == "0003";  // its "s" is part of the value
  const bool class_range = number == "120" || number == "121";
  std::string command = "*" + std::string(number);
  std::string field;
  bool address_taken = false;
  for (char c : item) {
    switch (c) {
      case 's':
        if (status_digit) {
          field += c;
        } else {
          command += field + "#";
          field.clear();
        }
        break;
      case '_':
        command += field;
        field.clear();
        break;
      case '@':
        // Only the first "@" closes the address, and only for a command that has one.
        if (!address_taken && has_address) {
          command += field;
          field.clear();
        }
        address_taken = true;
        break;
      case '-':
        if (class_range) {
          command += field;
          field.clear();
        } else {
          field += c;
        }
        break;
      default:
        field += c;
        break;
    }
  }
  return command + field + "#";
}

std::string FillEmptyValue(std::string_view command) {
  std::string_view number = CommandNumberOf(command);
  for (int i = 0; i < kRecordFillCount; ++i) {
    const RecordFill& fill = kRecordFills[i];
    if (number != fill.number) continue;
    // A "#" at the tested position is filled over from the written position, even where that
    // replaces characters before it: the unit's files rely on these defaults (165 and 166 store
    // "10" over the value digit a record of theirs carries).
    if (fill.tested < command.size() && command[fill.tested] == '#') {
      return std::string(command.substr(0, fill.written_at)) + fill.fill;
    }
    break;
  }
  return std::string(command);
}

std::vector<FileStep> PlanFileCommand(std::string_view command_text) {
  const std::string command = FillEmptyValue(command_text);
  const std::string_view number = CommandNumberOf(command);
  const std::string digits = ParameterDigits(command, number);
  std::vector<FileStep> steps;
  auto run = [&](std::string text) { steps.push_back({FileStepKind::kRun, std::move(text)}); };

  if (number == "830" && StartsWith(digits, "1")) {
    // The first record of 830 returns every extension's 831 value to 000 first.
    AddResets(steps, "*831%03d000#", {{101, 160}, {201, 256}, {301, 356}, {401, 456}});
  } else if (number == "831" && StartsWith(digits, "0")) {
    // No extension begins with 0: the record becomes a harmless show.
    run("*831101#");
    return steps;
  } else if (number == "351" && command.size() > 7) {
    steps.push_back({FileStepKind::kRunFirst, command.substr(0, 7) + "000#"});
  } else if (number == "9311" && StartsWith(digits, "00") && command.size() > 7) {
    // A first field of 00 ends the entry. This engine keeps the three fields apart and refuses
    // the cut form, so the whole command runs when the cut one is refused.
    run(command.substr(0, 7) + "#");
    steps.push_back({FileStepKind::kRunIfRefused, command});
    return steps;
  } else if (number == "9419" && StartsWith(digits, "101")) {
    AddResets(steps, "*9419%03d#0#", {{101, 156}, {201, 248}});
  } else if (number == kClassGroupCommand || number == kExtensionGroupCommand) {
    // The group digit goes straight into the table; the command then runs only up to its
    // address, where it stores nothing.
    std::string normalized = ClassValueCommand(command, number);
    if (normalized.empty()) {
      run(command);
    } else {
      steps.push_back({FileStepKind::kWriteDirect, normalized});
      steps.push_back({FileStepKind::kRunFirst, normalized.substr(0, normalized.size() - 2)});
    }
    return steps;
  } else if ((number == "0081" && StartsWith(digits, "00")) || number == "0000" ||
             (number == "740" && StartsWith(digits, "1")) ||
             (number == "741" && StartsWith(digits, "100")) ||
             (number == "9183" && StartsWith(digits, "010011")) ||
             (number == "9150" && StartsWith(digits, "101011"))) {
    steps.push_back({FileStepKind::kClearTable, std::string(number)});
  } else if (number == "0030") {
    steps.push_back({FileStepKind::kStoreButton, command});
  } else if (number == "0200") {
    if (StartsWith(digits, "00")) steps.push_back({FileStepKind::kClearTable, "0200"});
    steps.push_back({FileStepKind::kWriteDirect, command});
    return steps;
  } else if (number == "0205" || number == "0207" || number == "0208" || number == "0215" ||
             number == "0216" || number == "0217" || number == "0218" || number == "9407" ||
             (number == "9401" && digits.size() > 3)) {
    steps.push_back({FileStepKind::kWriteDirect, command});
    return steps;
  }
  run(command);
  return steps;
}

bool RunFileCommand(ToolState& state, std::string_view command) {
  bool took_effect = false;
  for (const FileStep& step : PlanFileCommand(command)) {
    switch (step.kind) {
      case FileStepKind::kRun:
        took_effect = RunOnEngine(state, step.text) || took_effect;
        break;
      case FileStepKind::kRunFirst:
        RunOnEngine(state, step.text);
        break;
      case FileStepKind::kRunIfRefused:
        if (!took_effect) took_effect = RunOnEngine(state, step.text);
        break;
      case FileStepKind::kClearTable:
        ClearTable(state.data(), step.text);
        break;
      case FileStepKind::kStoreButton:
        took_effect = StoreButtonDirectly(state.data(), step.text);
        break;
      case FileStepKind::kWriteDirect:
        took_effect = WriteDirect(state.data(), step.text);
        break;
    }
  }
  return took_effect;
}

std::string BuildAndRunCommand(ToolState& state, std::string_view number, std::string_view item) {
  if (item.find_first_of("*#") != std::string_view::npos) {
    Note(state, number, item, {}, NoteReason::kHoldsKeys);
    return {};
  }
  std::string command = BuildCommandString(number, item);
  if (!RunFileCommand(state, command) && !HoldsAlready(state, number, item, command)) {
    Note(state, number, item, command, NoteReason::kNotAccepted);
  }
  return command;
}

std::string ReadRecordSection(ToolState& state, std::string_view number, std::string_view text) {
  DataSetReading& reading = state.reading();
  if (number.empty() || CommandNumberOf("*" + std::string(number)) != number) {
    // The items would make their own command number: a section must name one.
    Note(state, number, {}, {}, NoteReason::kNoCommand);
    return {};
  }
  std::string last;
  const std::vector<std::string_view> items = SectionItems(text);
  auto run_items = [&] {
    for (std::string_view item : items) {
      std::string command = BuildAndRunCommand(state, number, item);
      if (command.empty()) continue;
      if (number == "0084") reading.deferred_0084.push_back(command);
      if (number == "0085") reading.deferred_0085.push_back(command);
      last = command + "\n";
    }
  };

  if (number != kNumberCommand) {
    run_items();
  } else if (FreesNumbers(items)) {
    // The block that frees the numbers before they are assigned again (all of them become the
    // zero string, which 999 then frees). Kept undoable: see below.
    reading.numbers_before_freeing = state.data().numbering;
    run_items();
  } else if (reading.numbers_before_freeing) {
    // An assignment refused after the numbers were freed would leave its entity without a
    // number (this engine's numbering plan refuses some factory numbers, 831-846 among them):
    // the freeing is then undone and the assignments run on the numbers as they were.
    const size_t notes_before = reading.notes.size();
    run_items();
    if (reading.notes.size() > notes_before) {
      reading.notes.resize(notes_before);
      state.data().numbering = *reading.numbers_before_freeing;
      run_items();
    }
    reading.numbers_before_freeing.reset();
  } else {
    run_items();
  }

  // An empty section still sets its value: the writer leaves these sections without a record
  // when the value is empty. (A section whose items were all refused is not empty.)
  struct EmptyDefault {
    std::string_view number;
    std::string_view command;
  };
  static constexpr EmptyDefault kEmptyDefaults[] = {
      {"0083", "*008300#"}, {"163", "*1630#"}, {"164", "*16400000#"}};
  for (const EmptyDefault& empty : kEmptyDefaults) {
    if (number == empty.number && items.empty() && !RunFileCommand(state, empty.command)) {
      Note(state, number, {}, empty.command, NoteReason::kNotAccepted);
    }
  }

  if (number == "9535") {
    // Each kept command runs once more, whole, in the order it was read.
    for (std::vector<std::string>* deferred : {&reading.deferred_0084, &reading.deferred_0085}) {
      for (const std::string& command : *deferred) {
        if (!RunFileCommand(state, command)) {
          Note(state, number, {}, command, NoteReason::kNotAccepted);
        }
      }
      deferred->clear();
    }
  }
  return last;
}

}  // namespace z7
