#include <optional>

#include "engine/function_label.h"
#include "engine/group_buttons.h"
#include "engine/system_data.h"

namespace z7 {
namespace {

bool ValidPosition(int position) { return position >= 1 && position <= kPositions; }
bool ValidButton(int button) { return button >= 1 && button <= kButtons; }

// --- Per-button lamp values ----------------------------------------------------------------

// Buttons 25, 26 and 27 are the special keys (kinds 12, 13 and 15); each owns one lamp entry,
// outside the entries 0-99 that the label table hands out, which clearing the button clears.
int SpecialLampEntry(int button) {
  switch (button) {
    case 25:
      return 100;  // kind 12
    case 26:
      return 101;  // kind 13
    case 27:
      return 102;  // kind 15
    default:
      return -1;
  }
}

// The function a button's bytes hold for lamp purposes, or -1. Kind 0x7C is not among them: the
// lamp entries of the 7xx functions survive a clear.
int LampFunctionOf(ButtonBytes bytes) {
  switch (bytes.type) {
    case 0x1C:
      return bytes.argument >= 1 && bytes.argument <= 7 ? 919 + bytes.argument : -1;
    case 0x0C:
    case 0x8C:
    case 0x9C:
      return DecodeFunctionCode(bytes);
    default:
      return -1;
  }
}

// Decimal code of a packed 0x0HTU value; 0 for anything else.
int UnpackCode(int packed) {
  if (packed < 0 || packed >= 0x1000) return 0;
  int hundreds = packed >> 8 & 0x0F, tens = packed >> 4 & 0x0F, units = packed & 0x0F;
  if (hundreds > 9 || tens > 9 || units > 9) return 0;
  return hundreds * 100 + tens * 10 + units;
}

// --- Key layouts ---------------------------------------------------------------------------

// Where a layout keeps a fixed key: one of its three tables (types 0x1E, 0x3E, 0x4E, consulted in
// that order), its list (type 0x2E, consulted last), or the check list that only the assignment
// commands consult (FixedKeyOf does not report those buttons).
enum class KeyTable : uint8_t { kFirst, kSecond, kThird, kList, kChecked };

struct LayoutKey {
  uint8_t layout;
  uint8_t button;
  KeyTable table;
  uint8_t argument;
};

// Layout 1 is every terminal's factory layout: buttons 1-30 are free, the top six are fixed.
// Layout 2 fixes the column 25-30 (its tables name the first three keys more exactly) and checks
// 31-36, keys that telephone lacks. Every other layout fixes nothing.
constexpr LayoutKey kLayoutKeys[] = {
    {1, 36, KeyTable::kFirst, 1},   {1, 35, KeyTable::kSecond, 1},  {1, 34, KeyTable::kThird, 1},
    {1, 31, KeyTable::kList, 1},    {1, 32, KeyTable::kList, 2},    {1, 33, KeyTable::kList, 3},

    {2, 25, KeyTable::kFirst, 16},  {2, 26, KeyTable::kSecond, 17}, {2, 27, KeyTable::kThird, 18},
    {2, 25, KeyTable::kList, 1},    {2, 26, KeyTable::kList, 2},    {2, 27, KeyTable::kList, 3},
    {2, 28, KeyTable::kList, 4},    {2, 29, KeyTable::kList, 5},    {2, 30, KeyTable::kList, 6},
    {2, 31, KeyTable::kChecked, 1}, {2, 32, KeyTable::kChecked, 1}, {2, 33, KeyTable::kChecked, 1},
    {2, 34, KeyTable::kChecked, 1}, {2, 35, KeyTable::kChecked, 1}, {2, 36, KeyTable::kChecked, 1},
};

const LayoutKey* FindLayoutKey(int layout, int button, KeyTable table) {
  for (const LayoutKey& key : kLayoutKeys) {
    if (key.layout == layout && key.button == button && key.table == table && key.argument != 0) {
      return &key;
    }
  }
  return nullptr;
}

std::optional<ButtonBytes> LayoutFixedKey(int layout, int button) {
  if (!ValidButton(button)) return std::nullopt;
  struct Kind {
    KeyTable table;
    uint8_t type;
  };
  static constexpr Kind kKinds[] = {{KeyTable::kFirst, 0x1E},
                                    {KeyTable::kSecond, 0x3E},
                                    {KeyTable::kThird, 0x4E},
                                    {KeyTable::kList, 0x2E}};
  for (const Kind& kind : kKinds) {
    if (const LayoutKey* key = FindLayoutKey(layout, button, kind.table)) {
      return ButtonBytes{kind.type, key->argument};
    }
  }
  return std::nullopt;
}

}  // namespace

void StoreButton(SystemData& data, int position, int button, int packed_code) {
  if (!ValidPosition(position) || !ValidButton(button)) return;
  ExtensionRow& row = ExtensionRowOf(data, position);
  uint8_t* bytes = row.buttons[button - 1];
  int code = UnpackCode(packed_code);
  int kind = bytes[0] & 0x0F;
  if (code == 0 && (kind == 0x0A || kind == 0x0B || kind == 0x0D)) return;
  ClearButton(data, position, button);
  ButtonBytes stored = EncodeFunctionCode(code);
  bytes[0] = stored.type;
  bytes[1] = stored.argument;
  int hundreds = code / 100;
  if (hundreds == 0 || hundreds == 7 || hundreds == 8) {
    int entry = FunctionLamp(code);
    if (entry > 0 && entry < kLampEntries) row.lamps[entry] = ButtonLampValue(button);
  }
}

void ClearButton(SystemData& data, int position, int button) {
  if (!ValidPosition(position) || !ValidButton(button)) return;
  ExtensionRow& row = ExtensionRowOf(data, position);
  uint8_t* bytes = row.buttons[button - 1];
  int function = LampFunctionOf({bytes[0], bytes[1]});
  if (function >= 0) {
    int entry = FunctionLamp(function);
    if (entry > 0 && entry < kLampEntries) row.lamps[entry] = 0;
  }
  int special = SpecialLampEntry(button);
  if (special >= 0) row.lamps[special] = 0;
  bytes[0] = kNoFunction.type;
  bytes[1] = kNoFunction.argument;
}

uint8_t ButtonLampValue(int button) {
  return static_cast<uint8_t>(button <= 24 ? 0x7F + button : 0x81 + button);
}

int PackFunctionCode(int code) { return (code / 100) << 8 | (code / 10 % 10) << 4 | code % 10; }

int ReadButton(const SystemData& data, int position, int button) {
  if (!ValidPosition(position) || !ValidButton(button)) return -1;
  const uint8_t* bytes = data.extension_table[position - 1].buttons[button - 1];
  int code = DecodeFunctionCode({bytes[0], bytes[1]});
  return code < 0 ? -1 : PackFunctionCode(code);
}

int KeyLayoutOf(const SystemData& data, int position) {
  return data.port_table[position - 1][2] & 0x3F;
}

std::optional<ButtonBytes> FixedKeyOf(const SystemData& data, int position, int button,
                                      bool add_on_layer) {
  if (!ValidPosition(position)) return std::nullopt;
  if (add_on_layer) {
    const uint8_t* row = data.port_table[position - 1];
    static constexpr int kMoves[] = {0, 32, 64, -1};
    int move = kMoves[row[17] & 0x03];
    if (move < 0) return std::nullopt;
    button += move;
    if (button < 1 || button > 228) return std::nullopt;
    button += 27;
    if (button > 96) return std::nullopt;
    position = row[16];
    if (!ValidPosition(position)) return std::nullopt;
  }
  return LayoutFixedKey(KeyLayoutOf(data, position), button);
}

bool InAssignmentCheckList(const SystemData& data, int position, int button) {
  if (!ValidPosition(position)) return false;
  return FindLayoutKey(KeyLayoutOf(data, position), button, KeyTable::kChecked) != nullptr;
}

}  // namespace z7
