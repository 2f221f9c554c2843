#include "bridge/button_fields.h"

#include <array>
#include <optional>

#include "bridge/form_decoder.h"
#include "bridge/form_values.h"
#include "datafiles/button_labels.h"
#include "datafiles/button_writer.h"
#include "datafiles/kept_settings.h"
#include "engine/numbering.h"
#include "texts.h"

namespace z7 {
namespace {

// "i92_101_01n2": extension at 4-6, button at 8-9, "n", field.
constexpr size_t kExtensionNameLength = 12;
// "i14_101_01_1n2": extension at 4-6, button at 8-9, layer at 11, "n", field.
constexpr size_t kLayerNameLength = 14;
constexpr int kExtensionFields = 3;
constexpr int kLetterField = 2;    // the function letter (i92) or letter and arguments (i14)
constexpr int kArgumentField = 3;  // i92: the argument characters
constexpr size_t kLayerCodeCharacters = 5;  // letter, separator, up to three arguments

bool Digits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}
int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool IsExtensionButtonName(std::string_view name) {
  return name.size() == kExtensionNameLength && name.starts_with("i92_") &&
         Digits(name.substr(4, 3)) && name[7] == '_' && Digits(name.substr(8, 2)) &&
         name[10] == 'n' && Digits(name.substr(11));
}
bool IsLayerButtonName(std::string_view name) {
  return name.size() == kLayerNameLength && name.starts_with("i14_") && Digits(name.substr(4, 3)) &&
         name[7] == '_' && Digits(name.substr(8, 2)) && name[10] == '_' &&
         Digits(name.substr(11, 1)) && name[12] == 'n' && Digits(name.substr(13));
}

// Why the page's button was not taken, in the words of the answered page.
std::string_view ButtonRefusalReason(ButtonWriteResult result) {
  switch (result) {
    case ButtonWriteResult::kUnknownLetter:
      return texts::kRefusedButtonLetter;
    case ButtonWriteResult::kOutOfRange:
      return texts::kRefusedButtonRange;
    case ButtonWriteResult::kNoPhoneBookEntry:
      return texts::kRefusedButtonNoEntry;
    case ButtonWriteResult::kUseNotAllowed:
      return texts::kRefusedButtonUse;
    case ButtonWriteResult::kNoPosition:
    case ButtonWriteResult::kMalformed:
      return texts::kRefusedButtonNoPosition;
    default:
      return texts::kRefusedButtonArgument;
  }
}

// Names a button the writer refused, unless the page posted back what it showed for the button
// (a button whose stored value the writer no longer takes, such as a phone-book button whose
// entry was cleared, is not the installer's edit and is named by the configuration check).
void RefuseButton(std::vector<Refusal>& refusals, std::string_view name, std::string typed,
                  bool as_shown, ButtonWriteResult result) {
  if (!ButtonWriteRefused(result) || as_shown) return;
  std::string address(name.substr(4, 3));
  address += '-';
  address += name.substr(8, 2);
  if (IsLayerButtonName(name)) {
    address += '-';
    address += name.substr(11, 1);
  }
  refusals.push_back({std::string(name), std::string(name.substr(0, 3)), std::move(address), 0,
                      std::move(typed), std::string(ButtonRefusalReason(result))});
}

void WriteExtensionButton(SystemData& data, const FieldIndex& fields, const Field& field,
                          std::vector<Refusal>& refusals) {
  std::array<std::optional<std::string_view>, kExtensionFields + 1> filed;
  std::string_view prefix = field.name.substr(0, field.name.size() - 1);
  fields.GatherEntry(field, prefix, field.name.back() - '0', kExtensionFields, filed);
  if (!filed[kLetterField] || !filed[kArgumentField]) return;
  std::string letter_field = DecodeFormValue(*filed[kLetterField], StopSet::kGeneral);
  if (letter_field.empty()) return;
  char letter = letter_field[0];
  std::string button(prefix);
  button += letter;
  button += ',';
  // The argument goes to the writer whatever its length: it takes the characters the letter
  // needs (B two, E one, C, F, G and H three, the phone-book letters four) and refuses fewer.
  std::string arguments;
  if (letter == 'A') {
    button += letter_field;
  } else {
    arguments = DecodeFormValue(*filed[kArgumentField], StopSet::kGeneral);
    button += arguments;
  }
  std::vector<std::string> shown = ReadButtonValues(data, field.name);
  bool as_shown = shown[1] == letter_field && shown[2] == arguments;
  ButtonWriteResult result = WriteButtonString(data, button, ButtonWriteMode::kPage);
  RefuseButton(refusals, field.name, letter_field + (arguments.empty() ? "" : "," + arguments),
               as_shown, result);
}

void WriteLayerButton(SystemData& data, const Field& field, std::vector<Refusal>& refusals) {
  std::string code = DecodeFormValue(field.value, StopSet::kGeneral);
  if (code.empty()) return;
  bool as_shown = ReadButtonValues(data, field.name)[1] == code;
  // A code longer than a letter, its separator and three arguments is no code: refused whole.
  if (code.size() > kLayerCodeCharacters) {
    if (!as_shown) {
      refusals.push_back(
          {std::string(field.name), "i14", {}, 0, code, std::string(texts::kRefusedButtonCode)});
    }
    return;
  }
  std::string button(field.name.substr(0, field.name.size() - 1));
  button += code;
  ButtonWriteResult result = WriteButtonString(data, button, ButtonWriteMode::kPage);
  RefuseButton(refusals, field.name, code, as_shown, result);
}

}  // namespace

size_t DecodeButtonField(SystemData& data, std::string_view body, const FieldIndex& fields,
                         const Field& field, std::vector<Refusal>& refusals) {
  std::string_view name = field.name;
  // The pages never post the buttons of an extension that no button file carries.
  if (!IsFieldKept(name)) return field.next;
  // Only the code fields are decoded: field 1 of both kinds is the label the page shows.
  if (IsExtensionButtonName(name)) {
    if (name.back() - '0' == kLetterField) WriteExtensionButton(data, fields, field, refusals);
    return field.next;
  }
  if (IsLayerButtonName(name)) {
    if (name.back() - '0' == kLetterField) WriteLayerButton(data, field, refusals);
    return field.next;
  }
  return SkipName(body, field);
}

std::vector<std::string> ReadButtonValues(SystemData& data, std::string_view name) {
  bool layer = IsLayerButtonName(name);
  std::vector<std::string> values(layer ? 2 : 3);
  if (!layer && !IsExtensionButtonName(name)) return values;
  int position = PositionOfExtension(Number(name.substr(4, 3)));
  int button = Number(name.substr(8, 2));
  if (position < 1) return values;
  ButtonBytes bytes;
  bool fixed;
  if (layer) {
    int level = Number(name.substr(11, 1));
    if (button < 1 || button > kLayerButtons || level < 1 || level > kLayers) return values;
    const uint8_t* stored = data.layer_buttons[position - 1][level - 1][button - 1];
    bytes = {stored[0], stored[1]};
    fixed = data.layer_fixed_marks[position - 1][(level - 1) * kLayerButtons + button - 1] != 0;
  } else {
    if (button < 1 || button > kButtons) return values;
    const uint8_t* stored = ExtensionRowOf(data, position).buttons[button - 1];
    bytes = {stored[0], stored[1]};
    fixed = data.button_fixed_marks[position - 1][button - 1] != 0;
  }
  // A button that may not be changed shows so, and offers no code to post back.
  if (fixed) {
    values[0] = NotChangeableButtonLabel();
    return values;
  }
  values[0] = ButtonLabel(bytes);
  std::optional<ButtonCode> code =
      ButtonCodeOf(bytes, layer ? ButtonSection::kLayer : ButtonSection::kExtension);
  if (!code) return values;
  if (layer) {
    values[1] = std::string(1, code->letter) + "_" + code->argument;
  } else if (code->letter != 'A') {
    values[1] = std::string(1, code->letter);
    values[2] = code->argument;
  }
  return values;
}

}  // namespace z7
