#include <cstring>
#include <string_view>

#include "engine/command_table.h"
#include "engine/display.h"
#include "engine/fields.h"
#include "engine/group_buttons.h"
#include "engine/group_handlers.h"
#include "engine/system_data.h"

namespace z7 {
namespace {

static_assert(sizeof(ButtonStore::cleared_flags) == kPositions);

// The groups of this family (kGroupFunctionCode, kGroupExtensionKey, kGroupTerminalClear):
// function codes on buttons ("0030", "9601"), extension keys ("728", "9602") and the terminal
// clear "0205".

// --- Assignment commands: "0030", "9601", "728", "9602" -------------------------------------

// The extensions, button and data position that an assignment line names.
struct Assignment {
  int first;  // extension indexes
  int last;
  bool last_given;  // the range form was typed
  bool range;       // a last extension was typed and differs from the first
  int button;
  int data_position;
};

bool SecondTable(const CommandAttributes& command) { return command.parameters[0] != 0; }

std::string_view DisplayText(const TerminalRecord& terminal, int position, int length) {
  if (position < 0 || position + length > kDisplayWidth) return {};
  return std::string_view(terminal.display + position, length);
}

// Reads the address fields: first extension, optional last, button. The last was left empty when
// "-" follows the button typed straight after the first extension's two separators.
bool ReadAssignment(const TerminalRecord& terminal, const CommandAttributes& command, int offset,
                    Assignment& assignment) {
  bool second = SecondTable(command);
  int button_digits = second ? 3 : 2;
  int highest_button = second ? kSecondTableButtons : kButtons;
  int first = ReadExtensionIndex(DisplayText(terminal, 4 + offset, 3));
  if (first < 1 || first > kExtensionIndexes) return false;
  int last = first;
  int button_position = 9 + offset;
  bool last_given = terminal.display[button_position + button_digits] != '-';
  if (last_given) {
    last = ReadExtensionIndex(DisplayText(terminal, 8 + offset, 3));
    if (last < first || last > kExtensionIndexes) return false;
    button_position = 12 + offset;
    if (terminal.display[button_position + button_digits] != '-') return false;
  }
  uint16_t button = ReadNumber16(terminal, button_position, button_digits, 1, highest_button);
  if (button == kRead16Failure) return false;
  if (second) {
    int lowest = kFirstSecondTablePosition, highest = lowest + kSecondTables - 1;
    if (first < lowest || last > highest) return false;
  }
  assignment.first = first;
  assignment.last = last;
  assignment.last_given = last_given;
  assignment.range = first != last;
  assignment.button = button;
  assignment.data_position = button_position + button_digits + 1;
  return true;
}

// The code typed as data: two digits 00-69, or three digits 700-999 when a third was typed.
int ReadFunctionCode(const TerminalRecord& terminal, int position) {
  bool two_digits = terminal.display[position + 2] == ' ';
  uint16_t code = two_digits ? ReadNumber16(terminal, position, 2, 0, 69)
                             : ReadNumber16(terminal, position, 3, 700, 999);
  if (code == kRead16Failure || !FunctionCodeAllowed(code)) return -1;
  return code;
}

constexpr int kVolumeUp = 932;

// Which terminals of the assignment take it; false when a lone terminal refuses it or no terminal
// of a range takes it. Each terminal's kind is bits 2-3 of its PortTable byte 17; kind 2 follows
// the terminal before it. The second tables are not governed by the key layouts.
bool AcceptingTerminals(const SystemData& data, const Assignment& assignment, int code,
                        bool second_table,
                        uint8_t (&accepted)[sizeof(InputSession::changed_terminals)]) {
  std::memset(accepted, 0, sizeof accepted);
  bool any = false;
  int previous_kind = 0;
  for (int index = assignment.first; index <= assignment.last; ++index) {
    int position = PositionOfExtensionIndex(index);
    int kind = data.port_table[position - 1][17] >> 2 & 0x03;
    if (kind == 2) kind = previous_kind;
    previous_kind = kind;
    if (kind == 1 || kind == 3) {
      if (assignment.range) continue;
      if (kind == 1 && code == kVolumeUp) return false;
    } else if (!second_table && (FixedKeyOf(data, position, assignment.button, false) ||
                                 InAssignmentCheckList(data, position, assignment.button))) {
      if (assignment.range) continue;
      return false;
    }
    accepted[(position - 1) / 8] |= static_cast<uint8_t>(1 << ((position - 1) % 8));
    any = true;
  }
  return any;
}

// Set of "0030", "9601" (function code) and "728", "9602" (extension key: the data is the
// extension the key calls). Nothing is stored here: the caller acts on the follow-up,
// kFollowUpButton (first and last extension index, button, code) or kFollowUpExtensionKey (the
// same with the called extension's position). Buttons of the second tables are handed on as
// button + 36.
uint8_t SetAssignment(SystemData& data, TerminalRecord& terminal,
                      const CommandAttributes& command) {
  Assignment assignment;
  if (!ReadAssignment(terminal, command, data.field_offset, assignment)) return 1;
  bool extension_key = command.group == kGroupExtensionKey;
  bool second = SecondTable(command);
  int value;
  if (extension_key) {
    int target = ReadExtensionIndex(DisplayText(terminal, assignment.data_position, 3));
    if (target < 1 || target > kExtensionIndexes) return 1;
    value = PositionOfExtensionIndex(target);
  } else {
    value = ReadFunctionCode(terminal, assignment.data_position);
    if (value < 0) return 1;
    if (value == kVolumeUp && assignment.button >= 31 && assignment.button <= 36) return 1;
  }
  uint8_t accepted[sizeof(InputSession::changed_terminals)];
  if (!AcceptingTerminals(data, assignment, extension_key ? -1 : value, second, accepted)) return 1;

  InputSession& input = data.input;
  std::memcpy(input.changed_terminals, accepted, sizeof accepted);
  data.buttons.range_flag = assignment.range ? 1 : 0;
  input.follow_up_code = extension_key ? kFollowUpExtensionKey : kFollowUpButton;
  input.follow_up_first = static_cast<uint8_t>(assignment.first);
  input.follow_up_last = static_cast<uint8_t>(assignment.last);
  input.follow_up_button = static_cast<uint8_t>(assignment.button + (second ? kButtons : 0));
  input.follow_up_value = static_cast<uint16_t>(value);
  return 0;
}

const uint8_t* SecondButton(const SystemData& data, int position, int button) {
  return data.buttons.second_buttons[position - kFirstSecondTablePosition][button - 1];
}

// Show of the one-extension form: the function code ("0030", "9601": three digits for kinds
// 0x1C, 0x7C, 0x8C, 0x9C, else the argument's two digits) or the extension a key calls ("728",
// "9602": kinds 0x0A and 0x0D; nothing for any other assignment).
uint8_t ShowAssignment(SystemData& data, TerminalRecord& terminal,
                       const CommandAttributes& command) {
  Assignment assignment;
  if (!ReadAssignment(terminal, command, data.field_offset, assignment) || assignment.last_given) {
    return 1;
  }
  int position = PositionOfExtensionIndex(assignment.first);
  const uint8_t* bytes = SecondTable(command)
                             ? SecondButton(data, position, assignment.button)
                             : ExtensionRowOf(data, position).buttons[assignment.button - 1];
  uint8_t type = bytes[0], argument = bytes[1];
  if (command.group == kGroupExtensionKey) {
    bool key = type == 0x0A || type == 0x0D;
    int extension = ExtensionOfPosition(argument);
    if (key && extension != 0) WriteNumber16(terminal, static_cast<uint16_t>(extension), 3, 10);
    return 0;
  }
  if (type == 0x1C || type == 0x7C || type == 0x8C || type == 0x9C) {
    PutChar(terminal, static_cast<char>('0' + (type >> 4)));
  }
  WriteNumber16(terminal, argument, 2, 16);
  return 0;
}

// --- "0205" ------------------------------------------------------------------------------

// First and last extension index of "0205": the last was left empty when "-" follows the first's
// separator. Returns the data position, or -1.
int ReadClearRange(const TerminalRecord& terminal, int offset, int& first, int& last) {
  first = ReadExtensionIndex(DisplayText(terminal, 4 + offset, 3));
  if (first < 1 || first > kExtensionIndexes) return -1;
  last = first;
  if (terminal.display[8 + offset] == '-') return 9 + offset;
  last = ReadExtensionIndex(DisplayText(terminal, 8 + offset, 3));
  if (last < first || last > kExtensionIndexes || terminal.display[11 + offset] != '-') return -1;
  return 12 + offset;
}

uint8_t SetTerminalClear(SystemData& data, TerminalRecord& terminal, const CommandAttributes&) {
  int first, last;
  int data_position = ReadClearRange(terminal, data.field_offset, first, last);
  if (data_position < 0) return 1;
  if (ReadNumber8(terminal, data_position, 2, 0, 0) == kRead8Failure) return 1;
  for (int index = first; index <= last; ++index) {
    ClearTerminalFields(data, PositionOfExtensionIndex(index));
  }
  InputSession& input = data.input;
  if (first == last) {
    input.follow_up_code = kFollowUpTerminalCleared;
    input.follow_up_first = static_cast<uint8_t>(PositionOfExtensionIndex(first));
  } else {
    input.follow_up_code = kFollowUpRangeCleared;
    input.follow_up_first = static_cast<uint8_t>(first);
    input.follow_up_last = static_cast<uint8_t>(last);
  }
  return 0;
}

// "0205" keeps no value of its own: its show names the one data it accepts.
uint8_t ShowTerminalClear(SystemData& data, TerminalRecord& terminal, const CommandAttributes&) {
  int first, last;
  if (ReadClearRange(terminal, data.field_offset, first, last) < 0) return 1;
  PutText(terminal, "00");
  return 0;
}

}  // namespace

void RegisterButtonGroups(HandlerTables& tables) {
  for (int group : {kGroupFunctionCode, kGroupExtensionKey}) {
    tables.set[group] = SetAssignment;
    tables.show[group] = ShowAssignment;
  }
  tables.set[kGroupTerminalClear] = SetTerminalClear;
  tables.show[kGroupTerminalClear] = ShowTerminalClear;
}

void InitialiseButtonGroups(SystemData& data) {
  ButtonStore& store = data.buttons;
  for (auto& table : store.second_buttons) {
    for (auto& entry : table) {
      entry[0] = kNoFunction.type;
      entry[1] = kNoFunction.argument;
    }
  }
  std::memset(store.cleared_fields, 0, sizeof store.cleared_fields);
  std::memset(store.cleared_flags, 0, sizeof store.cleared_flags);
  store.range_flag = 0;
}

void ApplyButtonFollowUp(SystemData& data) {
  const InputSession& input = data.input;
  if (input.follow_up_code != kFollowUpButton) return;
  int button = input.follow_up_button;
  int code = input.follow_up_value;
  if (code > 999) return;
  for (int index = input.follow_up_first; index <= input.follow_up_last; ++index) {
    int position = PositionOfExtensionIndex(index);
    if (position == 0) continue;
    if ((input.changed_terminals[(position - 1) / 8] >> ((position - 1) % 8) & 1) == 0) continue;
    if (button <= kButtons) {
      StoreButton(data, position, button, PackFunctionCode(code));
      continue;
    }
    int second_button = button - kButtons;
    int table = position - kFirstSecondTablePosition;
    if (table < 0 || table >= kSecondTables || second_button > kSecondTableButtons) continue;
    ButtonBytes bytes = EncodeFunctionCode(code);
    data.buttons.second_buttons[table][second_button - 1][0] = bytes.type;
    data.buttons.second_buttons[table][second_button - 1][1] = bytes.argument;
  }
}

void ClearTerminalFields(SystemData& data, int position) {
  if (position < 1 || position > kPositions) return;
  std::memset(data.buttons.cleared_fields[position - 1], 0, sizeof data.buttons.cleared_fields[0]);
  data.buttons.cleared_flags[position - 1] = 0;
}

}  // namespace z7
