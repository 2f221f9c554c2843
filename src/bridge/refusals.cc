/*
 * Makes the reasons given for refused form fields and command texts, and the script that returns
 * the kept refusals to their page. FieldFault checks the characters of each data value first (hex
 * or digits), then the address and data values against the alternatives of the command's
 * SettingLayout. EngineRefusalReason puts that fault first, then the engine's display, and
 * otherwise lists the accepted values. TakeRefusalScript hands the list over as arRefused only to
 * the page it belongs to, and then clears it, except on the command page after a redirect.
 */
#include "bridge/refusals.h"

#include <string>

#include "bridge/page_data.h"
#include "engine/command_table.h"
#include "engine/group_table.h"
#include "engine/limits.h"
#include "engine/numbering.h"
#include "platform/text.h"
#include "texts.h"

namespace z7 {
namespace {

constexpr std::string_view kCommandPageStem = "command";

bool AllHex(std::string_view text) { return !text.empty() && AllUpperHexDigits(text); }

// Callers bound the digits first (at most 9), so the value always fits.
long Number(std::string_view digits) { return static_cast<long>(DecimalValue(digits)); }

// Every kind but hex needs a non-empty run of digits. Range allows at most 9 digits within
// low-high, extension at most 3 digits naming a known extension, and line from 1 to kOutsideLines.
bool Accepts(const CheckAlternative& check, std::string_view value) {
  switch (check.kind) {
    case kCheckAny:
      return NonEmptyDigits(value);
    case kCheckRange:
      return NonEmptyDigits(value) && value.size() <= 9 && Number(value) >= check.low &&
             Number(value) <= check.high;
    case kCheckExtension:
      return NonEmptyDigits(value) && value.size() <= 3 && PositionOfExtension(Number(value)) != 0;
    case kCheckLine:
      return NonEmptyDigits(value) && value.size() <= 2 && Number(value) >= 1 &&
             Number(value) <= kOutsideLines;
    case kCheckHex:
      return AllHex(value);
  }
  return false;
}

std::string DigitsText(const CommandAttributes& layout, int field) {
  int fewest = layout.FewestDigits(field);
  int most = layout.MostDigits(field);
  // Fewest 2 and most 4 give "2-4"; equal counts give one number, such as "3".
  std::string count =
      fewest == most ? std::to_string(most) : std::to_string(fewest) + "-" + std::to_string(most);
  return FillText(texts::kRefusedDigits, {count});
}

std::string CheckText(const SettingField& setting, const CommandAttributes& layout, int field) {
  std::string out;
  // The alternatives are joined with ", ": a range 0-9 and a line check give "0-9, 01-" followed
  // by kOutsideLines. A range with low equal to high shows one number, and kCheckAny falls back to
  // the digit count.
  for (int a = 0; a < setting.alternatives; ++a) {
    const CheckAlternative& check = setting.alternative[a];
    if (!out.empty()) out += ", ";
    switch (check.kind) {
      case kCheckRange:
        out += std::to_string(check.low);
        if (check.high != check.low) out += "-" + std::to_string(check.high);
        break;
      case kCheckExtension:
        out += texts::kRefusedExtension;
        break;
      case kCheckLine:
        out += "01-" + std::to_string(kOutsideLines);
        break;
      case kCheckHex:
        out += "0-9, A-F";
        break;
      default:
        out += DigitsText(layout, field);
        break;
    }
  }
  return out;
}

bool SettingAccepts(const SettingField& setting, std::string_view value) {
  // An empty value passes a field marked range_last, whatever its alternatives.
  if (setting.range_last && value.empty()) return true;
  for (int a = 0; a < setting.alternatives; ++a) {
    if (Accepts(setting.alternative[a], value)) return true;
  }
  return false;
}

const CommandAttributes& LayoutOf(std::string_view command) {
  return kCommandAttributeTable[LookupCommandNumber(command)];
}

// "30command_01m.js" gives "30command_01m"; a name without a dot is kept whole.
std::string Stem(std::string_view name) { return std::string(name.substr(0, name.find('.'))); }

// The command page is "command.html"; its script is named like the others ("30command_01m.js").
bool SamePage(std::string_view script_stem, std::string_view page) {
  if (script_stem == page) return true;
  if (page != kCommandPageStem) return false;
  size_t letters = script_stem.find_first_not_of("0123456789");
  if (letters == std::string_view::npos) return false;
  // "30command_01m": the letters start at 2 and the "_" is at 9, so the text between them is
  // "command". Without "_", the text runs to the end.
  return script_stem.substr(letters, script_stem.find('_') - letters) == kCommandPageStem;
}

}  // namespace

std::string RefusalText(const Refusal& refusal) {
  // "cmd" stands for a whole command text; any other name is reported by command, address ("-"
  // when empty), item ("-" when 0), value and reason.
  if (refusal.name == "cmd")
    return FillText(texts::kRefusedCommand, {refusal.value, refusal.reason});
  std::string address = refusal.address.empty() ? "-" : refusal.address;
  std::string item = refusal.item == 0 ? "-" : std::to_string(refusal.item);
  return FillText(texts::kRefusedField,
                  {refusal.command, address, item, refusal.value, refusal.reason});
}

std::string AcceptedText(std::string_view command, int field) {
  const CommandAttributes& layout = LayoutOf(command);
  // Fields count from 1 over the address fields and then the data fields. A field with a setting
  // check shows that check; any other shows its digit count.
  if (field < 1 || field > layout.Fields()) return {};
  const SettingLayout* setting = SettingLayoutOf(command);
  if (setting != nullptr && field <= setting->fields) {
    return CheckText(setting->field[field - 1], layout, field);
  }
  return DigitsText(layout, field);
}

std::string TooLongReason(int most_digits) {
  return FillText(texts::kRefusedTooLong, {std::to_string(most_digits)});
}

std::string TooShortReason(int fewest_digits) {
  return FillText(texts::kRefusedTooShort, {std::to_string(fewest_digits)});
}

std::string CommandTextReason(CommandTextFault fault) {
  switch (fault) {
    case CommandTextFault::kUnknownCommand:
      return std::string(texts::kRefusedUnknownCommand);
    case CommandTextFault::kTooManyFields:
      return std::string(texts::kRefusedTooManyFields);
    case CommandTextFault::kAddressSeparator:
      return std::string(texts::kRefusedAddressSeparator);
    case CommandTextFault::kTooLong:
      return FillText(texts::kRefusedCommandTooLong, {std::to_string(kCommandTextCharacters)});
    case CommandTextFault::kUnfinished:
      return std::string(texts::kRefusedUnfinished);
  }
  return {};
}

std::string FieldFault(std::string_view command, const std::vector<std::string>& address,
                       const std::vector<std::string>& data, int* field) {
  const CommandAttributes& layout = LayoutOf(command);
  const SettingLayout* setting = SettingLayoutOf(command);
  *field = 0;
  // A first pass checks the characters of every non-empty data value before any range is checked.
  bool hex = layout.kind == kKindHexData;
  for (size_t k = 0; k < data.size(); ++k) {
    const std::string& value = data[k];
    if (value.empty()) continue;
    if (hex ? !AllHex(value) : !NonEmptyDigits(value)) {
      *field = static_cast<int>(k) + 1;
      return std::string(hex ? texts::kRefusedNotHex : texts::kRefusedNotDigit);
    }
  }
  if (setting == nullptr) return {};
  // Only address values that the setting covers are checked. An address fault leaves *field at 0,
  // because no data field is at fault.
  for (size_t a = 0; a < address.size() && static_cast<int>(a) < setting->fields; ++a) {
    if (!SettingAccepts(setting->field[a], address[a])) {
      return FillText(texts::kRefusedAddress,
                      {CheckText(setting->field[a], layout, static_cast<int>(a) + 1)});
    }
  }
  for (size_t k = 0; k < data.size(); ++k) {
    // Data value k is setting field AddressFields() + k + 1: with one address field, data[0] is
    // checked against setting->field[1].
    int at = layout.AddressFields() + static_cast<int>(k) + 1;
    if (data[k].empty() || at > setting->fields ||
        SettingAccepts(setting->field[at - 1], data[k])) {
      continue;
    }
    *field = static_cast<int>(k) + 1;
    return FillText(texts::kRefusedRange, {CheckText(setting->field[at - 1], layout, at)});
  }
  return {};
}

std::string EngineRefusalReason(std::string_view command, const std::vector<std::string>& address,
                                const std::vector<std::string>& data,
                                const std::optional<std::string>& display, int* field) {
  const CommandAttributes& layout = LayoutOf(command);
  std::string fault = FieldFault(command, address, data, field);
  if (!fault.empty()) return fault;
  // A display from the engine is the reason itself; only without one are the accepted values of
  // every data field listed.
  if (display) return FillText(texts::kRefusedNotStored, {*display});
  std::string accepted;
  for (size_t k = 0; k < data.size(); ++k) {
    if (!accepted.empty()) accepted += ", ";
    accepted += AcceptedText(command, layout.AddressFields() + static_cast<int>(k) + 1);
  }
  return FillText(texts::kRefusedByEngine, {accepted});
}

std::string TakeRefusalScript(SubmissionRefusals& kept, std::string_view script_name,
                              std::optional<std::string_view> query) {
  if (kept.page.empty()) return {};
  // Refusals kept for another page are dropped when any other page's script is asked for.
  if (!SamePage(Stem(script_name), kept.page)) {
    kept = {};
    return {};
  }
  bool command_page = kept.page == kCommandPageStem;
  // Only a query starting with "e" marks the page that stays after the redirect.
  bool marked = query && !query->empty() && (*query)[0] == 'e';
  // After the redirect the page that stays is the one whose address carries the mask; the
  // answer it replaced may ask for its script too, and must not take the list away from it.
  if (command_page && kept.redirected && !marked) return {};
  std::string script = "\r\nvar arRefused=[";
  for (size_t i = 0; i < kept.list.size(); ++i) {
    const Refusal& refusal = kept.list[i];
    script += i == 0 ? "[\"" : ",[\"";
    AppendScriptString(script, refusal.name);
    script += "\",\"";
    AppendScriptString(script, refusal.value);
    script += "\",\"";
    AppendScriptString(script, RefusalText(refusal));
    script += "\"]";
  }
  script += "];";
  if (command_page) {
    script += "\r\nvar arCommandText=\"";
    AppendScriptString(script, kept.command_text);
    script += "\";";
  }
  script += "\r\n";
  // The list is given out once and then cleared, except on the command page after a redirect,
  // where it stays for the marked request.
  if (!(command_page && kept.redirected)) kept = {};
  return script;
}

}  // namespace z7
