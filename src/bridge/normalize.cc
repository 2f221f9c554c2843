#include "bridge/normalize.h"

#include <string_view>

#include "engine/command_table.h"
#include "engine/group_buttons.h"
#include "engine/numbering.h"

namespace z7 {
namespace {

constexpr char kBlank = ' ';  // an empty digit position: "+" in the form value

struct Condition {
  int position;
  char character;
  bool equal;  // false: the position must hold anything but `character` (and exist)
};
struct Write {
  int position;
  char character;
};

// One row of the rewrites: when every condition holds, the writes are made and the text ends at
// `end_at` ("#" written there, the rest cut).
struct Rewrite {
  std::string_view command;
  Condition conditions[5];
  int condition_count;
  Write writes[2];
  int write_count;
  int end_at;
};

constexpr Rewrite kRewrites[] = {
    {"0085", {{6, '0', true}, {7, '0', true}, {8, kBlank, true}}, 3, {}, 0, 8},
    {"161", {{6, '0', true}}, 1, {}, 0, 7},
    {"161", {{6, '0', false}, {12, kBlank, true}}, 2, {{6, '0'}}, 1, 7},
    {"165", {{6, '0', true}}, 1, {{6, '1'}, {7, '0'}}, 2, 8},
    {"166", {{6, '0', true}}, 1, {{6, '1'}, {7, '0'}}, 2, 8},
    {"185", {{6, '0', true}}, 1, {}, 0, 7},
    {"351", {{7, '0', true}, {8, '0', true}, {9, '0', true}}, 3, {}, 0, 10},
    {"9310", {{7, '0', true}, {8, '0', true}}, 2, {}, 0, 9},
    {"9316", {{8, kBlank, true}}, 1, {}, 0, 8},
    {"9337", {{5, '0', true}, {6, '0', true}, {7, '0', true}}, 3, {}, 0, 8},
    {"9311", {{5, '0', true}, {6, '0', true}}, 2, {}, 0, 7},
    {"740",
     {{5, '0', true}, {6, '0', true}, {7, '0', true}, {8, '0', true}, {9, '0', true}},
     5,
     {},
     0,
     6},
};

bool Holds(const std::string& keys, const Condition& condition) {
  if (condition.position >= static_cast<int>(keys.size())) return false;
  return (keys[condition.position] == condition.character) == condition.equal;
}

void EndAt(std::string& keys, int position) {
  if (position > static_cast<int>(keys.size())) return;
  keys.resize(position);
  keys += '#';
}

// 619: a text for third field 2 stops after its field when the text before it for the same
// entity and field (positions 4-6) had field 2 "0" and nothing after.
constexpr int k619Key = 4;
constexpr int k619KeyLength = 3;
constexpr int k619ThirdField = 7;
constexpr int k619End = 8;

void Normalize619(BridgeState& bridge, std::string& keys) {
  if (static_cast<int>(keys.size()) <= k619ThirdField) return;
  std::string key = keys.substr(k619Key, k619KeyLength);
  if (keys[k619ThirdField] == '2') {
    auto found = bridge.remembered_619.find(key);
    if (found != bridge.remembered_619.end() && found->second) EndAt(keys, k619End);
    return;
  }
  bool zero = keys.size() > 9 && keys[8] == '0' && keys[9] == kBlank;
  bridge.remembered_619[key] = zero;
}

// Digits of keys[start, start + count) as a number, or -1.
int DigitsAt(const std::string& keys, size_t start, size_t count) {
  if (start + count > keys.size()) return -1;
  int value = 0;
  for (size_t i = start; i < start + count; ++i) {
    if (keys[i] < '0' || keys[i] > '9') return -1;
    value = value * 10 + (keys[i] - '0');
  }
  return value;
}

// The range form of 0030: "*0030" first extension, then "#" button code, or last extension,
// button, code. The code has three digits when the text is long enough to hold them.
constexpr int k0030First = 5;
constexpr size_t kSingleThreeDigitLength = 14;
constexpr size_t kRangeThreeDigitLength = 16;
constexpr int kVolumeUpCode = 932;
constexpr int kFirstWideButton = 31;

void Assign0030Range(SystemData& data, const std::string& keys) {
  int first = DigitsAt(keys, k0030First, 3);
  if (first < 0 || keys.size() <= k0030First + 3) return;
  int last, button, code;
  if (keys[k0030First + 3] == '#') {
    last = first;
    button = DigitsAt(keys, k0030First + 4, 2);
    code = DigitsAt(keys, k0030First + 6, keys.size() > kSingleThreeDigitLength ? 3 : 2);
  } else {
    last = DigitsAt(keys, k0030First + 3, 3);
    button = DigitsAt(keys, k0030First + 6, 2);
    code = DigitsAt(keys, k0030First + 8, keys.size() > kRangeThreeDigitLength ? 3 : 2);
  }
  if (last < 0 || button < 1 || button > kButtons || code < 0 || !FunctionCodeAllowed(code)) {
    return;
  }
  int last_position = PositionOfExtension(last);
  if (last_position < 1) return;
  if (code == kVolumeUpCode && button >= kFirstWideButton) return;
  for (int number = first; number <= last; ++number) {
    int position = PositionOfExtension(number);
    if (position < 1) continue;
    // The terminal kind the assignment commands read (PortTable byte 17, bits 2-3): kind 1 may
    // not take the volume key, and the range stops there.
    int kind = data.port_table[position - 1][17] >> 2 & 0x03;
    if (code == kVolumeUpCode && kind == 1) return;
    StoreButton(data, position, button, PackFunctionCode(code));
    ExtensionRow& row = ExtensionRowOf(data, position);
    for (int other = 1; other <= kButtons; ++other) {
      if (other == button) continue;
      if (row.buttons[other - 1][0] == row.buttons[button - 1][0] &&
          row.buttons[other - 1][1] == row.buttons[button - 1][1]) {
        row.buttons[other - 1][0] = kNoFunction.type;
        row.buttons[other - 1][1] = kNoFunction.argument;
      }
    }
  }
}

}  // namespace

void NormalizeCommand(BridgeContext& state, std::string& keys) {
  if (keys.size() < 2 || keys[0] != '*') return;
  std::string_view command = std::string_view(keys).substr(1, NumberDigits(keys[1]));
  if (command == "0030") {
    Assign0030Range(state.data(), keys);
    return;
  }
  if (command == "619") {
    Normalize619(state.bridge(), keys);
    return;
  }
  for (const Rewrite& rewrite : kRewrites) {
    if (rewrite.command != command) continue;
    bool all = true;
    for (int i = 0; i < rewrite.condition_count; ++i)
      all = all && Holds(keys, rewrite.conditions[i]);
    if (!all) continue;
    for (int i = 0; i < rewrite.write_count; ++i) {
      keys[rewrite.writes[i].position] = rewrite.writes[i].character;
    }
    EndAt(keys, rewrite.end_at);
    return;
  }
}

}  // namespace z7
