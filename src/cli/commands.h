// The bodies of the z7 subcommands, apart from argument parsing so that they read as plain
// functions over the tool's state. Each writes UTF-8 to out and returns the process exit status.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/tool_state.h"

namespace z7::cli {

// Key codes of one command-line argument: each character is a key; "<BS>" is Backspace.
std::vector<uint16_t> KeysOf(const std::string& argument);

// Puts the state where an engineer's-menu run starts.
void StartMenuRun(ToolState& state);

// Feeds each argument to the terminal and prints its display line after each.
int RunKeys(ToolState& state, int terminal, const std::vector<std::string>& arguments,
            std::ostream& out);

// Types each key string on terminal 1 as RunKeys does (display not printed), then prints the memory
// item's text and a line end; no value prints an empty line and returns 1.
int RunItem(ToolState& state, int item, const std::vector<int>& indexes,
            const std::vector<std::string>& keys, std::ostream& out);

// Prints a function code's label; 1 when the code has no row.
int RunLabel(int code, const std::string& language, std::ostream& out);

}  // namespace z7::cli
