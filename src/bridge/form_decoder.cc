#include "bridge/form_decoder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

#include "bridge/button_fields.h"
#include "bridge/form_fields.h"
#include "bridge/form_values.h"
#include "bridge/normalize.h"
#include "bridge/refusals.h"
#include "datafiles/kept_settings.h"
#include "datafiles/phone_book_entry.h"
#include "engine/command_table.h"
#include "engine/numbering.h"
#include "platform/text.h"

namespace z7 {
namespace {

constexpr size_t kCommandTextLimit = kCommandTextCharacters;
constexpr int kSubmitTerminal = 1;
constexpr uint32_t kStickyBit = 0x80000000u;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int Number(std::string_view digits) { return static_cast<int>(DecimalValue(digits)); }

// ---- kind h: one field, or one entry of several fields ----------------------------------------

// An "h" name taken apart: the key text it stands for and, for an entry field, its prefix (up to
// and including the "n") and field number.
struct CommandName {
  std::string keys;  // "*" + command number + address segments ("s" segments twice)
  std::string_view command;
  std::string_view prefix;  // empty for a single field
  int field = 0;
  std::vector<std::string> address;  // the address values as keyed ("s" segments twice)
};

std::optional<CommandName> ParseCommandName(std::string_view name) {
  if (name.size() < 4 || name[0] != 'h' || !IsDigit(name[1])) return std::nullopt;
  size_t digits = static_cast<size_t>(NumberDigits(name[1]));
  if (digits == kShortNumberDigits && (name[1] < '1' || name[1] > '8')) return std::nullopt;
  if (name.size() < 1 + digits || !NonEmptyDigits(name.substr(1, digits))) return std::nullopt;
  CommandName parsed;
  parsed.command = name.substr(1, digits);
  parsed.keys = "*";
  parsed.keys += parsed.command;
  size_t at = 1 + digits;
  while (at < name.size()) {
    if (name[at] == 'n') {
      // "n" + one field digit ends the name.
      if (at + 2 != name.size() || name[at + 1] < '1' || name[at + 1] > '8') return std::nullopt;
      parsed.prefix = name.substr(0, at + 1);
      parsed.field = name[at + 1] - '0';
      return parsed;
    }
    if (name[at] != '_') return std::nullopt;
    size_t end = at + 1;
    while (end < name.size() && IsDigit(name[end])) ++end;
    if (end == at + 1) return std::nullopt;
    std::string_view segment = name.substr(at + 1, end - at - 1);
    parsed.keys += segment;
    parsed.address.emplace_back(segment);
    if (end < name.size() && name[end] == 's') {
      parsed.keys += segment;
      parsed.address.emplace_back(segment);
      ++end;
    }
    at = end;
  }
  return parsed;
}

const CommandAttributes& AttributesOf(std::string_view command) {
  return kCommandAttributeTable[LookupCommandNumber(command)];
}

std::optional<std::string> RunSubmitted(BridgeContext& state, std::string keys) {
  keys += '#';
  NormalizeCommand(state, keys);
  return state.engine().RunCommandString(kSubmitTerminal, keys);
}

// An engine line that answers a store with another code than done ("--c").
bool RefusedWithCode(const std::optional<std::string>& line) {
  return line && line->find("--") != std::string::npos;
}

std::string JoinAddress(const std::vector<std::string>& address) {
  std::string out;
  for (const std::string& part : address) {
    if (!out.empty()) out += '-';
    out += part;
  }
  return out;
}

void Refuse(BridgeContext& state, const CommandName& name, std::string field_name, int item,
            std::string value, std::string reason) {
  state.bridge().refusals.list.push_back({std::move(field_name), std::string(name.command),
                                          JoinAddress(name.address), item, std::move(value),
                                          std::move(reason)});
}

// The first variable data field (1-based among the data fields): fewer digits accepted than the
// field holds, and not the last data field. 0 when there is none.
int FirstVariableField(const CommandAttributes& layout) {
  int address = layout.AddressFields();
  for (int k = 1; k < layout.DataFields(); ++k) {
    if (layout.FewestDigits(address + k) < layout.MostDigits(address + k)) return k;
  }
  return 0;
}

size_t DecodeSingleCommandField(BridgeContext& state, std::string_view body, const Field& field,
                                const CommandName& name) {
  if (field.value.empty()) return field.next;
  // Two fields of the same name in a row: the later one decides.
  std::optional<Field> following = FieldAt(body, field.next);
  if (following && following->name == field.name) return field.next;
  const CommandAttributes& layout = AttributesOf(name.command);
  std::string keys = name.keys;
  if (layout.DataFields() == 1) {
    int data_field = layout.AddressFields() + 1;
    std::string value = DecodeFormValue(field.value, StopSet::kCommandData);
    // A value longer than its field would run into the next key position: refused.
    if (value.size() > kCommandDataLimit ||
        static_cast<int>(value.size()) > layout.MostDigits(data_field)) {
      Refuse(state, name, std::string(field.name), 0, value,
             TooLongReason(layout.MostDigits(data_field)));
      return field.next;
    }
    if (static_cast<int>(value.size()) >= layout.FewestDigits(data_field)) {
      keys += value;
    } else {
      // Keyed without its value, the command only shows the setting: the value is not stored.
      Refuse(state, name, std::string(field.name), 0, value,
             TooShortReason(layout.FewestDigits(data_field)));
      RunSubmitted(state, keys);
      return field.next;
    }
    std::optional<std::string> line = RunSubmitted(state, keys);
    if (!line || RefusedWithCode(line)) {
      int at = 0;
      Refuse(state, name, std::string(field.name), 0, value,
             EngineRefusalReason(name.command, name.address, {value}, line, &at));
    }
    return field.next;
  }
  RunSubmitted(state, keys);
  return field.next;
}

constexpr int kMostEntryFields = 8;
constexpr size_t kEntryCommonLength = 5;  // "h" + command number (and "_" for three digits)

void RunCommandEntry(BridgeContext& state, const FieldIndex& fields, const Field& field,
                     const CommandName& name) {
  const CommandAttributes& layout = AttributesOf(name.command);
  int wanted = layout.DataFields();
  if (wanted < 1) return;
  std::array<std::optional<std::string_view>, kMostEntryFields + 1> filed;
  if (fields.GatherEntry(field, name.prefix, name.field, wanted, filed) != wanted) return;
  int address = layout.AddressFields();
  int variable = FirstVariableField(layout);
  std::string keys = name.keys;
  std::vector<std::string> values;
  bool typed = false;
  for (int k = 1; k <= wanted; ++k) {
    values.push_back(DecodeFormValue(*filed[k], StopSet::kCommandData));
    typed = typed || !values.back().empty();
  }
  auto refuse = [&](int k, std::string reason) {
    // An entry left empty (an entity without a setting) names nothing; a value out of its
    // range is named before a neighbour's missing digits.
    if (!typed) return;
    int at = 0;
    std::string fault = FieldFault(name.command, name.address, values, &at);
    if (!fault.empty()) {
      k = at == 0 ? k : at;
      reason = std::move(fault);
    }
    // The field that started the entry (or the one the engine's answer points at) may lie past
    // the command's own fields, in a form no page of ours posts: the first of them is named.
    if (k < 1 || k > static_cast<int>(values.size())) k = 1;
    Refuse(state, name, std::string(name.prefix) + static_cast<char>('0' + k), k, values[k - 1],
           std::move(reason));
  };
  for (int k = 1; k <= wanted; ++k) {
    const std::string& value = values[k - 1];
    int length = static_cast<int>(value.size());
    int fewest = layout.FewestDigits(address + k);
    int most = layout.MostDigits(address + k);
    if (value.size() > kCommandDataLimit || length > most) return refuse(k, TooLongReason(most));
    if (k == variable && length <= fewest) {
      keys += value;
      break;
    }
    if (length < fewest) return refuse(k, TooShortReason(fewest));
    keys += value;
    bool ends_here = k == 1 && variable == 2 && layout.FewestDigits(address + 2) == 0 &&
                     NonEmptyDigits(value) && Number(value) == 0;
    // A value shorter than its field with more values after it cannot be keyed: the next
    // value's digits would run into its field. Refused, so the old values stay.
    if (length < most && k < wanted && !ends_here) return refuse(k, TooShortReason(most));
    if (ends_here) break;
  }
  std::optional<std::string> line = RunSubmitted(state, keys);
  if (line && !RefusedWithCode(line)) return;
  int at = 0;
  std::string reason = EngineRefusalReason(name.command, name.address, values, line, &at);
  refuse(at == 0 ? name.field : at, std::move(reason));
}

size_t DecodeCommandEntry(BridgeContext& state, std::string_view body, const FieldIndex& fields,
                          const Field& field, const CommandName& name) {
  RunCommandEntry(state, fields, field, name);
  // The entry's other fields are stepped over; a field of the same command ending in the first
  // field's digit starts the next entry.
  std::string_view common = field.name.substr(0, kEntryCommonLength);
  char first_digit = field.name.back();
  size_t at = field.next;
  FieldWalker walker(body);
  while (std::optional<Field> next = walker.At(at)) {
    if (next->name.substr(0, kEntryCommonLength) != common) return at;
    if (!next->name.empty() && next->name.back() == first_digit) return at;
    at = next->next;
  }
  return body.size();
}

size_t DecodeCommandField(BridgeContext& state, std::string_view body, const FieldIndex& fields,
                          const Field& field) {
  std::optional<CommandName> name = ParseCommandName(field.name);
  // The pages never post a setting that no file carries (its controls are disabled).
  if (!name || !IsFieldKept(field.name)) return SkipName(body, field);
  if (name->prefix.empty()) return DecodeSingleCommandField(state, body, field, *name);
  return DecodeCommandEntry(state, body, fields, field, *name);
}

// ---- kind c: the command page ------------------------------------------------------------------

void RecordCommand(uint32_t& mask, bool failed) {
  // Past 32 commands the oldest bit stays set once a failure reached it.
  mask = (mask << 1) | (mask & kStickyBit);
  if (failed) mask |= 1;
}

bool ShowsStored(const std::optional<std::string>& line) {
  if (!line) return false;
  size_t blank = line->find(' ');
  size_t stored = line->find('P');
  return stored != std::string::npos && (blank == std::string::npos || stored < blank);
}

// The typed text as the browser sent it, percent-decoded whole (line ends included), for the
// page to show again.
std::string DecodeTypedText(std::string_view raw) {
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '%' && i + 2 < raw.size() && HexDigitValue(raw[i + 1]) >= 0 &&
        HexDigitValue(raw[i + 2]) >= 0) {
      text += static_cast<char>(HexDigitValue(raw[i + 1]) * 16 + HexDigitValue(raw[i + 2]));
      i += 2;
    } else {
      text += raw[i] == '+' ? ' ' : raw[i];
    }
  }
  return text;
}

// Returns the position of the next field, or the end of the body when decoding ends.
size_t DecodeCommandPage(BridgeContext& state, std::string_view body, const Field& field,
                         uint32_t& mask) {
  std::string_view text = field.value;
  std::vector<Refusal>& refusals = state.bridge().refusals.list;
  state.bridge().refusals.command_text = DecodeTypedText(text);
  std::string keys = "*";
  const CommandAttributes* layout = nullptr;
  int field_number = 0;  // current field, 1-based; 0 before the command number's "*"
  size_t field_start = 0;
  size_t command_start = 0;  // in text
  std::string number;
  std::vector<std::string> parts;  // the fields typed so far, address fields first
  auto refuse = [&](size_t end, std::string reason) {
    std::string typed = DecodeTypedText(text.substr(command_start, end - command_start));
    size_t first = typed.find_first_not_of(" \r\n\t");
    typed = first == std::string::npos ? std::string() : typed.substr(first);
    refusals.push_back({"cmd", number, {}, 0, std::move(typed), std::move(reason)});
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool failed = false;
    bool finished = false;
    std::string reason;
    if (keys.size() == 1 && field_number == 0) {
      // Before a command: the line breaks and blanks of the text box (posted as "%0D%0A", "+"
      // or "%20") only set commands apart; one command a line is how an installer types them.
      size_t blank = c == '+' ? 1 : 0;
      if (c == '%' && i + 2 < text.size() && text[i + 1] == '0') {
        char low = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 2])));
        blank = low == 'D' || low == 'A' || low == '9' ? 3 : 0;
      } else if (c == '%' && text.substr(i, 3) == "%20") {
        blank = 3;
      }
      if (blank > 0) {
        i += blank - 1;
        command_start = i + 1;
        continue;
      }
    }
    if (c == '*') {
      number = keys.substr(1);
      layout = &AttributesOf(number);
      field_number = 1;
      field_start = keys.size();
      failed = layout->Fields() == 0;
      if (failed) reason = CommandTextReason(CommandTextFault::kUnknownCommand);
    } else if (c == '-' || c == '_' || c == '.') {
      if (layout == nullptr || field_number < 1 || field_number > layout->Fields()) {
        failed = true;
        reason = CommandTextReason(layout == nullptr ? CommandTextFault::kUnknownCommand
                                                     : CommandTextFault::kTooManyFields);
      } else {
        int digits = static_cast<int>(keys.size() - field_start);
        bool last_address = field_number == layout->AddressFields();
        parts.push_back(keys.substr(field_start));
        if (last_address && c != '-') {
          failed = true;
          reason = CommandTextReason(CommandTextFault::kAddressSeparator);
        } else if (digits < layout->FewestDigits(field_number)) {
          failed = true;
          reason = TooShortReason(layout->FewestDigits(field_number));
        } else if (digits > layout->MostDigits(field_number)) {
          failed = true;
          reason = TooLongReason(layout->MostDigits(field_number));
        }
        if (!failed && digits < layout->MostDigits(field_number)) keys += '#';
        ++field_number;
        field_start = keys.size();
      }
      finished = !failed && c == '.';
    } else {
      keys += c;
    }
    if (!failed && keys.size() - 1 > kCommandTextLimit) {
      failed = true;
      reason = CommandTextReason(CommandTextFault::kTooLong);
    }
    if (finished) {
      // One "#" ends the command; a short last field already has it.
      if (keys.back() != '#') keys += '#';
      NormalizeCommand(state, keys);
      std::optional<std::string> line = state.engine().RunCommandString(kSubmitTerminal, keys);
      bool stored = ShowsStored(line);
      RecordCommand(mask, !stored);
      if (!stored) {
        size_t address = std::min<size_t>(parts.size(), layout->AddressFields());
        std::vector<std::string> address_parts(parts.begin(), parts.begin() + address);
        std::vector<std::string> data_parts(parts.begin() + address, parts.end());
        int at = 0;
        refuse(i + 1, EngineRefusalReason(number, address_parts, data_parts, line, &at));
      }
    } else if (failed) {
      RecordCommand(mask, true);
      // The rest of the command is skipped, up to and including its ".".
      size_t dot = c == '.' ? i : text.find('.', i + 1);
      refuse(dot == std::string_view::npos ? text.size() : dot + 1, std::move(reason));
      if (dot == std::string_view::npos) return body.size();
      i = dot;
    } else {
      continue;
    }
    keys = "*";
    layout = nullptr;
    field_number = 0;
    number.clear();
    parts.clear();
    command_start = i + 1;
  }
  // Text after the last "." is no command: it runs nothing, and is named so.
  if (DecodeTypedText(text.substr(command_start)).find_first_not_of(" \r\n\t") !=
      std::string::npos) {
    if (number.empty()) number = keys.substr(1);
    refuse(text.size(), CommandTextReason(CommandTextFault::kUnfinished));
  }
  return field.next;
}

// ---- kinds m, s and t: phone-book and extension phone-book entries -----------------------------

constexpr int kSpeedDialFields = 6;
constexpr int kExtensionFields = 3;
constexpr size_t kExtensionTextBytes = 10;   // name and reading in the extension directory
constexpr size_t kExtensionNumberBytes = 4;  // the dial number text at the start of an entry
constexpr size_t kMostUseDigits = kEntryUseDigits;
constexpr int kMostTrunkValue = 255;

void PutField(EntryRecord& record, size_t offset, std::string_view text) {
  std::memcpy(record.data() + offset, text.data(), text.size());
}

// "m070_0001n1": four-digit entry number at 5-8, "n", field 1-6.
bool IsSpeedDialName(std::string_view name) {
  return name.size() == 11 && IsDigit(name[1]) && IsDigit(name[2]) && name[3] == '0' &&
         name[4] == '_' && NonEmptyDigits(name.substr(5, 4)) && name[9] == 'n' && name[10] >= '1' &&
         name[10] <= '0' + kSpeedDialFields;
}

// "m072_101n2": extension number at 5-7, "n", field 1-3 (character 3 "1" or "2").
bool IsExtensionEntryName(std::string_view name) {
  return name.size() == 10 && IsDigit(name[1]) && IsDigit(name[2]) &&
         (name[3] == '1' || name[3] == '2') && name[4] == '_' &&
         NonEmptyDigits(name.substr(5, 3)) && name[8] == 'n' && name[9] >= '1' &&
         name[9] <= '0' + kExtensionFields;
}

// "t101n2": extension number at 1-3, "n", field 1-3.
bool IsExtensionNameField(std::string_view name) {
  return name.size() == 6 && NonEmptyDigits(name.substr(1, 3)) && name[4] == 'n' &&
         name[5] >= '1' && name[5] <= '0' + kExtensionFields;
}

void StoreSpeedDial(BridgeContext& state, const FieldIndex& fields, const Field& field) {
  std::array<std::optional<std::string_view>, kSpeedDialFields + 1> filed;
  std::string_view prefix = field.name.substr(0, field.name.size() - 1);
  if (fields.GatherEntry(field, prefix, field.name.back() - '0', kSpeedDialFields, filed) !=
      kSpeedDialFields) {
    return;
  }
  std::string number = DecodeFormValue(*filed[1], StopSet::kGeneral);
  std::string name = DecodeFormValue(*filed[2], StopSet::kName);
  std::string reading = DecodeFormValue(*filed[3], StopSet::kGeneral);
  std::string use = DecodeFormValue(*filed[4], StopSet::kGeneral);
  std::string group = DecodeFormValue(*filed[5], StopSet::kGeneral);
  std::string trunk = DecodeFormValue(*filed[6], StopSet::kGeneral);
  // A value that does not fit its field is refused with the whole entry: cutting it would store
  // a different number, use or trunk group.
  if (number.size() > kNumberCharacters || use.size() > kMostUseDigits ||
      group.size() > kEntryGroupCharacters) {
    return;
  }
  size_t trunk_digits = 0;
  while (trunk_digits < trunk.size() && IsDigit(trunk[trunk_digits])) ++trunk_digits;
  if (trunk_digits > 3 ||
      (trunk_digits > 0 && Number(trunk.substr(0, trunk_digits)) > kMostTrunkValue)) {
    return;
  }
  EntryRecord record{};
  PutField(record, kEntryNumberOffset, number);
  PutField(record, kEntryNameOffset, TrimToField(name, kEntryTextLimit));
  PutField(record, kEntryReadingOffset, TrimToField(reading, kEntryTextLimit));
  PutField(record, kEntryUseOffset, use);
  PutField(record, kEntryGroupOffset, group);
  record[kEntryTrunkOffset] =
      static_cast<uint8_t>(trunk_digits > 0 ? Number(trunk.substr(0, trunk_digits)) : 0);
  int index = Number(field.name.substr(5, 4));
  if (state.bridge().duplicate_check_enabled) {
    StoreSpeedDialEntryChecked(state.data(), state.phone_book(), index, record);
  } else {
    StoreSpeedDialEntry(state.data(), state.phone_book(), index, record);
  }
}

// Stores the name (and reading) of an extension directory entry; the dial number, and for a name
// field alone the reading, stay as stored.
void StoreExtensionEntry(BridgeContext& state, const FieldIndex& fields, const Field& field,
                         size_t number_at, bool with_reading) {
  std::array<std::optional<std::string_view>, kExtensionFields + 1> filed;
  std::string_view prefix = field.name.substr(0, field.name.size() - 1);
  if (fields.GatherEntry(field, prefix, field.name.back() - '0', kExtensionFields, filed) !=
      kExtensionFields) {
    return;
  }
  int number = Number(field.name.substr(number_at, 3));
  EntryRecord stored{};
  if (!GetExtensionEntry(state.engine(), 0, number, stored)) return;
  int row = DirectoryRowOf(number);
  const uint8_t* entry =
      state.data().phone_book + (DirectoryStart(state.data()) + row) * kPhoneBookEntrySize;
  EntryRecord record{};
  // The stored number text ends in a blank that the store adds again: handed over without it,
  // so that storing an entry unchanged leaves it unchanged.
  std::string_view dial = FieldText(entry + kEntryNumberOffset, kExtensionNumberBytes);
  dial = dial.substr(0, dial.find_last_not_of(' ') + 1);
  PutField(record, kEntryNumberOffset, dial);
  std::string name = DecodeFormValue(*filed[2], StopSet::kName);
  PutField(record, kEntryNameOffset, TrimToField(name, kExtensionTextBytes));
  std::string reading =
      with_reading ? DecodeFormValue(*filed[3], StopSet::kName)
                   : std::string(FieldText(entry + kEntryReadingOffset, kExtensionTextBytes));
  PutField(record, kEntryReadingOffset, TrimToField(reading, kExtensionTextBytes));
  SetExtensionEntry(state.data(), 0, number, record);
}

size_t DecodeEntryField(BridgeContext& state, std::string_view body, const FieldIndex& fields,
                        const Field& field) {
  std::string_view name = field.name;
  if (name[0] == 't') {
    if (IsExtensionNameField(name)) StoreExtensionEntry(state, fields, field, 1, false);
  } else if (IsSpeedDialName(name)) {
    StoreSpeedDial(state, fields, field);
  } else if (IsExtensionEntryName(name)) {
    StoreExtensionEntry(state, fields, field, 5, true);
  } else {
    return SkipName(body, field);
  }
  return field.next;
}

}  // namespace

uint32_t DecodeForm(BridgeContext& state, std::string_view body) {
  state.phone_book().checks.duplicates.clear();
  state.bridge().refusals.list.clear();
  state.bridge().refusals.command_text.clear();
  uint32_t mask = 0;
  size_t position = 0;
  const FieldIndex fields(body);
  FieldWalker walker(body);
  while (std::optional<Field> field = walker.At(position)) {
    if (field->name.empty()) {
      position = SkipName(body, *field);
      continue;
    }
    switch (field->name[0]) {
      case 'h':
        position = DecodeCommandField(state, body, fields, *field);
        break;
      case 'c':
        position = field->name == "cmd" ? DecodeCommandPage(state, body, *field, mask)
                                        : SkipName(body, *field);
        break;
      case 'i':
        position =
            DecodeButtonField(state.data(), body, fields, *field, state.bridge().refusals.list);
        break;
      case 'm':
      case 's':
      case 't':
        position = DecodeEntryField(state, body, fields, *field);
        break;
      default:
        position = SkipName(body, *field);
        break;
    }
  }
  state.bridge().command_error_mask = mask;
  return mask;
}

}  // namespace z7
