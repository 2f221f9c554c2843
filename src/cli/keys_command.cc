// z7 keys: key strings typed on one programming terminal, the display line printed after each.
#include <memory>
#include <string>
#include <vector>

#include "cli/kept_notices.h"
#include "cli/key_strings.h"
#include "cli/subcommands.h"
#include "engine/system_data.h"

namespace z7::cli {

// Registers z7 keys. Each KEYS string is typed in turn and prints exactly one display line.
void AddKeysCommand(CommandLine& command_line) {
  struct Options {
    int terminal = 1;
    std::vector<std::string> keys;
  };
  auto options = std::make_shared<Options>();
  CLI::App* command = command_line.Add(
      "keys",
      "Type key strings on a programming terminal of a freshly initialised main unit (after the "
      "--load files); prints "
      "the display line after each string; says on stderr when a setting stored is one that no "
      "file carries",
      {"[--terminal N] KEYS..."},
      [options](ToolState& state, std::ostream& out, std::ostream& err) {
        // The notices last only for this run; when they go out of scope, their destructor unhooks
        // the engine.
        NotKeptNotices notices(state, "z7 keys", err);
        for (const std::string& text : options->keys) {
          // The whole string is typed before the display is read, so the output line shows the
          // terminal after the last key of that string.
          TypeKeys(state, options->terminal,
                   ParseKeyString(text).value_or(std::vector<uint16_t>()));
          out << ShownLine(state, options->terminal) << '\n';
        }
        return kExitSuccess;
      });
  // The terminal number is limited to 1 through kTerminals at parse time.
  command->add_option("--terminal", options->terminal, "programming terminal 1-253 (default 1)")
      ->transform(DecimalIn(1, kTerminals))
      ->type_name("N")
      ->option_text("N");
  // The check at parse time refuses a bad string before the run starts, so no key of any string
  // reaches a terminal.
  command
      ->add_option("KEYS", options->keys,
                   "key strings, each printed with its display line: 0-9 * # A-F, and <BS> for "
                   "Backspace")
      ->required()
      ->check(KeyStringCheck());
}

}  // namespace z7::cli
