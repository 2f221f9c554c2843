/*
 * Turns a button string into a stored button: ParseTarget reads the section, extension, button and
 * layer from fixed offsets, PlanButtonString checks the extension's position and the key layout
 * and chooses between the not-changeable mark and the letter, and BytesOfLetter turns the letter
 * and its argument into two bytes. PreviewButtonString runs the plan alone and leaves the data as
 * it was. WriteButtonString applies it: once a button is found it sets or clears its mark, and it
 * writes the bytes only when they were stored. The mode changes two rules: kPage never reads a
 * string as the mark, and kUnitReading skips the phone-book check.
 */
#include "datafiles/button_writer.h"

#include <optional>

#include "datafiles/button_labels.h"
#include "datafiles/phone_book_entry.h"
#include "engine/group_buttons.h"
#include "engine/numbering.h"

namespace z7 {
namespace {

// Where the parts of a button string stand.
constexpr size_t kExtensionAt = 4;
// In "i92_101_05_B_0C" the extension stands at 4, the button at 8, the letter at 11 and its
// argument at 13; in "i14_101_05_2_B_0C" the layer stands at 11 and the letter at 13.
constexpr size_t kButtonAt = 8;
constexpr size_t kLayerAt = 11;
constexpr size_t kExtensionLetterAt = 11;
constexpr size_t kLayerLetterAt = 13;
constexpr size_t kArgumentAfterLetter = 2;
// File mode: the lengths up to which a string with an unknown letter marks the button fixed.
constexpr size_t kExtensionFixedBelow = 14;  // "i92_EEE_BB" + up to three characters
// With an unknown letter, an extension string shorter than 14 bytes or a layer string of at most
// 14 bytes is read as the mark alone, not as kUnknownLetter.
constexpr size_t kLayerFixedUpTo = 14;       // "i14_EEE_BB_Yn" + one character

constexpr int kFirstOneTouchExtension = 101;  // F and H reach extensions 101-108 only
constexpr int kLastOneTouchExtension = 108;
constexpr int kVoiceMailBase = 919;  // G NNN stores NNN - 919
// Phone-book entries are stored as 0xC000 + entry, the form the label code reads as a speed-dial
// type.
constexpr int kPhoneBookTypeBase = 0xC000;
// Use 8 allows any extension, 1-99 must equal the extension's group, and anything above 99 names
// the one extension allowed.
constexpr int kUseAnyExtension = 8;
constexpr int kLastGroupUse = 99;  // a use above this is an extension number

struct Target {
  ButtonSection section;
  int extension;
  int position;
  int button;  // 1-based
  int layer;   // 1-8 for a layer button
};

// Exactly `count` decimal digits at `at`; too short a text or any non-digit gives nothing.
std::optional<int> DigitsAt(std::string_view text, size_t at, size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Uppercase hex only; a lowercase digit gives nothing.
std::optional<int> HexAt(std::string_view text, size_t at, size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
  }
  return value;
}

// Points at the two stored bytes; position, layer and button are 1-based, so the target needs a
// nonzero position.
uint8_t* BytesOf(SystemData& data, const Target& target) {
  if (target.section == ButtonSection::kExtension) {
    return data.extension_table[target.position - 1].buttons[target.button - 1];
  }
  return data.layer_buttons[target.position - 1][target.layer - 1][target.button - 1];
}

void SetMark(SystemData& data, const Target& target, bool fixed) {
  if (target.section == ButtonSection::kExtension) {
    data.button_fixed_marks[target.position - 1][target.button - 1] = fixed ? 1 : 0;
  } else {
    // The marks of a position run layer by layer: layer 2, button 3 is index 16 + 2 = 18.
    data.layer_fixed_marks[target.position - 1]
                          [(target.layer - 1) * kLayerButtons + target.button - 1] = fixed ? 1 : 0;
  }
}

bool KnownLetter(char letter) {
  switch (letter) {
    case 'A':
    case 'B':
    case 'C':
    case 'E':
    case 'F':
    case 'G':
    case 'H':
    case 'I':
    case 'J':
    case 'K':
    case 'L':
    // Letters 0 and 1 both store a phone-book entry.
    case '0':
    case '1':
      return true;
    default:
      return false;
  }
}

// Whether the entry's use lets the extension have it on a button.
ButtonWriteResult CheckPhoneBookEntry(const SystemData& data, const Target& target, int entry) {
  // An entry past the capacity is refused before its text is read.
  if (entry >= SpeedDialCapacity(data)) return ButtonWriteResult::kNoPhoneBookEntry;
  const SpeedDialText text =
      ReadSpeedDialEntry(data.phone_book + static_cast<size_t>(entry) * kPhoneBookEntrySize);
  int use = 0;
  // A non-digit in the use field refuses the entry; an empty field gives use 0, which is refused
  // too.
  for (char c : text.use) {
    if (c < '0' || c > '9') return ButtonWriteResult::kNoPhoneBookEntry;
    use = use * 10 + (c - '0');
  }
  if (use == 0) return ButtonWriteResult::kNoPhoneBookEntry;
  if (use == kUseAnyExtension) return ButtonWriteResult::kStored;
  if (use > kLastGroupUse) {
    // Use 105 allows only extension 105; use 3 allows any extension whose group is 3.
    return use == target.extension ? ButtonWriteResult::kStored : ButtonWriteResult::kUseNotAllowed;
  }
  return use == ExtensionGroupOf(data, target.position) ? ButtonWriteResult::kStored
                                                        : ButtonWriteResult::kUseNotAllowed;
}

// The bytes the letter gives, or why it gives none.
ButtonWriteResult BytesOfLetter(const SystemData& data, const Target& target, char letter,
                                std::string_view text, size_t argument_at, ButtonWriteMode mode,
                                ButtonBytes& bytes) {
  const bool extension_button = target.section == ButtonSection::kExtension;
  switch (letter) {
    case 'A':
      // An extension button takes kNoFunction, a layer button type 0x00 with argument 0.
      bytes = extension_button ? kNoFunction : ButtonBytes{kTypeNoFunction, 0};
      return ButtonWriteResult::kStored;
    case 'B': {
      std::optional<int> argument = HexAt(text, argument_at, 2);
      if (!argument) return ButtonWriteResult::kBadArgument;
      bytes = {static_cast<uint8_t>(kTypeLine), static_cast<uint8_t>(*argument)};
      return ButtonWriteResult::kStored;
    }
    case 'C': {
      std::optional<int> digits = HexAt(text, argument_at, 3);
      if (!digits) return ButtonWriteResult::kBadArgument;
      // "705" is 0x705: its high digit 7 becomes type 0x7C and its low two digits the argument
      // 0x05.
      bytes = {static_cast<uint8_t>(((*digits >> 8) << 4) | kTypeLine),
               static_cast<uint8_t>(*digits & 0xFF)};
      return ButtonWriteResult::kStored;
    }
    case 'E': {
      // A missing or unknown key character stores key code 0.
      const char key = argument_at < text.size() ? text[argument_at] : '\0';
      bytes = {static_cast<uint8_t>(kTypeFunctionKey), static_cast<uint8_t>(KeyCodeOf(key))};
      return ButtonWriteResult::kStored;
    }
    case 'F':
    case 'H': {
      std::optional<int> number = DigitsAt(text, argument_at, 3);
      if (!number) return ButtonWriteResult::kBadArgument;
      // F "109" is refused with kOutOfRange before any position is looked up.
      if (*number < kFirstOneTouchExtension || *number > kLastOneTouchExtension) {
        return ButtonWriteResult::kOutOfRange;
      }
      const int type = letter == 'F' ? kTypeExtensionOneTouch : kTypeBox;
      bytes = {static_cast<uint8_t>(type), static_cast<uint8_t>(PositionOfExtension(*number))};
      return ButtonWriteResult::kStored;
    }
    case 'G': {
      std::optional<int> number = DigitsAt(text, argument_at, 3);
      if (!number) return ButtonWriteResult::kBadArgument;
      bytes = {static_cast<uint8_t>(kTypeVoiceMail),
               static_cast<uint8_t>((*number - kVoiceMailBase) & 0xFF)};
      return ButtonWriteResult::kStored;
    }
    case 'I':
    case 'J':
    case 'K':
    case 'L': {
      std::optional<int> number = DigitsAt(text, argument_at, 2);
      if (!number) return ButtonWriteResult::kBadArgument;
      const int type = letter == 'I'   ? kTypeDirectIn
                       : letter == 'J' ? kTypePark
                       : letter == 'K' ? kTypeIncomingI
                                       : kTypeIncomingD;
      bytes = {static_cast<uint8_t>(type), static_cast<uint8_t>(*number)};
      return ButtonWriteResult::kStored;
    }
    case '0':
    case '1': {
      std::optional<int> entry = DigitsAt(text, argument_at, 4);
      if (!entry) return ButtonWriteResult::kBadArgument;
      // For a main unit's reading the entry is stored without consulting the phone book.
      if (mode != ButtonWriteMode::kUnitReading) {
        ButtonWriteResult allowed = CheckPhoneBookEntry(data, target, *entry);
        if (allowed != ButtonWriteResult::kStored) return allowed;
      }
      // Entry 42 gives the bytes 0xC0, 0x2A, which the label code reads back as entry 42.
      const int value = kPhoneBookTypeBase + *entry;
      bytes = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)};
      return ButtonWriteResult::kStored;
    }
    default:
      return ButtonWriteResult::kUnknownLetter;
  }
}

std::optional<Target> ParseTarget(std::string_view text) {
  Target target{};
  if (text.starts_with("i92")) {
    target.section = ButtonSection::kExtension;
  } else if (text.starts_with("i14")) {
    target.section = ButtonSection::kLayer;
  } else {
    return std::nullopt;
  }
  std::optional<int> extension = DigitsAt(text, kExtensionAt, 3);
  std::optional<int> button = DigitsAt(text, kButtonAt, 2);
  if (!extension || !button) return std::nullopt;
  const int buttons = target.section == ButtonSection::kExtension ? kButtons : kLayerButtons;
  // Buttons start at 1; the upper bound depends on the section.
  if (*button < 1 || *button > buttons) return std::nullopt;
  if (target.section == ButtonSection::kLayer) {
    std::optional<int> layer = DigitsAt(text, kLayerAt, 1);
    if (!layer || *layer < 1 || *layer > kLayers) return std::nullopt;
    target.layer = *layer;
  }
  target.extension = *extension;
  target.button = *button;
  return target;
}

// What the string asks and what the writer makes of it; `bytes` and the mark only count when
// `target` is set.
struct Plan {
  ButtonWritePreview preview;
  std::optional<Target> target;
};

Plan PlanButtonString(const SystemData& data, std::string_view text, ButtonWriteMode mode) {
  Plan plan;
  ButtonWritePreview& preview = plan.preview;
  // Malformed, no position and fixed key are checked in this order, and each leaves the target
  // unset, so nothing of the button is changed.
  std::optional<Target> target = ParseTarget(text);
  if (!target) {
    preview.result = ButtonWriteResult::kMalformed;
    return plan;
  }
  target->position = PositionOfExtension(target->extension);
  if (target->position == 0) {
    preview.result = ButtonWriteResult::kNoPosition;
    return plan;
  }
  const bool extension_button = target->section == ButtonSection::kExtension;
  if (extension_button && FixedKeyOf(data, target->position, target->button, false)) {
    preview.result = ButtonWriteResult::kFixedKey;
    return plan;
  }
  // From here on the target is set, so a write sets or clears the mark whatever the letter gives.
  plan.target = target;

  const size_t letter_at = extension_button ? kExtensionLetterAt : kLayerLetterAt;
  const char letter = letter_at < text.size() ? text[letter_at] : '\0';
  if (mode != ButtonWriteMode::kPage) {
    const bool no_letter = text.size() <= letter_at;
    const bool short_unknown =
        !KnownLetter(letter) &&
        (extension_button ? text.size() < kExtensionFixedBelow : text.size() <= kLayerFixedUpTo);
    // "i92_101_05" stops before the letter at 11 and marks the button not changeable.
    if (no_letter || short_unknown) {
      preview.result = ButtonWriteResult::kMarkedFixed;
      return plan;
    }
  }
  // The argument starts two past the letter, after its separator.
  preview.result = BytesOfLetter(data, *target, letter, text, letter_at + kArgumentAfterLetter,
                                 mode, preview.bytes);
  return plan;
}

}  // namespace

ButtonWritePreview PreviewButtonString(const SystemData& data, std::string_view text,
                                       ButtonWriteMode mode) {
  return PlanButtonString(data, text, mode).preview;
}

ButtonWriteResult WriteButtonString(SystemData& data, std::string_view text, ButtonWriteMode mode) {
  const Plan plan = PlanButtonString(data, text, mode);
  const ButtonWriteResult result = plan.preview.result;
  if (!plan.target) return result;
  // Every string that reaches a button sets its mark or clears it, stored or not.
  SetMark(data, *plan.target, result == ButtonWriteResult::kMarkedFixed);
  // Only kStored writes bytes, so a refused letter keeps the old assignment, yet its mark has
  // already been cleared.
  if (result == ButtonWriteResult::kStored) {
    uint8_t* stored = BytesOf(data, *plan.target);
    stored[0] = plan.preview.bytes.type;
    stored[1] = plan.preview.bytes.argument;
  }
  return result;
}

std::string_view DescribeButtonWrite(ButtonWriteResult result) {
  switch (result) {
    case ButtonWriteResult::kStored:
      return "stored";
    case ButtonWriteResult::kMarkedFixed:
      return "marked not changeable";
    case ButtonWriteResult::kFixedKey:
      return "the button is fixed by the terminal's key layout";
    case ButtonWriteResult::kMalformed:
      return "not a button (extension, button or layer digits)";
    case ButtonWriteResult::kNoPosition:
      return "the extension has no terminal position";
    case ButtonWriteResult::kUnknownLetter:
      return "the function letter is not one the buttons take";
    case ButtonWriteResult::kBadArgument:
      return "the argument is missing or not of the letter's form";
    case ButtonWriteResult::kOutOfRange:
      return "F and H take extensions 101-108 only";
    case ButtonWriteResult::kNoPhoneBookEntry:
      return "the phone book has no such entry (or its use is 0)";
    case ButtonWriteResult::kUseNotAllowed:
      return "the phone-book entry's use does not allow this extension";
  }
  // Reached only for a value that is none of the enumerators.
  return "unknown result";
}

bool ButtonWriteRefused(ButtonWriteResult result) {
  // A marked or layout-fixed button counts as handled, so only the remaining results are refusals.
  return result != ButtonWriteResult::kStored && result != ButtonWriteResult::kMarkedFixed &&
         result != ButtonWriteResult::kFixedKey;
}

}  // namespace z7
