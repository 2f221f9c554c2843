#include "cli/key_strings.h"

#include <cstdio>

#include "datafiles/phone_book_entry.h"
#include "engine/display.h"
#include "engine/group_buttons.h"
#include "engine/key_dispatch.h"
#include "engine/system_initialise.h"
#include "platform/text.h"

namespace z7::cli {
namespace {

constexpr std::string_view kBackspaceText = "<BS>";
constexpr std::string_view kKeysAre = "keys are 0-9 * # A-F and <BS>";

bool IsKey(char c) {
  return (c >= '0' && c <= '9') || c == '*' || c == '#' || (c >= 'A' && c <= 'F');
}

bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// The character at text[at] as a message shows it: printable ASCII as it stands, a whole UTF-8
// character as it stands, any other byte as \xNN. *bytes is set to the bytes it takes in text.
std::string ShowCharacter(std::string_view text, size_t at, size_t* bytes) {
  unsigned char first = static_cast<unsigned char>(text[at]);
  *bytes = 1;
  if (first >= 0x20 && first < 0x7F) return std::string(1, static_cast<char>(first));
  size_t length = first >= 0xF0 && first < 0xF5   ? 4
                  : first >= 0xE0 && first < 0xF0 ? 3
                  : first >= 0xC2 && first < 0xE0 ? 2
                                                  : 0;
  bool whole = length > 0 && at + length <= text.size();
  for (size_t k = 1; whole && k < length; ++k) {
    whole = IsContinuationByte(static_cast<unsigned char>(text[at + k]));
  }
  if (whole) {
    *bytes = length;
    return std::string(text.substr(at, length));
  }
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", first);
  return escaped;
}

// The whole text as a message shows it, character by character.
std::string ShowText(std::string_view text) {
  std::string shown;
  for (size_t at = 0, bytes = 0; at < text.size(); at += bytes) {
    shown += ShowCharacter(text, at, &bytes);
  }
  return shown;
}

// The 1-based place of text[at] counted in characters, so that a UTF-8 letter counts once.
size_t CharacterNumber(std::string_view text, size_t at) {
  size_t number = 1;
  for (size_t k = 0; k < at; ++k) {
    if (!IsContinuationByte(static_cast<unsigned char>(text[k]))) ++number;
  }
  return number;
}

}  // namespace

std::optional<std::vector<uint16_t>> ParseKeyString(std::string_view text, std::string* error) {
  std::vector<uint16_t> keys;
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i, kBackspaceText.size()) == kBackspaceText) {
      keys.push_back(kBackspaceKey);
      i += kBackspaceText.size();
    } else if (IsKey(text[i])) {
      keys.push_back(static_cast<uint8_t>(text[i++]));
    } else {
      if (error != nullptr) {
        size_t bytes = 0;
        *error = "'" + ShowText(text) + "': '" + ShowCharacter(text, i, &bytes) + "' (character " +
                 std::to_string(CharacterNumber(text, i)) + ") is not a key; " +
                 std::string(kKeysAre);
      }
      return std::nullopt;
    }
  }
  return keys;
}

void TypeKeys(ToolState& state, int terminal, const std::vector<uint16_t>& keys) {
  for (uint16_t key : keys) {
    state.engine().PressKey(terminal, key);
    ApplyButtonFollowUp(state.data());
  }
}

std::string ShownLine(ToolState& state, int terminal) {
  return Cp932ToUtf8(TrimRight(DisplayLine(Terminal(state.data(), terminal)), " "));
}

}  // namespace z7::cli
