// The z7 console: an interactive programming terminal for people who think in commands. Each
// line typed is a key string for one terminal of the main unit (as loaded), answered with
// the display line as the telephone shows it; the terminal's state carries from line to line.
// Lines that begin with ":" are the console's own commands (":help", ":quit"). Input from a pipe
// works the same without prompts, so that a script can drive it: every key-string line, taken or
// refused, answers exactly one display line.
#pragma once

#include <istream>
#include <ostream>
#include <string_view>

#include "app/tool_state.h"

namespace z7::cli {

// What a console command works on.
struct ConsoleContext {
  ToolState& state;
  int terminal;  // 1-253
  std::ostream& out;
  std::ostream& err;
};

class Console {
 public:
  // Starts a session on the terminal of the state as it stands (the command line starts a menu
  // run and applies the --load files first). Outside an interactive
  // session every message names the number of the input line it is about.
  Console(ToolState& state, int terminal, std::ostream& out, std::ostream& err, bool interactive);

  // Handles one line of input; false once the session has ended. A refused line (a character
  // that is not a key, an unknown ":" word) gets a message on err and the session goes on.
  bool HandleLine(std::string_view line);

  bool refused_any() const { return refused_any_; }

 private:
  void Refuse(const std::string& message);

  ConsoleContext context_;
  bool interactive_;
  int line_number_ = 0;
  bool refused_any_ = false;
};

// Runs a session over in until ":quit" or the end of the input, greeting and prompting only when
// interactive. Returns the exit status: 0, or 1 when any line was refused.
int RunConsole(ToolState& state, int terminal, std::istream& in, std::ostream& out,
               std::ostream& err, bool interactive);

}  // namespace z7::cli
