// The options every subcommand shares: --load FILE and --save FILE (each repeatable; the kind of
// file from its extension), --save-extensions FILE.csv (the extension phone book as CSV) and
// --no-wait. A load's refused or skipped lines are named on err; the load goes on. Loads are
// applied in order to a freshly initialised main unit before the subcommand runs and saves are made
// after it; a failed load or a failed subcommand skips every save, so a file is never saved from a
// state that is not what was asked.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/tool_state.h"
#include "cli/command_line.h"

namespace z7::cli {

struct SharedOptions {
  std::vector<std::string> loads;
  std::vector<std::string> saves;
  std::vector<std::string> extension_saves;  // --save-extensions FILE.csv
  bool no_wait = false;
  bool strict = false;  // a phone-book file whose values a load would change is refused whole
};

void AddSharedOptions(CLI::App* subcommand, SharedOptions& options);

// The order project files are applied in: as given, except that a button-settings file given
// before a phone-book file waits until the last phone-book file is in, since its phone-book
// buttons need their entries.
std::vector<std::string> LoadOrder(const std::vector<std::string>& loads);

// Saves the state as the project file at path, its kind from the extension; false with the
// reason on err (an unknown extension, a kind without a saver, a failed write).
bool SaveProjectFile(ToolState& state, const std::string& path, std::ostream& err);

// Starts the menu run, applies the loads, runs the subcommand and makes the saves; returns the
// exit status: the subcommand's, or kExitNoResult when a load or save failed (each failure named
// on err).
int RunWithSharedOptions(ToolState& state, const SharedOptions& options, const SubcommandRun& run,
                         std::ostream& out, std::ostream& err);

}  // namespace z7::cli
