// z7 diff A B: what differs between two configurations, each a project file (.z7d1 data
// settings, .z7d2 button settings, .qxd3 / .qxd4 / .csv phone books), a folder of data-set files
// or "factory" (the state a menu run starts from, with any --load files applied). What either
// side carries is compared: data settings record by record through all twelve key tables, with
// the empty-value defaults of the record lines applied ("command address (name): A -> B");
// phone-book entries and extensions field by field ("speed-dial 0042 name: 'A' -> 'B'"); buttons
// line by line ("button 101/03: ..."). Exit status 0 when nothing differs, 1 when something does, 2
// when a side cannot be loaded (as diff(1) does).
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/book_differences.h"
#include "app/data_settings_load.h"
#include "app/project_file_kinds.h"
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

bool IsDataSettingsFile(const std::string& side) {
  std::string extension = std::filesystem::path(side).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == kDataSettingsExtension;
}

// What a side carries, and so what is compared: the data settings (a .z7d1 file, a folder of
// data-set files), the phone book (.qxd3, .csv), the extension phone book (.qxd4, .csv) and the
// button settings (.z7d2).
struct Carried {
  bool settings = false;
  bool speed_dial = false;
  bool extensions = false;
  bool buttons = false;
};

Carried CarriedBy(const std::string& side) {
  Carried carried;
  if (side == kFactory) return carried;
  std::error_code error;
  if (std::filesystem::is_directory(side, error) || IsDataSettingsFile(side)) {
    carried.settings = true;
    return carried;
  }
  const ProjectFileKind* kind = ProjectFileKindOf(side);
  std::string_view extension = kind == nullptr ? "" : kind->extension;
  carried.speed_dial = extension == ".qxd3" || extension == ".csv";
  carried.extensions = extension == ".qxd4" || extension == ".csv";
  carried.buttons = extension == ".z7d2";
  return carried;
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
  } else if (const ProjectFileKind* kind = ProjectFileKindOf(side); kind != nullptr) {
    std::string message;
    if (!kind->load(state, side, message)) {
      std::string line = Cp932ToUtf8(message);
      line.erase(0, line.find_first_not_of('\n'));
      for (char& c : line) c = c == '\n' ? ' ' : c;
      err << "z7 diff: " << side << " not loaded: " << VisibleControls(line) << "\n";
      return false;
    }
    for (const std::string& note : state.phone_book().notes) {
      err << "z7 diff: " << side << ": " << Cp932ToUtf8(note) << "\n";
    }
    state.phone_book().notes.clear();
  } else {
    err << "z7 diff: " << side << ": neither a project file (" << KnownProjectFileExtensions()
        << "), a folder nor \"factory\"\n";
    return false;
  }
  PrintReadingNotes(state.reading(), "z7 diff: " + side, err);
  return true;
}

int Compare(ToolState& state, const std::string& a, const std::string& b, std::ostream& out,
            std::ostream& err) {
  // Each side starts from the state as the --load files left it: the second from a copy made
  // first, the first on the state itself (one image fewer in memory).
  auto second = std::make_unique<ToolState>();
  AssignSystemData(second->data(), state.data());
  second->phone_book() = state.phone_book();
  ToolState* sides[2] = {&state, second.get()};
  const std::string* names[2] = {&a, &b};
  for (int side = 0; side < 2; ++side) {
    if (!LoadSide(*sides[side], *names[side], err)) return kExitCannotCompare;
  }
  Carried left = CarriedBy(a), right = CarriedBy(b);
  Carried compared{left.settings || right.settings, left.speed_dial || right.speed_dial,
                   left.extensions || right.extensions, left.buttons || right.buttons};
  if (!compared.speed_dial && !compared.extensions && !compared.buttons) compared.settings = true;
  std::vector<std::string> differences;
  if (compared.settings) {
    differences =
        DifferingRecords(CaptureConfiguration(*sides[0]), CaptureConfiguration(*sides[1]));
  }
  auto add = [&differences](std::vector<std::string> more) {
    differences.insert(differences.end(), more.begin(), more.end());
  };
  if (compared.speed_dial) add(SpeedDialDifferences(*sides[0], *sides[1]));
  if (compared.extensions) add(ExtensionBookDifferences(*sides[0], *sides[1]));
  if (compared.buttons) add(ButtonDifferences(*sides[0], *sides[1]));
  for (const std::string& line : differences) out << Cp932ToUtf8(WithSettingName(line)) << "\n";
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
      "Compare two configurations, each a project file (.z7d1, .z7d2, .qxd3, .qxd4, .csv), a "
      "folder of data-set files or 'factory', in what either side carries: data settings record "
      "by record ('command address (name): A -> B'), phone-book entries and extensions field by "
      "field, "
      "buttons line by line. Exit status 0: the same, 1: they differ, 2: a side could not be "
      "loaded",
      {"A B"}, [options](ToolState& state, std::ostream& out, std::ostream& err) {
        return Compare(state, options->a, options->b, out, err);
      });
  command->add_option("A", options->a, "a project file, a folder of data-set files or factory")
      ->required();
  command->add_option("B", options->b, "the same for the other side")->required();
}

}  // namespace z7::cli
