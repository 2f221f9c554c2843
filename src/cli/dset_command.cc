// z7 dset: the data-set files of the main unit's programming data. "write DIR" makes the
// thirteen files (dset-000.txt ... dset-9400.txt) in DIR, creating it when missing; every file
// not completed is named on stderr and the exit status is 1, since a partial set would otherwise
// go to a main unit as if whole. "read DIR" applies the data-set files DIR holds, by the names of
// a main unit's reading (dset-000.txt ... dset-9000.txt) and by the names "write" gives them,
// prints which files it applied and which it skipped (the button files one-touch.txt and
// nandemo.txt go to the button readers), and names on stderr every item and button line it did
// not apply; a file that does not parse applies nothing and the exit status is 1.
#include <filesystem>
#include <memory>
#include <string>

#include "cli/reading_notes.h"
#include "cli/subcommands.h"
#include "datafiles/dataset_reader.h"
#include "datafiles/dataset_writer.h"
#include "datafiles/reading_list.h"
#include "platform/text.h"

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

std::string NameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

int ReadFiles(ToolState& state, const std::string& folder, std::ostream& out, std::ostream& err) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    err << "z7 dset: " << folder << " is not a folder\n";
    return kExitNoResult;
  }
  std::vector<ReadingFile> files = DataSetFilesIn(folder);
  ReadingOutcome outcome = ApplyDataSetFiles(state, files);
  if (!outcome.completed) {
    err << "z7 dset: " << VisibleControls(outcome.error) << "\nz7 dset: nothing was applied\n";
    return kExitNoResult;
  }
  for (const std::string& path : outcome.applied) out << "applied " << NameOf(path) << "\n";
  for (int index = 0; index < kReadingListLength; ++index) {
    bool present = false;
    for (const ReadingFile& file : files) present = present || file.index == index;
    if (!present && kReadingList[index].digits != 0) {
      out << "skipped " << ReadingListName(index) << " (not in the folder)\n";
    }
  }
  PrintReadingNotes(state.reading(), "z7 dset", err);
  if (outcome.applied.empty()) {
    err << "z7 dset: no data-set file in " << folder << "\n";
    return kExitNoResult;
  }
  return kExitSuccess;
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
      "and the exit status is 1. 'read DIR' applies the data-set files in DIR (and the button "
      "files one-touch.txt and nandemo.txt) and says which it applied and skipped; items not "
      "applied are named on stderr; a file that does not parse "
      "applies nothing and the exit status is 1",
      {"write DIR", "read DIR"}, [options](ToolState& state, std::ostream& out, std::ostream& err) {
        if (options->action == "read") return ReadFiles(state, options->folder, out, err);
        return WriteFiles(state, options->folder, err);
      });
  command->add_option("ACTION", options->action, "write or read")
      ->required()
      ->check(CLI::IsMember({"write", "read"}));
  command->add_option("DIR", options->folder, "the folder of the files")->required();
}

}  // namespace z7::cli
