// z7 console: the interactive programming terminal over standard input.
#include <unistd.h>

#include <iostream>
#include <memory>

#include "cli/console.h"
#include "cli/subcommands.h"
#include "engine/system_data.h"

namespace z7::cli {

// Registers "console" on the command line; its action runs a session on standard input.
void AddConsoleCommand(CommandLine& command_line) {
  struct Options {
    int terminal = 1;
  };
  // Shared so that the action lambda, kept after this returns, still reads the --terminal value
  // parsed into it.
  auto options = std::make_shared<Options>();
  CLI::App* command = command_line.Add(
      "console",
      "An interactive programming terminal: each line read is a key string, answered with the "
      "display line; the state carries from line to line. :help lists the console's commands, "
      ":quit ends it. Reads a pipe as well, one display line per key-string line and no prompt; "
      "exits with status 1 when a line was refused",
      {"[--terminal N]"}, [options](ToolState& state, std::ostream& out, std::ostream& err) {
        // A terminal on stdin means an interactive session with greeting and prompts; a pipe or
        // file gets none, and messages name input line numbers.
        return RunConsole(state, options->terminal, std::cin, out, err, isatty(STDIN_FILENO) == 1);
      });
  // Values outside 1..kTerminals are refused, and the help names the value N.
  command->add_option("--terminal", options->terminal, "programming terminal 1-253 (default 1)")
      ->transform(DecimalIn(1, kTerminals))
      ->type_name("N")
      ->option_text("N");
}

}  // namespace z7::cli
