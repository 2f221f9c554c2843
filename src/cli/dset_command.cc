// z7 dset: the data-set files of the main unit's programming data. "write DIR" makes the
// thirteen files (dset-000.txt ... dset-9400.txt) in DIR, creating it when missing; every file
// not completed is named on stderr and the exit status is 1, since a partial set would otherwise
// go to a main unit as if whole.
#include <filesystem>
#include <memory>
#include <string>

#include "cli/subcommands.h"
#include "datafiles/dataset_writer.h"

namespace z7::cli {
namespace {

int WriteFiles(ToolState& state, const std::string& folder, std::ostream& err) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    err << "z7 dset: cannot make the folder " << folder << ": " << error.message() << "\n";
    return kExitNoResult;
  }
  std::vector<std::string> failures = MakeDataSetFiles(state, folder);
  for (const std::string& failure : failures) err << "z7 dset: not written: " << failure << "\n";
  return failures.empty() ? kExitSuccess : kExitNoResult;
}

}  // namespace

void AddDsetCommand(CommandLine& command_line) {
  struct Options {
    std::string action;
    std::string folder;
  };
  auto options = std::make_shared<Options>();
  CLI::App* command = command_line.Add(
      "dset",
      "The data-set files of the main unit's programming data: 'write DIR' makes the thirteen "
      "files of the state (after the --load files) in DIR; a file not written is named on stderr "
      "and the exit status is 1",
      {"write DIR"}, [options](ToolState& state, std::ostream&, std::ostream& err) {
        return WriteFiles(state, options->folder, err);
      });
  command->add_option("ACTION", options->action, "write")
      ->required()
      ->check(CLI::IsMember({"write"}));
  command->add_option("DIR", options->folder, "the folder of the files")->required();
}

}  // namespace z7::cli
