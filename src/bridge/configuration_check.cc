/*
 * Runs each consistency rule over the engine's image and formats the resulting report for the
 * command line, the dialogs, JSON and the check page's script. A Checker reads the stores through
 * `data_` and, for outside-line settings only, through show commands on the page terminal. Each
 * Check step appends findings under a rule id, and Run then regroups them into the order of
 * kRules. The formatting functions only read a finished CheckReport: LevelName and LevelWord pick
 * the level's text, and CommandName adds the setting's name. ReportJson converts the CP932 texts
 * to UTF-8, while the script keeps them in CP932.
 */
#include "bridge/configuration_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/phone_book_entry.h"
#include "engine/command_names.h"
#include "engine/fields.h"
#include "engine/group_buttons.h"
#include "engine/group_network.h"
#include "engine/group_numbering.h"
#include "engine/group_table.h"
#include "engine/numbering.h"
#include "platform/text.h"
#include "texts.h"

namespace z7 {
namespace {

// The order of this table is the order of the report and of CheckRules. Every id passed to Add
// must appear here, because Rule falls back to the first entry, so a misspelt id would be filed as
// "book-button-empty" with that rule's level.
constexpr CheckRule kRules[] = {
    {"book-button-empty", CheckLevel::kError, "0030 speed-dial",
     "a button or layer button dials a phone-book entry that holds no telephone number"},
    {"book-button-use", CheckLevel::kError, "0030 120 speed-dial",
     "a button or layer button dials a phone-book entry whose use does not let that extension "
     "dial it"},
    {"button-extension-unnumbered", CheckLevel::kWarning, "0030 0082",
     "a one-touch or box button reaches an extension whose dial number was freed"},
    {"book-group-range", CheckLevel::kError, "speed-dial",
     "a phone-book entry's speed-dial group is outside the range of its use (uses 1-7: 01-15, "
     "use 8: 16-30)"},
    {"book-use-missing", CheckLevel::kWarning, "speed-dial",
     "a phone-book entry holds a telephone number but no use, so no extension may dial it"},
    {"book-use-empty-group", CheckLevel::kWarning, "120 speed-dial",
     "a phone-book entry is for an extension group that no extension belongs to"},
    {"book-duplicate-number", CheckLevel::kWarning, "speed-dial",
     "two phone-book entries hold the same telephone number"},
    {"book-trunk-no-line", CheckLevel::kWarning, "110 117 speed-dial",
     "a phone-book entry dials out on a trunk group that holds no outside line"},
    {"group-no-members", CheckLevel::kWarning, "9542 707 9158",
     "a class names a group number (601-616) that no extension belongs to"},
    {"number-collision", CheckLevel::kError, "0082",
     "a dial number begins another one, so the longer can never be dialled"},
    {"lan-mask", CheckLevel::kError, "9400",
     "the subnet mask is not a run of ones followed by zeros"},
    {"lan-address-host", CheckLevel::kError, "9400",
     "the main unit's LAN address is the network or broadcast address of its own network"},
    {"lan-gateway", CheckLevel::kError, "9400",
     "the default gateway lies outside the main unit's network or is its network or broadcast "
     "address"},
    {"lan-terminal-outside", CheckLevel::kWarning, "9600",
     "a terminal's address lies outside the main unit's network"},
};

constexpr int kFirstTrunkGroup = 1;  // trunk group 0 is the default route, not a group of lines
constexpr int kLastTrunkGroup = 6;
constexpr int kClasses = 15;
constexpr int kFirstGroupNumber = 601;
constexpr int kFurtherSpecialNumber = 165;
constexpr int kFirstSpecialCode = 700;
constexpr int kLastSpecialCode = 846;
// Phone-book button types start here; see the entry arithmetic in CheckBookButton.
constexpr uint8_t kFirstBookType = 0xC0;  // a button's type byte 0xC0 and up: a phone-book entry
// Subtracted from the type byte and the next byte read as one 16-bit value, giving the zero-based
// entry number.
constexpr int kBookTypeBase = 0xC000;
// Buttons that reach an extension of 101-108 by its position (the page letters F and H).
constexpr uint8_t kExtensionOneTouchType = 0x0A;
constexpr uint8_t kBoxType = 0x0D;
constexpr int kGatewayField = 2;     // "9400" field 2 of the unit's address slots
constexpr int kLastGroupUse = 99;    // a use above this is the extension number of a personal entry
constexpr int kExtensionGroups = 8;  // "120" keeps groups 0-7
constexpr int kNoExtensionGroup = 255;  // what ExtensionGroupOf gives a terminal without a class

// Linear search by id; an unknown id yields kRules[0] rather than failing.
const CheckRule& Rule(std::string_view id) {
  for (const CheckRule& rule : kRules) {
    if (rule.id == id) return rule;
  }
  return kRules[0];
}

// Zero-padded decimal of at least `width` digits, e.g. Digits(7, 2) is "07" and Digits(42, 4) is
// "0042".
std::string Digits(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

class Checker {
 public:
  // Keeps references only, so the engine and its data must outlive the Checker.
  explicit Checker(ProgramEngine& engine) : engine_(engine), data_(engine.data()) {}

  // The Check steps are independent of each other; their order only sets the order of findings
  // within a rule, since the loop below regroups by rule while keeping each rule's findings in the
  // order they were added.
  CheckReport Run() {
    CheckButtons();
    CheckBookEntries();
    CheckGroupMembers();
    CheckNumberCollisions();
    CheckNetwork();
    // Findings stand in rule order; within a rule in the order the settings were walked.
    std::vector<CheckFinding> ordered;
    for (const CheckRule& rule : kRules) {
      for (const CheckFinding& finding : report_.findings) {
        if (finding.rule == rule.id) ordered.push_back(finding);
      }
    }
    report_.findings = std::move(ordered);
    // Moves the report out, so Run is meant to be called once per Checker.
    return std::move(report_);
  }

 private:
  // The level and the stored rule id come from the table entry that Rule finds, not from the
  // caller's string.
  void Add(std::string_view rule_id, std::string command, std::string address,
           std::string message) {
    const CheckRule& rule = Rule(rule_id);
    report_.findings.push_back(
        {rule.level, std::string(rule.id), std::move(command), std::move(address), message});
  }

  // The value a show command gives on the page terminal: the text after the address fields'
  // "-", without the closing "c"; nothing when the show fails. For the settings of outside
  // lines, whose cells ReadTableSetting does not address.
  std::optional<int> Shown(const std::string& keys) {
    // A failed command yields nothing, and callers such as TrunksWithLines treat that as 0.
    std::optional<std::string> line = engine_.RunCommandString(kPageTerminal, keys);
    if (!line) return std::nullopt;
    // Trailing spaces are trimmed. An all-space line gives npos + 1, which is 0, so an empty
    // string, and no dash is then found.
    std::string shown = line->substr(0, line->find_last_not_of(' ') + 1);
    size_t dash = shown.find('-');
    // At least one character must lie between the dash and the closing 'c'; e.g. a line ending
    // "-12c" gives the digits "12" and so 12, while "-c" fails.
    if (dash == std::string::npos || shown.size() < dash + 3 || shown.back() != 'c') {
      return std::nullopt;
    }
    int value = 0;
    for (char c : std::string_view(shown).substr(dash + 1, shown.size() - dash - 2)) {
      // Any non-digit between the dash and the 'c' rejects the whole value.
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    return value;
  }

  // The first data field of a table setting at the address, as the setting's show gives it.
  std::optional<int> Setting(std::string_view command, std::initializer_list<int> address) {
    std::optional<uint32_t> value = ReadTableSetting(data_, command, address, 1);
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
  }

  // --- Phone-book buttons -------------------------------------------------------------------

  void CheckExtensionButton(const uint8_t* bytes, const std::string& command,
                            const std::string& address) {
    // Only the two extension-reaching types are checked; bytes[1] holds the target's position, not
    // its dial number.
    if (bytes[0] != kExtensionOneTouchType && bytes[0] != kBoxType) return;
    int target = bytes[1];
    int extension = ExtensionOfPosition(target);
    // A position that maps to no extension (0) is skipped, as is one whose dial number is still
    // stored.
    if (extension == 0 || ExtensionNumberOf(data_, target) != kNoNumber) return;
    Add("button-extension-unnumbered", command, address,
        FillText(texts::kCheckExtensionUnnumbered, {std::to_string(extension)}));
  }

  void CheckBookButton(int position, const uint8_t* bytes, const std::string& command,
                       const std::string& address) {
    // Every button passes through the extension check first. Its two types lie below 0xC0, so at
    // most one of the two checks can report.
    CheckExtensionButton(bytes, command, address);
    if (bytes[0] < kFirstBookType) return;
    // Example: type byte 0xC1 followed by 0x05 gives 0xC105 - 0xC000 = 0x105, entry 261.
    int entry = ((bytes[0] << 8) | bytes[1]) - kBookTypeBase;
    const std::string entry_text = Digits(entry, 4);
    int capacity = SpeedDialCapacity(data_);
    // An entry beyond the phone book's capacity is reported with the last valid entry number,
    // capacity - 1.
    if (entry >= capacity) {
      Add("book-button-empty", command, address,
          FillText(texts::kCheckEntryMissing, {entry_text, Digits(capacity - 1, 4)}));
      return;
    }
    const uint8_t* record = data_.phone_book + static_cast<size_t>(entry) * kPhoneBookEntrySize;
    SpeedDialText text = ReadSpeedDialEntry(record);
    // An entry without a number is reported with one of two texts: a wholly blank entry, or one
    // that has a name or reading but no number.
    if (text.number.empty()) {
      bool blank = text.name.empty() && text.reading.empty();
      Add("book-button-empty", command, address,
          FillText(blank ? texts::kCheckEntryEmpty : texts::kCheckEntryNoNumber, {entry_text}));
      return;
    }
    // atoi turns a non-numeric use into 0, so it is reported like a missing use.
    int use = std::atoi(text.use.c_str());
    const std::string extension = std::to_string(ExtensionOfPosition(position));
    // Use 0 means no extension may dial the entry. The shared use lets anyone dial it. A use above
    // kLastGroupUse is the one extension number allowed, and any other use is an extension group
    // to compare with the button's own.
    if (use == 0) {
      Add("book-button-use", command, address, FillText(texts::kCheckEntryNoUse, {entry_text}));
    } else if (use == kSharedUse) {
      return;
    } else if (use > kLastGroupUse) {
      if (use != ExtensionOfPosition(position)) {
        Add("book-button-use", command, address,
            FillText(texts::kCheckEntryOtherExtension,
                     {entry_text, std::to_string(use), text.use, extension}));
      }
    } else {
      // A terminal without a class gets kNoExtensionGroup, which never equals a group use, so that
      // case is always reported with its own text.
      int group = ExtensionGroupOf(data_, position);
      if (group != use) {
        Add("book-button-use", command, address,
            group == kNoExtensionGroup
                ? FillText(texts::kCheckEntryNoExtensionGroup,
                           {entry_text, std::to_string(use), extension})
                : FillText(texts::kCheckEntryOtherGroup,
                           {entry_text, std::to_string(use), extension, std::to_string(group)}));
      }
    }
  }

  // Extensions are walked by index and converted to table positions. Position - 1 indexes both
  // button tables, and addresses read "101/03" for buttons and "101/2/05" for layer buttons.
  void CheckButtons() {
    for (int index = 1; index <= kExtensionIndexes; ++index) {
      int position = PositionOfExtensionIndex(index);
      std::string extension = std::to_string(ExtensionOfPosition(position));
      const ExtensionRow& row = data_.extension_table[position - 1];
      for (int button = 1; button <= kButtons; ++button) {
        CheckBookButton(position, row.buttons[button - 1], "0030",
                        extension + "/" + Digits(button, 2));
      }
      for (int layer = 1; layer <= kLayers; ++layer) {
        for (int button = 1; button <= kLayerButtons; ++button) {
          CheckBookButton(position, data_.layer_buttons[position - 1][layer - 1][button - 1],
                          "layer",
                          extension + "/" + std::to_string(layer) + "/" + Digits(button, 2));
        }
      }
    }
  }

  // --- Phone-book entries -------------------------------------------------------------------

  // The extension groups 0-7 that some extension belongs to.
  std::array<bool, kExtensionGroups> GroupsInUse() {
    // The range test drops kNoExtensionGroup and any value outside 0-7.
    std::array<bool, kExtensionGroups> used{};
    for (int index = 1; index <= kExtensionIndexes; ++index) {
      int group = ExtensionGroupOf(data_, PositionOfExtensionIndex(index));
      if (group >= 0 && group < static_cast<int>(used.size())) used[group] = true;
    }
    return used;
  }

  // The trunk groups 1-6 that hold at least one outside line ("110" or "117" puts it there).
  std::array<bool, kLastTrunkGroup + 1> TrunksWithLines() {
    // Index 0 stays false and unused. The line loop stops as soon as a group is known to have a
    // line, and a show that fails or gives anything but 1 counts as no line.
    std::array<bool, kLastTrunkGroup + 1> with_line{};
    for (int group = kFirstTrunkGroup; group <= kLastTrunkGroup; ++group) {
      for (int line = 1; line <= kOutsideLines && !with_line[group]; ++line) {
        for (std::string_view command : {"110", "117"}) {
          std::string keys =
              "*" + std::string(command) + Digits(line, 2) + "#" + std::to_string(group) + "#";
          if (Shown(keys).value_or(0) == 1) with_line[group] = true;
        }
      }
    }
    return with_line;
  }

  void CheckBookEntries() {
    // Each duplicate pair is reported at the second entry's address, with both entry numbers and
    // the shared number in the message.
    for (const auto& [first, second] :
         ListDuplicateNumbers(data_.phone_book, SpeedDialCapacity(data_))) {
      const uint8_t* record = data_.phone_book + static_cast<size_t>(second) * kPhoneBookEntrySize;
      Add("book-duplicate-number", "speed-dial", Digits(second, 4),
          FillText(texts::kCheckDuplicateNumber, {Digits(first, 4), Digits(second, 4),
                                                  UnpackNumber(record + kEntryNumberOffset)}));
    }
    // Computed lazily: the group scan and the many trunk shows run only when some entry needs
    // them, and then once.
    std::optional<std::array<bool, kExtensionGroups>> groups;
    std::optional<std::array<bool, kLastTrunkGroup + 1>> trunks;
    int capacity = SpeedDialCapacity(data_);
    for (int entry = 0; entry < capacity; ++entry) {
      const uint8_t* record = data_.phone_book + static_cast<size_t>(entry) * kPhoneBookEntrySize;
      SpeedDialText text = ReadSpeedDialEntry(record);
      if (text.number.empty()) continue;
      const std::string address = Digits(entry, 4);
      int use = std::atoi(text.use.c_str());
      int group = std::atoi(text.group.c_str());
      // Use 0, the group range for group uses and the group range for the shared use are checked
      // as exclusive cases. Personal uses above kSharedUse get no group-range check.
      if (use == 0) {
        Add("book-use-missing", "speed-dial", address,
            FillText(texts::kCheckUseMissing, {address}));
      } else if (use < kSharedUse && (group < kFirstGroup || group > kLastGeneralGroup)) {
        Add("book-group-range", "speed-dial", address,
            FillText(texts::kCheckGeneralGroup, {address, text.use, text.group}));
      } else if (use == kSharedUse && (group <= kLastGeneralGroup || group > kLastGroup)) {
        Add("book-group-range", "speed-dial", address,
            FillText(texts::kCheckSharedGroup, {address, text.group}));
      }
      // Only group uses from 1 up to just below kSharedUse are looked up in GroupsInUse.
      if (use >= 1 && use < kSharedUse) {
        if (!groups) groups = GroupsInUse();
        if (!(*groups)[use]) {
          Add("book-use-empty-group", "speed-dial", address,
              FillText(texts::kCheckUseEmptyGroup, {address, std::to_string(use)}));
        }
      }
      // `trunk` is a single character. '0', the default route, and any non-digit fall outside 1-6
      // and are not checked.
      int trunk = text.trunk - '0';
      if (trunk >= kFirstTrunkGroup && trunk <= kLastTrunkGroup) {
        if (!trunks) trunks = TrunksWithLines();
        if (!(*trunks)[trunk]) {
          Add("book-trunk-no-line", "speed-dial", address,
              FillText(texts::kCheckTrunkNoLine, {address, std::to_string(trunk)}));
        }
      }
    }
  }

  // --- Group numbers ------------------------------------------------------------------------

  void CheckGroupMembers() {
    // Index = group number - 601. An extension counts as a member when its "707" or "9158" setting
    // names a group in 601 up to 600 + kNumberGroups; other values and failed reads are ignored.
    std::array<bool, kNumberGroups> joined{};
    for (int index = 1; index <= kExtensionIndexes; ++index) {
      int extension = ExtensionOfPosition(PositionOfExtensionIndex(index));
      for (std::string_view command : {"707", "9158"}) {
        std::optional<int> group = Setting(command, {extension});
        if (group && *group >= kFirstGroupNumber && *group < kFirstGroupNumber + kNumberGroups) {
          joined[*group - kFirstGroupNumber] = true;
        }
      }
    }
    // Classes 1-15 are read from "9542". A class whose value is missing or outside the group range
    // is skipped, and one naming an unjoined group is reported at its two-digit class address.
    for (int group_class = 1; group_class <= kClasses; ++group_class) {
      std::optional<int> group = Setting("9542", {group_class});
      if (!group || *group < kFirstGroupNumber || *group >= kFirstGroupNumber + kNumberGroups) {
        continue;
      }
      if (!joined[*group - kFirstGroupNumber]) {
        Add("group-no-members", "9542", Digits(group_class, 2),
            FillText(texts::kCheckGroupNoMembers,
                     {Digits(group_class, 2), std::to_string(*group)}));
      }
    }
  }

  // --- Dial numbers -------------------------------------------------------------------------

  void CheckNumberCollisions() {
    struct Numbered {
      std::string address;  // as "0082" addresses it, or the dial list's name and entry
      std::string label;    // what the installer calls it: "内線 101", "特番 700", ...
      std::string number;
    };
    std::vector<Numbered> numbered;
    // Only codes with a stored number take part. The address is the code in three digits, e.g. 700
    // gives "700", and the label text is filled with it.
    auto add_entity = [&](int code, std::string_view label) {
      std::string number = StoredNumberText(data_, code);
      if (!number.empty()) {
        std::string address = Digits(code, 3);
        numbered.push_back({address, FillText(label, {address}), number});
      }
    };
    for (int index = 1; index <= kExtensionIndexes; ++index) {
      add_entity(ExtensionOfPosition(PositionOfExtensionIndex(index)), texts::kCheckExtensionLabel);
    }
    for (int group = 0; group < kNumberGroups; ++group) {
      add_entity(kFirstGroupNumber + group, texts::kCheckGroupLabel);
    }
    for (int code = kFirstSpecialCode; code <= kLastSpecialCode; ++code) {
      add_entity(code, texts::kCheckSpecialLabel);
    }
    // 165 is checked with the same label as the 700-846 special codes.
    add_entity(kFurtherSpecialNumber, texts::kCheckSpecialLabel);
    const NumberingStore& store = data_.numbering;
    // Dial-list entries are numbered from 1 in their address and label, e.g. "dial list 2 5", and
    // empty entries are skipped.
    auto add_list = [&](const uint8_t(*list)[kNumberBytes], int entries, int list_number) {
      for (int entry = 0; entry < entries; ++entry) {
        std::string number = UnpackDigitsTrimmed(list[entry], kNumberBytes);
        if (!number.empty()) {
          std::string list_text = std::to_string(list_number),
                      entry_text = std::to_string(entry + 1);
          numbered.push_back({"dial list " + list_text + " " + entry_text,
                              FillText(texts::kCheckDialListLabel, {list_text, entry_text}),
                              number});
        }
      }
    };
    add_list(store.first_dial_list, kFirstDialListEntries, 1);
    add_list(store.second_dial_list, kSecondDialListEntries, 2);
    // Every pair is compared once, in the order collected. Equal numbers and numbers where one
    // begins the other both count: "12" against "123" compares "12" with "12" and is reported with
    // the prefix text.
    for (size_t a = 0; a < numbered.size(); ++a) {
      for (size_t b = a + 1; b < numbered.size(); ++b) {
        const std::string& first = numbered[a].number;
        const std::string& second = numbered[b].number;
        size_t shorter = std::min(first.size(), second.size());
        if (first.compare(0, shorter, second, 0, shorter) != 0) continue;
        // Reported at the address of the entity collected first, naming both.
        Add("number-collision", "0082", numbered[a].address,
            FillText(first == second ? texts::kCheckNumberSame : texts::kCheckNumberPrefix,
                     {numbered[a].label, first, numbered[b].label, second}));
      }
    }
  }

  // --- LAN addresses ------------------------------------------------------------------------

  static uint32_t Address(const uint8_t* octets) {
    return static_cast<uint32_t>(octets[0]) << 24 | static_cast<uint32_t>(octets[1]) << 16 |
           static_cast<uint32_t>(octets[2]) << 8 | octets[3];
  }

  static std::string AddressText(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
  }

  void CheckNetwork() {
    const NetworkStore& network = data_.network;
    uint32_t address = Address(network.addresses[kUnitAddressSlot]);
    uint32_t mask = Address(network.addresses[kSubnetMaskSlot]);
    uint32_t gateway = Address(network.addresses[kUnitAddressSlot + kGatewayField]);
    // Without a unit address none of the LAN checks run, the terminal checks included.
    if (address == 0) return;  // no LAN address: nothing to hold together
    // A contiguous mask is ones then zeros: its complement plus one is a power of two.
    uint32_t hosts = ~mask;
    if (mask == 0 || (hosts & (hosts + 1)) != 0) {
      Add("lan-mask", "9400", "1", FillText(texts::kCheckMask, {AddressText(mask)}));
      // With a bad mask the network and edge tests below are meaningless, so the check stops after
      // this single finding.
      return;
    }
    const uint32_t net = address & mask;
    // An edge address has a host part of all zeros (the network) or all ones (the broadcast).
    auto is_edge = [&](uint32_t host) { return (host & hosts) == 0 || (host & hosts) == hosts; };
    // Which edge an edge address is: the network's own address or its broadcast address.
    auto edge_kind = [&](uint32_t host) {
      return (host & hosts) == 0 ? texts::kCheckNetworkAddress : texts::kCheckBroadcastAddress;
    };
    std::string network_text = AddressText(net) + "/" + AddressText(mask);
    // The three addresses are reported at their "9400" fields: "0" for the unit address, "1" for
    // the mask and "2" for the gateway.
    if (is_edge(address)) {
      Add("lan-address-host", "9400", "0",
          FillText(texts::kCheckUnitAddressEdge,
                   {AddressText(address), network_text, edge_kind(address)}));
    }
    // A gateway of 0 is not set and is skipped. Lying outside the network is tested first, so each
    // gateway gets at most one finding.
    if (gateway != 0) {
      if ((gateway & mask) != net) {
        Add("lan-gateway", "9400", "2",
            FillText(texts::kCheckGatewayOutside,
                     {AddressText(gateway), AddressText(address), network_text}));
      } else if (is_edge(gateway)) {
        Add("lan-gateway", "9400", "2",
            FillText(texts::kCheckGatewayEdge,
                     {AddressText(gateway), network_text, edge_kind(gateway)}));
      }
    }
    // Terminal slots follow the table positions. An empty slot is skipped, and each terminal gets
    // at most one finding, with the outside-network text taking precedence over the edge text.
    for (int index = 1; index <= kExtensionIndexes; ++index) {
      int position = PositionOfExtensionIndex(index);
      uint32_t terminal = Address(network.addresses[kTerminalAddressSlot + position - 1]);
      if (terminal == 0) continue;
      if ((terminal & mask) != net || is_edge(terminal)) {
        std::string extension = std::to_string(ExtensionOfPosition(position));
        Add("lan-terminal-outside", "9600", extension,
            (terminal & mask) != net
                ? FillText(texts::kCheckTerminalOutside,
                           {extension, AddressText(terminal), network_text})
                : FillText(texts::kCheckTerminalEdge,
                           {extension, AddressText(terminal), network_text, edge_kind(terminal)}));
      }
    }
  }

  ProgramEngine& engine_;
  const SystemData& data_;
  CheckReport report_;
};

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

// A double-quoted JavaScript string in the check's script, escaped as every script string of the
// tool is (AppendScriptString).
void AppendQuotedScriptString(std::string& out, std::string_view text) {
  // The escaping inside the quotes is left to AppendScriptString.
  out += '"';
  AppendScriptString(out, text);
  out += '"';
}

}  // namespace

// The span views the same table that sets the report's order.
std::span<const CheckRule> CheckRules() { return kRules; }

int CheckReport::errors() const {
  int count = 0;
  for (const CheckFinding& finding : findings) count += finding.level == CheckLevel::kError;
  return count;
}

// Warnings are whatever is not an error, which holds because CheckLevel has just the two values.
int CheckReport::warnings() const { return static_cast<int>(findings.size()) - errors(); }

// A fresh Checker per call, so each report starts empty.
CheckReport CheckConfiguration(ProgramEngine& engine) { return Checker(engine).Run(); }

std::string_view LevelName(CheckLevel level) {
  return level == CheckLevel::kError ? "error" : "warning";
}

std::string_view LevelWord(CheckLevel level) {
  return level == CheckLevel::kError ? texts::kCheckError : texts::kCheckWarning;
}

namespace {

// "LEVEL COMMAND ADDRESS (NAME): MESSAGE", the part of a finding's line both forms share.
std::string NamedFinding(std::string_view level, const CheckFinding& finding) {
  // A command without a name gets no parentheses at all, not empty ones.
  std::string_view name = CommandName(finding.command);
  std::string named = name.empty() ? "" : " (" + std::string(name) + ")";
  return std::string(level) + " " + finding.command + " " + finding.address + named + ": " +
         finding.message;
}

}  // namespace

// E.g. "error 0030 101/03 (NAME): MESSAGE [book-button-empty]".
std::string FindingLine(const CheckFinding& finding) {
  return NamedFinding(LevelName(finding.level), finding) + " [" + finding.rule + "]";
}

std::string DialogFindingLine(const CheckFinding& finding) {
  return NamedFinding(LevelWord(finding.level), finding);
}

std::string SummaryLine(const CheckReport& report) {
  int errors = report.errors(), warnings = report.warnings();
  // The singular is used only for exactly 1: "0 errors, 1 warning".
  return std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
         std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
}

std::string DialogSummaryLine(const CheckReport& report) {
  return FillText(texts::kCheckSummary,
                  {std::to_string(report.errors()), std::to_string(report.warnings())});
}

// No findings give "[]" followed by a newline. Otherwise each object sits on its own
// two-space-indented line, with the comma ending the line before it. The name and message are
// converted from CP932, and the other fields are passed through as they are.
std::string ReportJson(const CheckReport& report) {
  std::string out = "[";
  for (size_t i = 0; i < report.findings.size(); ++i) {
    const CheckFinding& finding = report.findings[i];
    out += i == 0 ? "\n" : ",\n";
    out += "  {\"level\": ";
    AppendJsonString(out, LevelName(finding.level));
    out += ", \"rule\": ";
    AppendJsonString(out, finding.rule);
    out += ", \"command\": ";
    AppendJsonString(out, finding.command);
    out += ", \"address\": ";
    AppendJsonString(out, finding.address);
    out += ", \"name\": ";  // the setting's name, in UTF-8 as all of JSON
    AppendJsonString(out, Cp932ToUtf8(CommandName(finding.command)));
    out += ", \"message\": ";
    AppendJsonString(out, Cp932ToUtf8(finding.message));
    out += "}";
  }
  out += report.findings.empty() ? "]\n" : "\n]\n";
  return out;
}

// Lines end in CRLF and the texts stay in CP932. Each finding becomes an array of seven strings in
// a fixed order that the check page reads by position.
std::string CheckReportScript(const CheckReport& report) {
  std::string out = "var z7Findings = [";
  for (size_t i = 0; i < report.findings.size(); ++i) {
    const CheckFinding& finding = report.findings[i];
    out += i == 0 ? "\r\n[" : ",\r\n[";
    for (std::string_view value :
         {LevelName(finding.level), std::string_view(finding.rule),
          std::string_view(finding.command), std::string_view(finding.address),
          std::string_view(finding.message), CommandName(finding.command),
          LevelWord(finding.level)}) {
      // Right after the opening bracket no comma is written; after any value the last character is
      // a closing quote, so a comma follows.
      if (out.back() != '[') out += ',';
      AppendQuotedScriptString(out, value);
    }
    out += ']';
  }
  out += "];\r\nvar z7CheckSummary = ";
  AppendQuotedScriptString(out, DialogSummaryLine(report));
  out += ";\r\n";
  return out;
}

}  // namespace z7
