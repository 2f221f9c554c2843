#include "engine/system_initialise.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "engine/group_buttons.h"
#include "engine/group_network.h"
#include "engine/group_numbering.h"
#include "engine/group_options.h"
#include "engine/group_status.h"
#include "engine/group_table.h"
#include "engine/numbering.h"

namespace z7 {
namespace {

constexpr uint8_t kValidSignature[4] = {0x00, 0x5A, 0xA5, 0xFF};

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
    bool no_extension_port =
        (position >= 65 && position <= 66) || (position >= 69 && position <= 84);
    row[0] = 0xE4;
    row[1] = no_extension_port ? 0x9C : 0x9E;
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

void SetButtonDefaults(SystemData& data) {
  bool class0 = ModelClass(data) == 0;
  int first_lines = data.model_code == 9 || data.model_code == 13 ? 2 : 8;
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
  }
}

}  // namespace

void SystemInitialise(SystemData& data) {
  std::memset(&data.input, 0, sizeof data.input);
  data.command_index = 0;
  data.field_offset = 0;
  std::memset(data.terminals, 0, sizeof(TerminalRecord) * kPositions);
  for (TerminalRecord& terminal : data.terminals) {
    std::memset(terminal.display, ' ', kDisplayWidth);
    terminal.display[kDisplayWidth] = 0;
  }

  // Every configuration area (all of the image before the phone books) is cleared.
  uint8_t model_code = data.model_code;
  std::memset(static_cast<void*>(&data), 0, offsetof(SystemData, phone_book));
  std::memset(data.memory_window, 0, sizeof data.memory_window);
  data.model_code = model_code;

  for (int terminal = 1; terminal <= kPositions; ++terminal) {
    Terminal(data, terminal).attributes[0] = 0xA3;
  }
  data.display_language = 0x7F;
  SetOptionDefaults(data);
  SetPortDefaults(data);
  InitialiseOptionGroups(data);
  InitialiseNumberingGroups(data);
  InitialiseNetworkGroups(data);
  InitialiseStatusGroups(data);
  InitialiseTableGroups(data);
  SetButtonDefaults(data);
  InitialiseButtonGroups(data);
  data.system_size = 1;
  for (auto& group : data.validity_signature) std::memcpy(group, kValidSignature, 4);
  SnapshotPhoneBook(data, 0);
}

}  // namespace z7
