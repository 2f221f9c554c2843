/*
 * Turns a button assignment (type byte, argument byte) into its fixed-width label and into its
 * code field, the letter with argument characters that the writer takes back. LabelOf and
 * ButtonCodeOf read the same bytes the same way: first the speed-dial types, then the dial-digit
 * types, then a switch on the remaining types. Function-code types read their argument as packed
 * decimal for the label and as hexadecimal for the code. An assignment without a label falls back
 * to the not-changeable label, and one without a code gives nothing. The key-character table maps
 * key codes to characters and back.
 */
#include "datafiles/button_labels.h"

#include <cstdio>

#include "button_label_table.h"
#include "engine/function_label.h"

namespace z7 {
namespace {

// Padded and the label table must agree on the width every label is cut or padded to.
static_assert(button_labels::kLabelBytes == kButtonLabelBytes);

constexpr int kLowNibble = 0x0F;
// Low nibble 0xB with high nibble 1-A; type 0x0B itself is a speed-dial type and never reaches
// this check.
constexpr int kDialDigitsLowNibble = 0x0B;  // types 0x1B ... 0xAB hold three dial characters
constexpr int kFirstDialDigitsType = 0x1B;
constexpr int kLastDialDigitsType = 0xAB;
constexpr int kLastLineCode = 48;  // outside lines 00-48 have labels
constexpr int kMessageCodes = 700;
constexpr int kReceptionCodes = 800;
constexpr int kNightCodes = 900;
constexpr int kLargestTwoDigits = 99;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Cuts or pads with spaces to exactly kButtonLabelBytes, so every label fills its fixed field.
std::string Padded(std::string text) {
  text.resize(kButtonLabelBytes, ' ');
  return text;
}

// Zero-padded to `width`: Digits(7, 3) gives "007"; a wider value keeps all its digits.
std::string Digits(int value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

// Always two uppercase digits: 0x0C gives "0C".
std::string Hex2(int value) { return {kHexDigits[(value >> 4) & 0xF], kHexDigits[value & 0xF]}; }

// An argument read as packed decimal (0x32 -> 32); nothing when a nibble is not a digit.
std::optional<int> PackedDecimal(int argument) {
  const int tens = argument >> 4;
  const int units = argument & kLowNibble;
  // A nibble above 9 gives nothing: 0x3A is not a number here.
  if (tens > 9 || units > 9) return std::nullopt;
  return tens * 10 + units;
}

// The Japanese name of function code `base` + the packed argument, within `last`.
std::optional<std::string> FunctionName(int base, int argument, int last) {
  // FunctionName(800, 0x15, 899) reads 15 and looks up function 815; the name table may still have
  // no name for it.
  std::optional<int> offset = PackedDecimal(argument);
  if (!offset || base + *offset > last) return std::nullopt;
  std::optional<std::string_view> name = FunctionLabel(base + *offset, LabelLanguage::kJapanese);
  if (!name) return std::nullopt;
  return std::string(*name);
}

int SpeedDialNumber(ButtonBytes bytes) {
  // Type 0xC0 with argument 0x2A: 0xC02A & 0x3FFF = 42.
  return ((bytes.type << 8) | bytes.argument) & kSpeedDialNumberMask;
}

bool IsSpeedDial(int type) { return type == kTypeSpeedDial || type >= kFirstPhoneBookType; }

// The letter C: the type's high hexadecimal digit, then the argument as two.
ButtonCode FunctionCode(ButtonBytes bytes) {
  // Type 0x7C with argument 0x05 gives C "705", which the writer's C turns back into 0x7C, 0x05.
  return ButtonCode{'C', kHexDigits[bytes.type >> 4] + Hex2(bytes.argument)};
}

bool IsDialDigits(int type) {
  return (type & kLowNibble) == kDialDigitsLowNibble && type >= kFirstDialDigitsType &&
         type <= kLastDialDigitsType;
}

// The extension number of a box argument: a position, or a shared box 800-802.
std::optional<std::string> BoxNumber(int argument) {
  // Argument 254 gives "801"; 253 gives "800".
  if (argument >= kFirstSharedBox) return "8" + Digits(argument - kFirstSharedBox, 2);
  const int extension = ExtensionOfPosition(argument);
  if (extension == 0) return std::nullopt;
  return Digits(extension, 3);
}

std::optional<std::string> LabelOf(ButtonBytes bytes) {
  const int type = bytes.type;
  const int argument = bytes.argument;
  if (IsSpeedDial(type)) {
    const int number = SpeedDialNumber(bytes);
    if (number >= kSpeedDialNumberLimit) return std::nullopt;
    return std::string(button_labels::kSpeedDial) + Digits(number, 4);
  }
  // Type 0x3B with argument 0x21 shows the characters of key codes 3, 1, 2.
  if (IsDialDigits(type)) {
    // The stored digits in the order the main unit shows them: the type's high nibble, then the
    // argument's low and high nibbles.
    return std::string(button_labels::kSpeedDial) + *KeyCharacterOf(type >> 4) +
           *KeyCharacterOf(argument & kLowNibble) + *KeyCharacterOf(argument >> 4);
  }
  switch (type) {
    case kTypeNoFunction:
      return std::string(button_labels::kNoFunction);
    case kTypeExtensionOneTouch: {
      const int extension = ExtensionOfPosition(argument);
      if (extension == 0) return std::nullopt;
      return std::string(button_labels::kExtensionOneTouch) + Digits(extension, 3);
    }
    case kTypeLine:
      return FunctionName(0, argument, kLastLineCode);
    case kTypeBox: {
      std::optional<std::string> number = BoxNumber(argument);
      if (!number) return std::nullopt;
      return std::string(button_labels::kBox) + *number;
    }
    case kTypeFunctionKey:
      // Bounded by kKeyCodes; an empty table entry also counts as having no label.
      if (argument >= button_labels::kKeyCodes || button_labels::kKeyLabels[argument].empty()) {
        return std::nullopt;
      }
      return std::string(button_labels::kKeyLabels[argument]);
    case kTypeVoiceMail:
    case kTypeNight:
      // Voice mail and night share functions 900-999: argument 0x25 names function 925.
      return FunctionName(kNightCodes, argument, kNightCodes + kLargestTwoDigits);
    case kTypeMessage:
      return FunctionName(kMessageCodes, argument, kMessageCodes + kLargestTwoDigits);
    case kTypeReception:
      return FunctionName(kReceptionCodes, argument, kReceptionCodes + kLargestTwoDigits);
    case kTypeDirectIn:
    case kTypePark:
    case kTypeIncomingI:
    case kTypeIncomingD: {
      if (argument > kLargestTwoDigits) return std::nullopt;
      std::string_view prefix = type == kTypeDirectIn    ? button_labels::kDirectIn
                                : type == kTypePark      ? button_labels::kPark
                                : type == kTypeIncomingI ? button_labels::kIncomingI
                                                         : button_labels::kIncomingD;
      return std::string(prefix) + Digits(argument, 2);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

bool RefersToExtensionButton(int type) {
  return type == kTypeDirectIn || type == kTypePark || type == kTypeIncomingI ||
         type == kTypeIncomingD;
}

std::string ButtonLabel(ButtonBytes bytes) {
  std::optional<std::string> label = LabelOf(bytes);
  // A missing label becomes the not-changeable label, so the result is always kButtonLabelBytes
  // long.
  return label ? Padded(*label) : NotChangeableButtonLabel();
}

std::string NotChangeableButtonLabel() { return Padded(std::string(NotChangeableText())); }

std::string_view NotChangeableText() { return button_labels::kNotChangeable; }

std::optional<int> PhoneBookEntryOfLabel(std::string_view label) {
  constexpr std::string_view kPrefix = button_labels::kSpeedDial;
  constexpr size_t kDigits = 4;
  if (!label.starts_with(kPrefix)) return std::nullopt;
  label.remove_prefix(kPrefix.size());
  while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
  // Trailing spaces are dropped first, so a padded label still gives its entry; fewer or more than
  // four digits give nothing.
  if (label.size() != kDigits) return std::nullopt;
  int entry = 0;
  for (char c : label) {
    if (c < '0' || c > '9') return std::nullopt;
    entry = entry * 10 + (c - '0');
  }
  return entry;
}

std::optional<ButtonCode> ButtonCodeOf(ButtonBytes bytes, ButtonSection section) {
  const int type = bytes.type;
  const int argument = bytes.argument;
  // Only types 0xC0 and up lose their code on a layer button; type 0x0B there still writes as 1.
  if (type >= kFirstPhoneBookType && section == ButtonSection::kLayer) return std::nullopt;
  if (IsSpeedDial(type)) {
    const int number = SpeedDialNumber(bytes);
    if (number >= kSpeedDialNumberLimit) return std::nullopt;
    // Entry 42 writes as letter 1 with "0042".
    return ButtonCode{'1', Digits(number, 4)};
  }
  switch (type) {
    case kTypeNoFunction:
      // A keeps its argument as two hex digits.
      return ButtonCode{'A', Hex2(argument)};
    case kTypeExtensionOneTouch: {
      const int extension = ExtensionOfPosition(argument);
      if (extension == 0) return std::nullopt;
      return ButtonCode{'F', Digits(extension, 3)};
    }
    case kTypeLine:
      return ButtonCode{'B', Hex2(argument)};
    case kTypeBox: {
      std::optional<std::string> number = BoxNumber(argument);
      if (!number) return std::nullopt;
      return ButtonCode{'H', *number};
    }
    case kTypeFunctionKey: {
      std::optional<char> key = KeyCharacterOf(argument);
      if (!key) return std::nullopt;
      return ButtonCode{'E', std::string(1, *key)};
    }
    case kTypeVoiceMail:
      // Functions 920-926 as the letter G takes them back: "92" and the argument minus 1. Any
      // other argument of the type (the function codes 1NN) goes as C, which stores the same type.
      if (argument < 1 || argument > 10) return FunctionCode(bytes);
      // Argument 3 gives "922", which the writer turns back into 922 - 919 = 3; argument 10 gives
      // "929".
      return ButtonCode{'G', "92" + Digits(argument - 1, 1)};
    case kTypeDirectIn:
    case kTypePark:
    case kTypeIncomingI:
    case kTypeIncomingD: {
      if (argument > kLargestTwoDigits) return std::nullopt;
      const char letter = type == kTypeDirectIn    ? 'I'
                          : type == kTypePark      ? 'J'
                          : type == kTypeIncomingI ? 'K'
                                                   : 'L';
      return ButtonCode{letter, Digits(argument, 2)};
    }
    default:
      // Every other function-code type (high digit 1-B): C gives back exactly these two bytes.
      if ((type & kLowNibble) == kTypeLine) return FunctionCode(bytes);
      return std::nullopt;
  }
}

std::optional<char> KeyCharacterOf(int code) {
  if (code < 0 || code >= button_labels::kKeyCodes) return std::nullopt;
  return button_labels::kKeyCharacters[code];
}

int KeyCodeOf(char character) {
  // The first matching code wins; a character in no slot gives 0, the code that " " stands for.
  for (int code = 0; code < button_labels::kKeyCodes; ++code) {
    if (button_labels::kKeyCharacters[code] == character) return code;
  }
  return 0;
}

}  // namespace z7
