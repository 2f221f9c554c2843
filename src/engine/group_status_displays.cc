/*
 * Shows the status values of the main unit: each table entry ties a command, found by its group
 * and first parameter byte, to a store array, an address rule and a display format. StatusShow
 * finds the entry, turns the typed address into a slot, reaches the slot's cell as the first cell
 * plus slot times stride, and writes the value in its fixed format. StatusCellOf finds the same
 * cell by command index for the data-set reader. RegisterStatusDisplayGroups installs the show
 * handler and AlwaysAccept for every listed group, then AlwaysRefuse for kGroupStatusRecord.
 */
#include "engine/group_status_displays.h"

#include <optional>
#include <string_view>

#include "engine/command_table.h"
#include "engine/display.h"
#include "engine/fields.h"
#include "engine/group_handlers.h"
#include "engine/system_data.h"

namespace z7 {
namespace {

constexpr int kNumbers = 15;  // the numbers 01-15 of the 02xx displays

enum AddressRule : uint8_t {
  kNoAddress,
  kNumberRange,      // low..high in the width of the address field; the slot is the number
  kEitherNumber,     // two digits, exactly low (slot 0) or high (slot 1)
  kExtensionNumber,  // an extension number; the slot is its extension index
};

using enum StatusFormat;
constexpr int kTextWidth = kStatusTextWidth;

struct StatusDisplay {
  uint8_t group;
  uint8_t selector;  // parameter byte 10 of the command
  AddressRule address;
  int low;
  int high;
  StatusFormat format;
  // Returns a pointer into the given SystemData, so the table itself holds no addresses and stays
  // constexpr.
  uint8_t* (*cells)(SystemData& data);  // the cell of slot 0
  // Zero for the no-address entries, whose slot is always 0.
  int stride;                           // bytes from one slot's cell to the next
};

constexpr int kStatusRowSize = sizeof(SystemData::status_rows[0]);
constexpr int kStatusByte = 16;

// Groups 34, 100 and 107 carry several displays told apart by selector. DisplayOf returns the
// first match, so each group and selector pair must appear once. For 0215, number 05 gives slot 5,
// and the stride of one status row leads to status_rows[5][16].
constexpr StatusDisplay kStatusDisplays[] = {
    // 0206, 0208: by extension number
    {22, 1, kExtensionNumber, 0, 0, kThreeDigits, [](SystemData& d) { return d.status.value_0206; },
     1},
    {67, 1, kExtensionNumber, 0, 0, kThreeDigits, [](SystemData& d) { return d.status.value_0208; },
     1},
    // 0209, 0210, 0215, 0221, 0211: by number 01-15
    {34, 1, kNumberRange, 1, kNumbers, kThreeDigits,
     [](SystemData& d) { return d.status.value_0209; }, 1},
    {34, 2, kNumberRange, 1, kNumbers, kThreeDigits,
     [](SystemData& d) { return d.status.value_0210; }, 1},
    {34, 3, kNumberRange, 1, kNumbers, kStatusBits,
     [](SystemData& d) { return &d.status_rows[0][kStatusByte]; }, kStatusRowSize},
    {34, 4, kNumberRange, 1, kNumbers, kThreeDigits,
     [](SystemData& d) { return d.status.value_0221; }, 1},
    {98, 1, kNumberRange, 1, kNumbers, kThreeDigits,
     [](SystemData& d) { return d.status.value_0211; }, 1},
    // 0207: 14 or 70
    {96, 1, kEitherNumber, 14, 70, kThreeDigits, [](SystemData& d) { return d.status.value_0207; },
     1},
    // 0200, 0201, 0212, 0217: 00 or 14
    {100, 1, kEitherNumber, 0, 14, kText, [](SystemData& d) { return d.status.text_0200[0]; },
     kTextWidth},
    {100, 2, kEitherNumber, 0, 14, kThreeDigits, [](SystemData& d) { return d.status.value_0201; },
     1},
    {100, 3, kEitherNumber, 0, 14, kThreeDigits, [](SystemData& d) { return d.status.value_0212; },
     1},
    {100, 4, kEitherNumber, 0, 14, kThreeDigits, [](SystemData& d) { return d.status.value_0217; },
     1},
    // 0203, 0218: no address
    {107, 1, kNoAddress, 0, 0, kThreeDigits, [](SystemData& d) { return &d.status.value_0203; }, 0},
    {107, 2, kNoAddress, 0, 0, kThreeDigits, [](SystemData& d) { return &d.status.value_0218; }, 0},
    // 0216: 1-8
    {197, 1, kNumberRange, 1, 8, kRecord0216, [](SystemData& d) { return d.status.record_0216[0]; },
     sizeof(StatusStore::record_0216[0])},
};

// Linear search; nullptr makes both callers refuse or give nothing.
const StatusDisplay* DisplayOf(const CommandAttributes& command) {
  for (const StatusDisplay& display : kStatusDisplays) {
    if (display.group == command.group && display.selector == command.parameters[0]) {
      return &display;
    }
  }
  return nullptr;
}

// The slot the typed address names, or nothing when the display has no such address.
std::optional<int> StatusSlot(const StatusDisplay& display, std::string_view address,
                              const CommandAttributes& command) {
  switch (display.address) {
    case kNoAddress:
      return 0;
    case kNumberRange:
      // The number itself is the slot, so slot 0 of the 16-byte arrays is never named. The field
      // width comes from the command's first field.
      return FieldNumber(address, command.MostDigits(1), display.low, display.high);
    case kEitherNumber: {
      // An unreadable address is an empty optional, which compares unequal to both numbers and so
      // gives nothing. For example, "70" on group 96 gives slot 1, while "14" gives slot 0 there
      // but slot 1 on group 100.
      std::optional<int> number = FieldNumber(address, 2, 0, 99);
      if (number == display.low) return 0;
      if (number == display.high) return 1;
      return std::nullopt;
    }
    case kExtensionNumber:
      // The extension index is the slot directly, because value_0206 and value_0208 have one byte
      // per index plus an unused slot 0.
      return FieldExtension(address);
  }
  return std::nullopt;
}

void ShowDigit(TerminalRecord& terminal, int value) { WriteNumber16(terminal, value, 1, 10); }

uint8_t* SlotCell(SystemData& data, const StatusDisplay& display, int slot) {
  return display.cells(data) + slot * display.stride;
}

uint8_t StatusShow(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command) {
  const StatusDisplay* display = DisplayOf(command);
  if (display == nullptr) return 1;
  // Field 1 is the first address field. A command without address fields passes an empty view,
  // which only kNoAddress ignores.
  std::string_view address =
      command.AddressFields() > 0 ? FieldTexts::Of(data, terminal, command)[1] : std::string_view();
  std::optional<int> slot = StatusSlot(*display, address, command);
  if (!slot) return 1;
  const uint8_t* cell = SlotCell(data, *display, *slot);
  switch (display->format) {
    case kThreeDigits:
      WriteNumber16(terminal, cell[0], 3, 10);
      break;
    case kText:
      // A zero byte (or any control byte) would cut the display line short.
      for (int i = 0; i < kTextWidth; ++i) {
        PutChar(terminal, cell[i] < 0x20 ? ' ' : static_cast<char>(cell[i]));
      }
      break;
    case kStatusBits:
      // Only bit 6 and bits 0-1 are shown; the other bits of the byte do not appear.
      ShowDigit(terminal, StatusFirstDigit(cell[0]));
      ShowDigit(terminal, StatusSecondDigit(cell[0]));
      break;
    case kRecord0216:
      // The value is high byte first. For example, bytes 0x01 0x2C show 300 in the first field.
      WriteNumber16(terminal, static_cast<uint16_t>(cell[0] << 8 | cell[1]), 3, 10);
      PutChar(terminal, ',');
      WriteNumber16(terminal, cell[2], 1, 10);
      PutChar(terminal, ',');
      WriteNumber16(terminal, cell[3], 2, 10);
      PutChar(terminal, ',');
      WriteNumber16(terminal, cell[4], 1, 10);
      break;
  }
  return 0;
}

}  // namespace

std::optional<StatusCell> StatusCellOf(SystemData& data, uint16_t command_index,
                                       std::string_view address) {
  // Keeps the index inside the attribute table before it is read.
  if (command_index > kCommandRecords) return std::nullopt;
  const CommandAttributes& command = kCommandAttributeTable[command_index];
  const StatusDisplay* display = DisplayOf(command);
  if (display == nullptr) return std::nullopt;
  std::optional<int> slot = StatusSlot(*display, address, command);
  if (!slot) return std::nullopt;
  return StatusCell{SlotCell(data, *display, *slot), display->format};
}

void RegisterStatusDisplayGroups(HandlerTables& tables) {
  for (const StatusDisplay& display : kStatusDisplays) {
    // A group shared by several displays is set again with the same pair, which is harmless.
    tables.set[display.group] = AlwaysAccept;
    tables.show[display.group] = StatusShow;
  }
  // Comes after the loop, so if the loop also set this group, the refusal replaces AlwaysAccept.
  tables.set[kGroupStatusRecord] = AlwaysRefuse;  // "0216" shows a record no store may change
}

}  // namespace z7
