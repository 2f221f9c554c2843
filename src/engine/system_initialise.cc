#include "engine/system_initialise.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>

#include "engine/default_directory.h"
#include "engine/function_label.h"
#include "engine/group_buttons.h"
#include "engine/group_entity_rows.h"
#include "engine/group_network.h"
#include "engine/group_numbering.h"
#include "engine/group_options.h"
#include "engine/group_table.h"
#include "engine/numbering.h"

namespace z7 {
namespace {

constexpr uint8_t kValidSignature[4] = {0x00, 0x5A, 0xA5, 0xFF};
constexpr int kSearchedSpeedDialEntries = 1000;
constexpr int kDashCode = 0xE;  // "-" in a packed telephone number
constexpr int kNumberCodes = 24;

// A function code as the button store takes it: packed decimal 0x0HTU.
int PackedCode(int code) { return (code / 100) << 8 | (code / 10 % 10) << 4 | code % 10; }

// Positions 65-66 and 69-84 are ports without an extension of their own.
bool PortWithoutExtension(int position) {
  return (position >= 65 && position <= 66) || (position >= 69 && position <= 84);
}

// The key fields of the input session, the engine globals and terminals 1-252.
void ClearTerminals(SystemData& data) {
  std::memset(&data.input, 0, sizeof data.input);
  data.command_index = 0;
  data.field_offset = 0;
  std::memset(data.terminals, 0, sizeof(TerminalRecord) * kPositions);
  for (TerminalRecord& terminal : data.terminals) {
    std::memset(terminal.display, ' ', kDisplayWidth);
    terminal.display[kDisplayWidth] = 0;
  }
}

// Every configuration area (all of the image before the phone books, which includes the
// special-number digit buffer) and the speed-dial part of the phone book, so that no phone book
// survives a menu run; SetDirectoryDefaults clears the directory part. ModelCode is kept.
void ClearConfiguration(SystemData& data) {
  uint8_t model_code = data.model_code;
  std::memset(static_cast<void*>(&data), 0, offsetof(SystemData, phone_book));
  std::memset(data.phone_book, 0, kSpeedDialEntries * kPhoneBookEntrySize);
  std::memset(data.memory_window, 0, sizeof data.memory_window);
  data.model_code = model_code;
}

void SetOptionDefaults(SystemData& data) {
  struct Default {
    int byte;
    uint8_t value;
  };
  // The first maintenance terminal is terminal 1 (byte 42); byte 43, the second, stays 0.
  static constexpr Default kDefaults[] = {
      {0, 16},   {2, 160}, {3, 2},   {4, 72},   {5, 192}, {7, 64},  {8, 15},  {9, 208},  {12, 48},
      {14, 192}, {15, 4},  {16, 8},  {17, 171}, {18, 32}, {19, 48}, {20, 58}, {21, 153}, {23, 17},
      {24, 168}, {26, 51}, {32, 96}, {33, 3},   {42, 1},  {45, 2},  {46, 2},
  };
  std::memset(data.system_options, 0, sizeof data.system_options);
  for (const Default& d : kDefaults) data.system_options[d.byte] = d.value;
}

void SetPortDefaults(SystemData& data) {
  for (int position = 1; position <= kPositions; ++position) {
    uint8_t* row = PortRow(data, position);
    std::memset(row, 0, kPortRowSize);
    row[0] = 0xE4;
    row[1] = PortWithoutExtension(position) ? 0x9C : 0x9E;
    row[2] = 0x81;
    row[3] = 0x80;
    std::memset(row + 4, 0xFF, 9);
    row[17] = 0x90;
    row[43] = 9;
    row[45] = 0x10;
    row[47] = 0x53;
    row[48] = 0x80;
    row[50] = 2;
  }
  if (ModelClass(data) == 0) {
    bool small = data.model_code == 9 || data.model_code == 13;
    for (int index : {small ? 7 : 33, small ? 8 : 34}) {
      PortRow(data, PositionOfExtensionIndex(index))[1] = 0xBE;
    }
  }
}

// The factory defaults, area by area; each family writes its own.
void SetFactoryDefaults(SystemData& data) {
  SetOptionDefaults(data);
  SetPortDefaults(data);
  DefaultsAreas& areas = data.defaults;
  for (auto& row : areas.line_rows) {
    row[0] = 26;
    row[2] = 16;
    row[4] = 4;
    row[12] = 4;
  }
  for (auto& row : areas.route_rows) {
    row[3] = 0x7F;
    row[6] = 0x01;
  }
  for (auto& row : data.position_rows) row[3] = 7;
  std::memset(data.item_cells.small_values, 1, sizeof data.item_cells.small_values);
  InitialiseOptionGroups(data);
  InitialiseNumberingGroups(data);
  InitialiseNetworkGroups(data);
  InitialiseEntityRowGroups(data);
  InitialiseTableGroups(data);
}

// Brings working copies back in line with their masters.
void ConsistencyPass(SystemData& data) {
  DefaultsAreas& areas = data.defaults;
  if (std::memcmp(areas.system_table, areas.system_table_master, sizeof areas.system_table) != 0) {
    std::memcpy(areas.system_table, areas.system_table_master, sizeof areas.system_table);
  }

  auto working_class = [](uint8_t byte) { return byte & 0x07; };
  auto master_class = [](uint8_t byte) { return byte >> 3 & 0x07; };
  bool classes_differ = false;
  for (uint8_t byte : areas.terminal_classes) {
    classes_differ = classes_differ || working_class(byte) != master_class(byte);
  }
  if (classes_differ) {
    for (uint8_t& byte : areas.terminal_classes) {
      byte = static_cast<uint8_t>((byte & ~0x07) | master_class(byte));
    }
  }

  for (int position = 1; position <= kPositions; ++position) {
    if (PortWithoutExtension(position)) PortRow(data, position)[1] &= ~0x02;
  }

  for (auto& table : areas.number_tables) {
    int zeros = 0;
    for (uint16_t entry : table) zeros += entry == 0;
    if (zeros > 1) {
      for (uint16_t& entry : table) entry = 0xFFFF;
    }
  }

  if ((areas.class_flags & 0x07) == 0) areas.class_flags |= 0x01;

  for (auto& row : areas.level_rows) {
    for (int byte : {0, 1}) {
      if (row[byte] == 0) row[byte] = 64;
    }
  }

  if (areas.second_buttons_kept == 0) {
    ButtonBytes none = EncodeFunctionCode(0);
    for (auto& table : data.buttons.second_buttons) {
      for (auto& entry : table) {
        entry[0] = none.type;
        entry[1] = none.argument;
      }
    }
  }

  // The pending flag says which table was changed last; the other one follows it.
  auto& [first, second] = areas.terminal_modes;
  for (int i = 0; i < kPositions; ++i) {
    uint8_t& target = areas.terminal_modes_pending ? first[i] : second[i];
    uint8_t source = areas.terminal_modes_pending ? second[i] : first[i];
    target = static_cast<uint8_t>((target & ~0x03) | (source & 0x03));
  }
  areas.terminal_modes_pending = 0;
}

// Every terminal's buttons, lamp map and fixed settings.
void SetButtonDefaults(SystemData& data) {
  bool class0 = ModelClass(data) == 0;
  int first_lines = data.model_code == 9 || data.model_code == 13 ? 2 : 8;
  static constexpr uint8_t kFixedSettings[4] = {0xA4, 0xA5, 0xA9, 0xA7};
  static constexpr uint8_t kSecondFields[3] = {9, 23, 28};
  for (int position = 1; position <= kPositions; ++position) {
    ExtensionRow& row = ExtensionRowOf(data, position);
    for (int button = 1; button <= kButtons; ++button) {
      int code = class0 && button <= first_lines ? button : 0;
      ButtonBytes bytes = EncodeFunctionCode(code);
      row.buttons[button - 1][0] = bytes.type;
      row.buttons[button - 1][1] = bytes.argument;
    }
    for (int entry = 0; entry < kLampEntries; ++entry) {
      row.lamps[entry] = entry < kButtons ? static_cast<uint8_t>(0x80 + entry) : 0;
    }
    std::memcpy(data.defaults.terminal_settings[position - 1], kFixedSettings, 4);
    std::memcpy(data.defaults.terminal_fields[position - 1], kSecondFields, 3);
  }
  // The two name fields of every terminal are left empty by ClearConfiguration.
  InitialiseButtonGroups(data);
}

// The working areas; every speed-dial record starts with byte 52 = 1.
void ClearWorkingAreas(SystemData& data) {
  WorkingAreas& working = data.defaults.working;
  std::memset(&working, 0, sizeof working);
  for (auto& record : working.speed_dial_records) record[52] = 1;
}

void ClearUserInformation(SystemData& data) {
  UserInformation& user = data.defaults.user_information;
  for (auto field : {std::span<char>(user.user_name), std::span<char>(user.person_in_charge),
                     std::span<char>(user.area_code), std::span<char>(user.telephone_number),
                     std::span<char>(user.installation_date), std::span<char>(user.memo)}) {
    std::memset(field.data(), ' ', field.size() - 1);
    field.back() = 0;
  }
}

// The directory area of the phone book holds only the default entries (the page copies follow
// the table, see the end of SystemInitialise).
void SetDirectoryDefaults(SystemData& data) {
  constexpr size_t kDirectoryStart = kSpeedDialEntries * kPhoneBookEntrySize;
  std::memset(data.phone_book + kDirectoryStart, 0, kPhoneBookBytes - kDirectoryStart);
  std::memcpy(data.phone_book + kDirectoryStart + kFirstDefaultDirectoryIndex * kPhoneBookEntrySize,
              kDefaultDirectoryEntries, sizeof kDefaultDirectoryEntries);
}

}  // namespace

void ApplyKeyBlockSetting(SystemData& data) {
  uint8_t& setting = data.defaults.key_block_setting;
  if (setting == 0) return;
  static constexpr int kBlockKeys[4] = {935, 937, 938, 939};
  static constexpr int kLastSearchedButton = 27;
  auto block_key = [](int code) {
    for (int key : kBlockKeys) {
      if (code == key) return true;
    }
    return false;
  };
  int first_button = setting >= 1 && setting <= 4 ? 1 + 4 * setting : 21;
  for (int position = 1; position <= kPositions; ++position) {
    ExtensionRow& row = ExtensionRowOf(data, position);
    for (int button = 1; button <= kLastSearchedButton; ++button) {
      const uint8_t* bytes = row.buttons[button - 1];
      if (block_key(DecodeFunctionCode({bytes[0], bytes[1]}))) ClearButton(data, position, button);
    }
    for (int i = 0; i < 4; ++i) {
      int button = first_button + i;
      StoreButton(data, position, button, PackedCode(kBlockKeys[i]));
      // StoreButton lights no lamp for the 9xx codes, so the key block lights its own.
      row.lamps[FunctionLamp(kBlockKeys[i])] = ButtonLampValue(button);
    }
  }
  setting = 0;
}

void ApplyMasterCopyRequest(SystemData& data) {
  uint8_t& request = data.defaults.master_copy_request;
  uint8_t bits = request & 0x03;
  if (bits == 0) return;
  request &= ~0x03;
  int maintenance = data.system_options[42];
  if (maintenance < 1 || maintenance > kPositions) return;
  const ExtensionRow& source = ExtensionRowOf(data, maintenance);

  struct Copy {
    uint8_t bit;
    int first, last;                // the buttons copied
    int other_first, other_last;    // the buttons cleared where they repeat a copied code
    uint8_t lamp_first, lamp_last;  // the lamp values of the copied buttons
  };
  static constexpr Copy kCopies[] = {
      {0x01, 1, 24, 25, 27, 0x80, 0x97},
      {0x02, 25, 27, 1, 24, 0x9A, 0x9C},
  };
  for (const Copy& copy : kCopies) {
    if ((bits & copy.bit) == 0) continue;
    auto copied_lamp = [&](uint8_t value) {
      return value >= copy.lamp_first && value <= copy.lamp_last;
    };
    for (int position = 1; position <= kPositions; ++position) {
      ExtensionRow& row = ExtensionRowOf(data, position);
      if (position != maintenance) {
        for (int button = copy.first; button <= copy.last; ++button) {
          std::memcpy(row.buttons[button - 1], source.buttons[button - 1], 2);
        }
      }
      for (int button = copy.other_first; button <= copy.other_last; ++button) {
        const uint8_t* bytes = row.buttons[button - 1];
        int code = DecodeFunctionCode({bytes[0], bytes[1]});
        if (code <= 0) continue;
        for (int copied = copy.first; copied <= copy.last; ++copied) {
          if (std::memcmp(row.buttons[copied - 1], bytes, 2) == 0) {
            ClearButton(data, position, button);
            break;
          }
        }
      }
      if (position == maintenance) continue;
      for (int entry = 0; entry < kLampEntries; ++entry) {
        if (copied_lamp(source.lamps[entry])) {
          row.lamps[entry] = source.lamps[entry];
        } else if (copied_lamp(row.lamps[entry])) {
          row.lamps[entry] = 0;
        }
      }
    }
  }
}

void RebuildNumberSearchCopies(SystemData& data) {
  for (int entry = 0; entry < kSearchedSpeedDialEntries; ++entry) {
    const uint8_t* number = data.phone_book + entry * kPhoneBookEntrySize + kEntryNumberField;
    uint8_t* copy = data.defaults.working.speed_dial_records[entry];
    std::memset(copy, 0, kNumberSearchBytes);
    int written = 0;
    for (int i = 0; i < kNumberCodes; ++i) {
      int code = i % 2 == 0 ? number[i / 2] & 0x0F : number[i / 2] >> 4;
      if (code == 0) break;  // end of the number
      if (code == kDashCode) continue;
      copy[written / 2] |= static_cast<uint8_t>(written % 2 == 0 ? code : code << 4);
      ++written;
    }
  }
}

void SystemInitialise(SystemData& data) {
  // The order is the main unit's: the consistency pass sees the factory defaults, the two requests
  // work on the default buttons, and the page copies of the phone book are refreshed last.
  ClearTerminals(data);
  ClearConfiguration(data);
  for (int terminal = 1; terminal <= kPositions; ++terminal) {
    Terminal(data, terminal).attributes[0] = 0xA3;
  }
  DefaultsAreas& areas = data.defaults;
  data.display_language = 0x7F;  // Japanese display words
  areas.system_flags = static_cast<uint8_t>((areas.system_flags & ~0x30) | 2 << 4);
  areas.system_mode = 0x30;
  SetFactoryDefaults(data);
  ConsistencyPass(data);
  areas.run_state = 1;
  SetButtonDefaults(data);
  ApplyKeyBlockSetting(data);
  data.system_size = 1;  // the full phone-book layout
  ClearWorkingAreas(data);
  for (auto& group : data.validity_signature) std::memcpy(group, kValidSignature, 4);
  ApplyMasterCopyRequest(data);
  RebuildNumberSearchCopies(data);
  ClearUserInformation(data);
  std::memset(areas.change_flags, 0, sizeof areas.change_flags);
  data.options.change_flag = 0;  // the one change flag that the bit settings raise
  ClearNameOrder(data);
  std::memset(areas.terminal_slots, 0xFF, sizeof areas.terminal_slots);
  data.network.ports[kUnitPortSlot] = 8080;
  std::memset(areas.network_table, 0, sizeof areas.network_table);
  areas.network_level = 64;
  SetDirectoryDefaults(data);
  std::memset(areas.record_table, 0, sizeof areas.record_table);
  // The page copies equal the table again; they are made when the pages first edit them, so a
  // run that never opens the pages never spends their memory.
  LeavePhoneBookCopiesBehind(data);
}

}  // namespace z7
