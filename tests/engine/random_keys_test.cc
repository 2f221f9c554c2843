// Random key strings on every terminal: whatever is typed, the engine never writes outside the
// display line or the image (the sanitizer build checks that) and never leaves a terminal in a
// state it cannot dispatch. Bounded and seeded, so every run is the same.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/tool_state.h"
#include "engine/key_dispatch.h"
#include "engine/system_initialise.h"

namespace z7 {
namespace {

TEST(RandomKeysTest, NoKeySequenceBreaksTheEngine) {
  ToolState state;
  SystemInitialise(state.data());
  std::mt19937 random(20261215);
  // Mostly the keys an installer types, with the prefixes of real commands, and some noise.
  const std::string alphabet = "0123456789**##ABCDEF\b-xP ";
  const char* prefixes[] = {"*0",    "*9",    "*1",    "*2",   "*3",    "*4",
                            "*5",    "*6",    "*7",    "*8",   "*0030", "*0082",
                            "*0007", "*0024", "*9400", "*169", "*9361", "*0034"};
  for (int round = 0; round < 60000; ++round) {
    int terminal = 1 + static_cast<int>(random() % kTerminals);
    std::string keys = prefixes[random() % std::size(prefixes)];
    int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) keys += alphabet[random() % alphabet.size()];
    state.engine().RunCommandString(terminal, keys);
    const TerminalRecord& record = Terminal(state.data(), terminal);
    ASSERT_EQ(record.display[kDisplayWidth], 0) << keys;
    ASSERT_LE(record.cursor, kDisplayWidth) << keys;
    ASSERT_GE(DispatchRow(record.state), 0) << keys;
  }
}

}  // namespace
}  // namespace z7
