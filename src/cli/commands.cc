/*
 * Runs the engineer's-menu subcommands against the engine. StartMenuRun resets the state, KeysOf
 * turns each argument into key codes, and TypeKeys presses them on a terminal, applying the button
 * follow-up after every key. RunKeys prints the trimmed display line after each argument, RunItem
 * reads one memory item after typing on terminal 1, and RunLabel looks up a function code's label
 * without touching the state.
 */
#include "cli/commands.h"

#include "engine/display.h"
#include "engine/function_label.h"
#include "engine/group_buttons.h"
#include "engine/key_dispatch.h"
#include "engine/memory_items.h"
#include "engine/system_initialise.h"
#include "platform/text.h"

namespace z7::cli {
namespace {

std::string TrimRight(std::string_view text) {
  // Only trailing spaces go: "AB  " gives "AB", and an empty or all-space text gives "" since
  // find_last_not_of returns npos.
  size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

// Types one argument key by key. As the main unit does, an accepted button assignment is stored
// at once.
void TypeKeys(ToolState& state, int terminal, const std::string& argument) {
  for (uint16_t key : KeysOf(argument)) {
    state.engine().PressKey(terminal, key);
    ApplyButtonFollowUp(state.data());
  }
}

}  // namespace

std::vector<uint16_t> KeysOf(const std::string& argument) {
  static constexpr std::string_view kBackspaceText = "<BS>";
  std::vector<uint16_t> keys;
  for (size_t i = 0; i < argument.size();) {
    // "1<BS>2" gives '1', kBackspaceKey, '2'. Other bytes go through uint8_t, so CP932 bytes above
    // 0x7F become 0x80-0xFF, not negative codes.
    if (argument.compare(i, kBackspaceText.size(), kBackspaceText) == 0) {
      keys.push_back(kBackspaceKey);
      i += kBackspaceText.size();
    } else {
      keys.push_back(static_cast<uint8_t>(argument[i++]));
    }
  }
  return keys;
}

void StartMenuRun(ToolState& state) {
  SetModelCode(state.data(), 0);
  SystemInitialise(state.data());
  ClearLayerButtons(state.data());
}

int RunKeys(ToolState& state, int terminal, const std::vector<std::string>& arguments,
            std::ostream& out) {
  StartMenuRun(state);
  for (const std::string& argument : arguments) {
    TypeKeys(state, terminal, argument);
    out << Cp932ToUtf8(TrimRight(DisplayLine(Terminal(state.data(), terminal)))) << '\n';
  }
  return 0;
}

int RunItem(ToolState& state, int item, const std::vector<int>& indexes,
            const std::vector<std::string>& keys, std::ostream& out) {
  constexpr int kTerminal = 1;
  StartMenuRun(state);
  for (const std::string& argument : keys) TypeKeys(state, kTerminal, argument);
  // The item's text is read into at most 256 bytes. A length of zero or less means no value, which
  // prints an empty line and returns 1.
  char text[256];
  int length = ReadMemoryItem(state.data(), item, indexes.data(), static_cast<int>(indexes.size()),
                              text, sizeof text);
  if (length <= 0) {
    out << '\n';
    return 1;
  }
  out << Cp932ToUtf8(std::string_view(text, length)) << '\n';
  return 0;
}

int RunLabel(int code, const std::string& language, std::ostream& out) {
  std::optional<LabelLanguage> parsed = ParseLabelLanguage(language);
  // An unknown language and a code without a row both leave label empty, so nothing is printed and
  // 1 is returned.
  std::optional<std::string_view> label =
      parsed ? FunctionLabel(code, *parsed) : std::optional<std::string_view>();
  if (!label) return 1;
  out << Cp932ToUtf8(TrimRight(*label)) << '\n';
  return 0;
}

}  // namespace z7::cli
