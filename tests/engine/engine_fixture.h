// What the engine tests share: a freshly initialised ToolState, and the display line that keys
// leave on a terminal, typed one by one (Type) or as one command string (Run). Lines come back as
// the engine shows them (CP932 bytes) without their trailing blanks.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/tool_state.h"
#include "engine/display.h"
#include "engine/key_dispatch.h"
#include "engine/program_engine.h"
#include "engine/system_initialise.h"

namespace z7 {

// What Run answers when RunCommandString fails; no display line can read so.
inline constexpr char kRefused[] = "refused";

inline std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Presses the keys on the terminal ("<" stands for Backspace) and returns its display line.
inline std::string TypeKeys(ProgramEngine& engine, std::string_view keys, int terminal = 1) {
  for (char c : keys) engine.PressKey(terminal, c == '<' ? kBackspaceKey : static_cast<uint8_t>(c));
  return TrimRight(DisplayLine(Terminal(engine.data(), terminal)));
}

// The line RunCommandString leaves on the terminal, or kRefused when it fails.
inline std::string RunKeys(ProgramEngine& engine, std::string_view keys, int terminal = 1) {
  std::optional<std::string> line = engine.RunCommandString(terminal, keys);
  return line ? TrimRight(*line) : kRefused;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { SystemInitialise(data()); }

  SystemData& data() { return state.data(); }
  ProgramEngine& engine() { return state.engine(); }
  TerminalRecord& Record(int terminal = 1) { return Terminal(data(), terminal); }

  std::string Type(std::string_view keys, int terminal = 1) {
    return TypeKeys(engine(), keys, terminal);
  }
  std::string Run(std::string_view keys, int terminal = 1) {
    return RunKeys(engine(), keys, terminal);
  }

  ToolState state;
};

}  // namespace z7
