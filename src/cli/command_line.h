// The z7 command line: the subcommands, the help pages and the one place where a malformed
// command line becomes a message on stderr and exit status 2. Every subcommand is registered
// through CommandLine::Add and run by CommandLine::Run, so an option that every subcommand shares
// is registered in Add and acted on in Run, around the subcommand's own run.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/tool_state.h"
#include "cli/help_format.h"

namespace z7::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitNoResult = 1;   // a subcommand's own "no value" or failure
inline constexpr int kExitMalformed = 2;  // the command line itself is wrong

// The body of a subcommand, run after a successful parse: writes its results to out and its
// complaints to err, and returns the exit status.
using SubcommandRun = std::function<int(ToolState& state, std::ostream& out, std::ostream& err)>;

class CommandLine {
 public:
  CommandLine();
  ~CommandLine();

  // Registers a subcommand. synopsis: its usage lines, each the text after "z7 NAME" (one per
  // form). The subcommand's own options and checks go on the returned app; run is called after
  // a successful parse when the subcommand was chosen.
  CLI::App* Add(const std::string& name, const std::string& description,
                std::vector<std::string> synopsis, SubcommandRun run);

  // Parses the arguments and runs the chosen subcommand; returns the process's exit status.
  // --help and --version print to out; every malformed command line gets a message naming the
  // bad part, the usage on err and kExitMalformed, with nothing on out.
  int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

 private:
  int Malformed(const std::string& message, const CLI::App* app, std::ostream& err) const;

  std::shared_ptr<HelpFormatter> formatter_;
  CLI::App app_;
  struct Subcommand;
  std::vector<std::unique_ptr<Subcommand>> subcommands_;
};

// Checks for option values, each message naming the value: a decimal number in low..high (see
// ParseDecimal; range_text names the range in messages), and a key string (see ParseKeyString).
CLI::Validator DecimalIn(int low, int high, std::string range_text = "");
CLI::Validator KeyStringCheck();

}  // namespace z7::cli
