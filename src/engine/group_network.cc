/*
 * Set and show handlers for network addresses, ports and per-position digits, driven by one
 * kSettings row per command. SettingOf picks the row from the command's first parameter, and
 * ReadTarget turns the address fields into an entry offset or a range of positions. SetNetwork
 * then checks the data field and writes into data.network at base plus offset, while ShowNetwork
 * writes the same slot back in the form that retypes it. The static_asserts tie the slot enums
 * together, and InitialiseNetworkGroups zeroes the store before writing the defaults.
 */
#include "engine/group_network.h"

#include <cstring>
#include <string_view>

#include "engine/command_table.h"
#include "engine/display.h"
#include "engine/fields.h"
#include "engine/group_handlers.h"
#include "engine/numbering.h"
#include "engine/system_data.h"
#include "platform/text.h"

namespace z7 {
namespace {

// Allowed range of each octet, in typing order.
struct OctetRule {
  // Octet i must lie in low[i]..high[i], both inclusive.
  uint8_t low[4];
  uint8_t high[4];
};
constexpr OctetRule kHostRule = {{0, 0, 0, 1}, {223, 255, 255, 254}};
constexpr OctetRule kMaskRule = {{128, 0, 0, 0}, {255, 255, 255, 254}};
// Like kHostRule except that the last octet may be 0.
constexpr OctetRule kPoolRule = {{0, 0, 0, 0}, {223, 255, 255, 254}};
constexpr OctetRule kGroupRule = {{1, 0, 0, 1}, {255, 255, 255, 254}};

// kAddressAndCount reads a three-digit pool size after the address. kDigit writes one digit into a
// per-position table.
enum class Value { kAddress, kAddressAndCount, kPort, kDigit };
// What the address fields name: nothing (one setting), an entry by a one- or two-digit number
// (index_low..index_high), a terminal position by extension, or a first and optional last one.
enum class Index { kNone, kNumber, kExtension, kExtensionRange };

// One row per command of these groups; a command's byte 10 is its row number (the comments
// give the row and the command).
struct NetworkSetting {
  Value value = Value::kAddress;
  Index index = Index::kNone;
  // The typed number minus index_low gives the entry offset; for "9452", typing 11 gives offset 0,
  // the slot kRemotePortSlot.
  int index_low = 0, index_high = 0;
  int base = 0;        // first address or port slot; for a digit, which per-terminal table (0 or 1)
  int digit_high = 0;  // a digit setting takes 0..digit_high
  const OctetRule* rule = &kHostRule;
  // -1 means no entry of the row is a mask. In row 1 it is entry 1, which is kSubnetMaskSlot.
  int mask_entry = -1;     // the entry that holds a subnet mask
  int clearable_from = 0;  // entries from here on (when non-zero) take a single "0"
};

// Row 0 is empty so that SettingOf can refuse it. Rows 4 and 8 share the remote address slots.
constexpr NetworkSetting kSettings[] = {
    {},                                                                              // 0: none
    {Value::kAddress, Index::kNumber, 0, 4, kUnitAddressSlot, 0, &kHostRule, 1, 3},  // 1: 9400
    {Value::kDigit, Index::kExtension, 0, 0, 0, 3},                                  // 2: 9401
    {Value::kAddress, Index::kNone, 0, 0, kServerAddressSlot},                       // 3: 9405
    {Value::kAddress, Index::kNumber, 1, 37, kRemoteAddressSlot},                    // 4: 9407
    {Value::kAddress, Index::kNumber, 1, 8, kPeerAddressSlot},                       // 5: 9412
    {Value::kAddress, Index::kNone, 0, 0, kServerAddressSlot + 1},                   // 6: 9414
    {Value::kDigit, Index::kExtensionRange, 0, 0, 1, 3},                             // 7: 9419
    {Value::kAddress, Index::kNumber, 1, 37, kRemoteAddressSlot},                    // 8: 9420
    {Value::kAddress, Index::kNone, 0, 0, kServerAddressSlot + 2},                   // 9: 9464
    {Value::kAddress, Index::kNone, 0, 0, kServerAddressSlot + 3},                   // 10: 9470
    {Value::kAddress, Index::kExtension, 0, 0, kTerminalAddressSlot},                // 11: 9600
    {Value::kPort, Index::kNone, 0, 0, kUnitPortSlot},                               // 12: 9402
    {Value::kPort, Index::kNone, 0, 0, kUnitPortSlot + 1},                           // 13: 9404
    {Value::kPort, Index::kNone, 0, 0, kUnitPortSlot + 2},                           // 14: 9406
    {Value::kPort, Index::kNumber, 1, 8, kPeerPortSlot},                             // 15: 9413
    {Value::kPort, Index::kNone, 0, 0, kUnitPortSlot + 3},                           // 16: 9415
    {Value::kPort, Index::kExtension, 0, 0, kTerminalPortSlot},                      // 17: 9421
    {Value::kPort, Index::kNone, 0, 0, kUnitPortSlot + 4},                           // 18: 9431
    {Value::kPort, Index::kNone, 0, 0, kUnitPortSlot + 5},                           // 19: 9460
    {Value::kPort, Index::kNone, 0, 0, kUnitPortSlot + 6},                           // 20: 9465
    {Value::kPort, Index::kNone, 0, 0, kUnitPortSlot + 7},                           // 21: 9471
    {Value::kAddressAndCount, Index::kNone, 0, 0, kPoolStartSlot, 0, &kPoolRule},    // 22: 9433
    {Value::kAddress, Index::kNumber, 1, 20, kLocalAddressSlot},                     // 23: 9435
    {Value::kAddress, Index::kNone, 0, 0, kGroupAddressSlot, 0, &kGroupRule},        // 24: 9437
    {Value::kPort, Index::kNumber, 1, 60, kChannelPortSlot},                         // 25: 9432
    {Value::kPort, Index::kNumber, 11, 37, kRemotePortSlot},                         // 26: 9452
};
constexpr int kSettingCount = sizeof kSettings / sizeof kSettings[0];

// Each list of slots ends where the next begins.
static_assert(kPeerAddressSlot == kServerAddressSlot + 4 &&
              kRemoteAddressSlot == kPeerAddressSlot + 8);
// A change to either slot enum that breaks the chain stops the build instead of letting one list
// overlap the next; for example, 17 + 37 = 54 makes remote entry 37 the last slot before the
// terminal slots.
static_assert(kTerminalAddressSlot == kRemoteAddressSlot + 37 &&
              kPoolStartSlot == kTerminalAddressSlot + kPositions);
static_assert(kLocalAddressSlot == kPoolStartSlot + 1 &&
              kGroupAddressSlot == kLocalAddressSlot + 20);
static_assert(kNetworkAddressSlots == kGroupAddressSlot + 1 &&
              kNetworkPortSlots == kRemotePortSlot + 27);
static_assert(kTerminalPortSlot == kPeerPortSlot + 8 &&
              kChannelPortSlot == kTerminalPortSlot + kPositions);
static_assert(kRemotePortSlot == kChannelPortSlot + 60);

constexpr int kPoolSizeHigh = 253;
constexpr std::string_view kNoAddressText = "000000000000";
constexpr uint32_t kPortHigh = 65535;

// Any row outside 1..kSettingCount-1 yields nullptr, and both handlers then return 1.
const NetworkSetting* SettingOf(const CommandAttributes& command) {
  int row = command.parameters[0];
  return row >= 1 && row < kSettingCount ? &kSettings[row] : nullptr;
}

int Decimal(std::string_view digits) { return static_cast<int>(DecimalValue(digits)); }

// The entries the address fields name: first..last entry offsets (equal unless a range).
struct Target {
  int first = 0, last = 0;
};

// For kNone this succeeds only when the command has no address fields, leaving the target at 0.
// For an extension, the target is a 0-based position, not an extension index.
bool ReadTarget(const NetworkSetting& setting, const TerminalRecord& terminal,
                const TypedFields& fields, const CommandAttributes& command, Target& target) {
  if (setting.index == Index::kNone) return command.AddressFields() == 0;
  std::string_view first = fields.Text(terminal, 1);
  if (fields.reached < 1 || !AllDigits(first)) return false;
  if (setting.index == Index::kNumber) {
    // The digit count must match the field's width exactly, so "3" is refused where "03" is
    // expected.
    if (static_cast<int>(first.size()) != command.MostDigits(1)) return false;
    int number = Decimal(first);
    if (number < setting.index_low || number > setting.index_high) return false;
    target.first = target.last = number - setting.index_low;
    return true;
  }
  int index = ReadExtensionIndex(first);
  if (index < 1 || index > kExtensionIndexes) return false;
  target.first = target.last = PositionOfExtensionIndex(index) - 1;
  if (setting.index == Index::kExtension) return true;
  std::string_view last = fields.Text(terminal, 2);
  if (last.empty()) return true;  // the last extension was left empty: the first alone
  int last_index = ReadExtensionIndex(last);
  // A last extension below the first is refused. An equal one gives a single-position range.
  if (last_index < index || last_index > kExtensionIndexes) return false;
  target.last = PositionOfExtensionIndex(last_index) - 1;
  return true;
}

bool IsZero(const uint8_t* address) { return std::memcmp(address, "\0\0\0\0", 4) == 0; }

// An address held by any other slot (the subnet mask holds none) cannot be given again;
// 0.0.0.0 means "no address" and is never held.
bool AddressTaken(const NetworkStore& store, const uint8_t* address, int slot) {
  if (IsZero(address)) return false;
  for (int other = 0; other < kNetworkAddressSlots; ++other) {
    // Skipping the slot being set lets the same address be typed again into it.
    if (other == slot || other == kSubnetMaskSlot) continue;
    if (std::memcmp(store.addresses[other], address, 4) == 0) return true;
  }
  return false;
}

// "192168001010" splits into 192, 168, 1, 10. Octets before a failing one are already written, so
// on failure callers drop the buffer.
bool ReadAddress(std::string_view text, const OctetRule& rule, uint8_t* address) {
  if (text.size() != 12 || !AllDigits(text)) return false;
  for (int octet = 0; octet < 4; ++octet) {
    int value = Decimal(text.substr(3 * octet, 3));
    if (value < rule.low[octet] || value > rule.high[octet]) return false;
    address[octet] = static_cast<uint8_t>(value);
  }
  return true;
}

// A base of 0 picks the "9401" table and any other base picks the "9419" table.
uint8_t* DigitTable(NetworkStore& store, const NetworkSetting& setting) {
  return setting.base == 0 ? store.terminal_address_modes : store.terminal_link_modes;
}

uint8_t SetNetwork(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command) {
  const NetworkSetting* setting = SettingOf(command);
  if (setting == nullptr || command.DataFields() == 0) return 1;
  // Splits the typed text from the field offset up to the cursor. fields.reached counts how many
  // fields were typed.
  TypedFields fields = SplitFields(terminal, command, data.field_offset, terminal.cursor);
  Target target;
  if (!ReadTarget(*setting, terminal, fields, command, target)) return 1;
  // The data field follows the address fields, e.g. field 2 after one index field.
  int data_field = command.AddressFields() + 1;
  if (fields.reached < data_field) return 1;
  std::string_view text = fields.Text(terminal, data_field);
  if (text.empty() || !AllDigits(text)) return 1;
  NetworkStore& store = data.network;

  switch (setting->value) {
    case Value::kAddress:
    case Value::kAddressAndCount: {
      int slot = setting->base + target.first;
      uint8_t address[4] = {0, 0, 0, 0};
      // True only for entry 1 of "9400", since other rows keep mask_entry at -1.
      bool mask = target.first == setting->mask_entry;
      // "No address" shows as twelve zeros, which type it back; the name servers of "9400" also
      // take a single "0".
      bool clearing = (text == "0" && setting->clearable_from != 0 &&
                       target.first >= setting->clearable_from) ||
                      (text == kNoAddressText && !mask);
      if (!clearing && !ReadAddress(text, mask ? kMaskRule : *setting->rule, address)) return 1;
      // The mask is exempt from the duplicate test, as its value is not an address of any slot.
      if (!mask && AddressTaken(store, address, slot)) return 1;
      int pool_size = -1;
      if (setting->value == Value::kAddressAndCount) {
        std::string_view count = fields.Text(terminal, data_field + 1);
        // The pool size must be exactly three digits, e.g. "050" and not "50".
        if (fields.reached < data_field + 1 || count.size() != 3 || !AllDigits(count)) return 1;
        pool_size = Decimal(count);
        if (pool_size > kPoolSizeHigh) return 1;
      }
      // Nothing is written until the count has passed too, so a bad count leaves the old address.
      std::memcpy(store.addresses[slot], address, 4);
      if (pool_size >= 0) store.pool_size = static_cast<uint8_t>(pool_size);
      return 0;
    }
    case Value::kPort: {
      // Exactly five digits are required: other lengths map to 65536 so that they fall into the
      // refusal below. "08080" gives 8080, while "8080" is refused.
      uint32_t port = text.size() == 5 ? static_cast<uint32_t>(Decimal(text)) : kPortHigh + 1;
      if (port > kPortHigh) return 1;
      store.ports[setting->base + target.first] = static_cast<uint16_t>(port);
      return 0;
    }
    case Value::kDigit: {
      // The text is already all digits, so only the upper bound needs checking here.
      if (text.size() != 1 || text[0] - '0' > setting->digit_high) return 1;
      uint8_t* table = DigitTable(store, *setting);
      // Positions 61-84 lie between the extension ranges and carry no extension.
      for (int row = target.first; row <= target.last; ++row) {
        // A position that has no extension keeps its stored digit.
        if (ExtensionIndexOfPosition(row + 1) != 0)
          table[row] = static_cast<uint8_t>(text[0] - '0');
      }
      return 0;
    }
  }
  // Reached only for a Value outside the enumerators.
  return 1;
}

void WriteAddress(TerminalRecord& terminal, const uint8_t* address) {
  for (int octet = 0; octet < 4; ++octet) WriteNumber16(terminal, address[octet], 3, 10);
}

uint8_t ShowNetwork(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command) {
  const NetworkSetting* setting = SettingOf(command);
  if (setting == nullptr) return 1;
  TypedFields fields = SplitFields(terminal, command, data.field_offset, terminal.cursor);
  Target target;
  if (!ReadTarget(*setting, terminal, fields, command, target)) return 1;
  if (target.last != target.first) return 1;  // a range has no one value to show
  NetworkStore& store = data.network;
  switch (setting->value) {
    case Value::kAddress:
      WriteAddress(terminal, store.addresses[setting->base + target.first]);
      return 0;
    case Value::kAddressAndCount:
      WriteAddress(terminal, store.addresses[setting->base + target.first]);
      PutChar(terminal, ',');
      // Shows as, for example, "000000000000,000" when nothing is set.
      WriteNumber16(terminal, store.pool_size, 3, 10);
      return 0;
    case Value::kPort:
      // Five digits with zero padding: 8080 shows as "08080", the only length SetNetwork accepts.
      WriteNumber32(terminal, store.ports[setting->base + target.first], 5, 10);
      return 0;
    case Value::kDigit:
      // Indexed by the 0-based position that ReadTarget produced.
      WriteNumber16(terminal, DigitTable(store, *setting)[target.first], 1, 10);
      return 0;
  }
  return 1;
}

void SetAddress(NetworkStore& store, int slot, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  uint8_t* address = store.addresses[slot];
  address[0] = a;
  address[1] = b;
  address[2] = c;
  address[3] = d;
}

}  // namespace

void RegisterNetworkGroups(HandlerTables& tables) {
  // Every group in both family lists shares the same two handlers, which tell commands apart by
  // their kSettings row.
  for (const auto* family : {&kGroupsNetworkAddress, &kGroupsNetworkPort}) {
    for (uint8_t group : *family) {
      tables.set[group] = SetNetwork;
      tables.show[group] = ShowNetwork;
    }
  }
}

void InitialiseNetworkGroups(SystemData& data) {
  NetworkStore& store = data.network;
  // Zeroing comes first so that every slot not written below means "no address" or port 0.
  std::memset(&store, 0, sizeof store);
  SetAddress(store, kUnitAddressSlot, 192, 168, 1, 10);
  SetAddress(store, kSubnetMaskSlot, 255, 255, 255, 0);
  SetAddress(store, kUnitAddressSlot + 2, 192, 168, 1, 1);
  for (int peer = 0; peer < 8; ++peer) {
    // Peers 1-8 get last octets 11-18.
    SetAddress(store, kPeerAddressSlot + peer, 192, 168, 1, static_cast<uint8_t>(11 + peer));
  }
  store.ports[kUnitPortSlot] = 8080;
}

}  // namespace z7
