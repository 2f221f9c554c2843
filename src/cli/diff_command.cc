// z7 diff A B: what differs between two configurations, each a data-settings file (.z7d1), a
// folder of data-set files or "factory" (the state a menu run starts from, with any --load files
// applied). Both are captured through all twelve key tables and compared record by record, with
// the empty-value defaults of the record lines applied. Prints "command address: A -> B" for each
// record that differs; exit status 0 when none does, 1 when some do, 2 when a side cannot be
// loaded (as diff(1) does).
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/data_settings_load.h"
#include "cli/reading_notes.h"
#include "cli/subcommands.h"
#include "datafiles/configuration_records.h"
#include "datafiles/dataset_reader.h"
#include "platform/text.h"

namespace z7::cli {
namespace {

constexpr int kExitDiffers = 1;
constexpr int kExitCannotCompare = kExitMalformed;
constexpr std::string_view kFactory = "factory";
constexpr std::string_view kDataSettingsExtension = ".z7d1";

// Everything of the image that configuration lives in (the phone books and the engine's working
// state excluded): what each side starts from.
std::vector<uint8_t> Configuration(const SystemData& data) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&data);
  return std::vector<uint8_t>(bytes, bytes + offsetof(SystemData, phone_book));
}

void Restore(SystemData& data, const std::vector<uint8_t>& configuration) {
  std::memcpy(static_cast<void*>(&data), configuration.data(), configuration.size());
}

bool IsDataSettingsFile(const std::string& side) {
  std::string extension = std::filesystem::path(side).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == kDataSettingsExtension;
}

// Loads one side onto the state; false (with the reason on err) when it cannot be.
bool LoadSide(ToolState& state, const std::string& side, std::ostream& err) {
  if (side == kFactory) return true;
  std::error_code error;
  if (std::filesystem::is_directory(side, error)) {
    std::vector<ReadingFile> files = DataSetFilesIn(side);
    if (files.empty()) {
      err << "z7 diff: " << side << ": no data-set file in this folder\n";
      return false;
    }
    ReadingOutcome outcome = ApplyDataSetFiles(state, files);
    if (!outcome.completed) {
      err << "z7 diff: " << VisibleControls(outcome.error) << "\n";
      return false;
    }
  } else if (IsDataSettingsFile(side)) {
    std::string message;
    if (!LoadDataSettingsFile(state, side, message)) {
      std::string line = Cp932ToUtf8(message);
      line.erase(0, line.find_first_not_of('\n'));
      for (char& c : line) c = c == '\n' ? ' ' : c;
      err << "z7 diff: " << side << " not loaded: " << VisibleControls(line) << "\n";
      return false;
    }
  } else {
    err << "z7 diff: " << side << ": neither a .z7d1 file, a folder nor \"factory\"\n";
    return false;
  }
  PrintReadingNotes(state.reading(), "z7 diff: " + side, err);
  return true;
}

int Compare(ToolState& state, const std::string& a, const std::string& b, std::ostream& out,
            std::ostream& err) {
  const std::vector<uint8_t> start = Configuration(state.data());
  std::vector<ConfigurationRecord> records[2];
  const std::string* sides[2] = {&a, &b};
  for (int side = 0; side < 2; ++side) {
    Restore(state.data(), start);
    if (!LoadSide(state, *sides[side], err)) return kExitCannotCompare;
    records[side] = CaptureConfiguration(state);
  }
  std::vector<std::string> differences = DifferingRecords(records[0], records[1]);
  for (const std::string& line : differences) out << Cp932ToUtf8(line) << "\n";
  return differences.empty() ? kExitSuccess : kExitDiffers;
}

}  // namespace

void AddDiffCommand(CommandLine& command_line) {
  struct Options {
    std::string a;
    std::string b;
  };
  auto options = std::make_shared<Options>();
  CLI::App* command = command_line.Add(
      "diff",
      "Compare two configurations, each a .z7d1 file, a folder of data-set files or 'factory', "
      "record by record; prints 'command address: A -> B' for each record that differs. Exit "
      "status 0: the same, 1: they differ, 2: a side could not be loaded",
      {"A B"}, [options](ToolState& state, std::ostream& out, std::ostream& err) {
        return Compare(state, options->a, options->b, out, err);
      });
  command->add_option("A", options->a, "a .z7d1 file, a folder of data-set files or factory")
      ->required();
  command->add_option("B", options->b, "the same for the other side")->required();
}

}  // namespace z7::cli
