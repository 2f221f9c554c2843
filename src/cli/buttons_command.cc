// z7 buttons: the button settings of the state (after the --load files). "EXT [--layer L]" prints
// the 36 buttons of extension EXT, or the 16 buttons of its layer L, one a line in UTF-8 as
// "NN,label,letter,argument" (the label without its padding; letter and argument empty when the
// button has none); "files DIR" writes one-touch101.txt and nandemo101.txt, the button files the
// main unit fetches, into DIR, creating it when missing.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/decimal.h"
#include "cli/subcommands.h"
#include "datafiles/button_files.h"
#include "platform/text.h"

namespace z7::cli {
namespace {

struct Options {
  std::string target;  // an extension number, or "files"
  std::string folder;
  int layer = 0;
};

int WriteFiles(ToolState& state, const std::string& folder, std::ostream& out, std::ostream& err) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    err << "z7 buttons: cannot make the folder " << folder << ": " << error.message() << "\n";
    return kExitNoResult;
  }
  if (Status written = WriteButtonFiles(state, folder); !written.ok()) {
    err << "z7 buttons: not written: " << written.message() << "\n";
    return kExitNoResult;
  }
  for (std::string_view name : {kOneTouchFileName, kNandemoFileName}) {
    out << (std::filesystem::path(folder) / std::string(name)).string() << '\n';
  }
  return kExitSuccess;
}

int PrintButtons(ToolState& state, const Options& options, std::ostream& out, std::ostream& err) {
  std::string error;
  std::optional<int> extension = ParseDecimal(options.target, 0, 999, &error);
  if (!extension) {
    err << "z7 buttons: EXT: " << error << " (an extension number, or \"files\")\n";
    return kExitMalformed;
  }
  const int position = PositionOfExtension(*extension);
  if (position == 0) {
    err << "z7 buttons: EXT: " << options.target
        << " is not an extension number (101-160, 201-256, 301-356, 401-456)\n";
    return kExitMalformed;
  }
  const int buttons = options.layer == 0 ? kButtons : kLayerButtons;
  for (int button = 1; button <= buttons; ++button) {
    ButtonView view = ViewOfButton(state.data(), position, options.layer, button);
    std::string label = view.label;
    label.erase(label.find_last_not_of(' ') + 1);
    char number[16];
    std::snprintf(number, sizeof number, "%02d", button);
    out << number << ',' << Cp932ToUtf8(label) << ',';
    if (view.code)
      out << view.code->letter << ',' << view.code->argument;
    else
      out << ',';
    out << '\n';
  }
  return kExitSuccess;
}

int Run(ToolState& state, const Options& options, std::ostream& out, std::ostream& err) {
  if (options.target == "files") {
    if (options.folder.empty() || options.layer != 0) {
      err << "z7 buttons: files takes the folder DIR and no --layer\n";
      return kExitMalformed;
    }
    return WriteFiles(state, options.folder, out, err);
  }
  if (!options.folder.empty()) {
    err << "z7 buttons: DIR is only for files\n";
    return kExitMalformed;
  }
  return PrintButtons(state, options, out, err);
}

}  // namespace

void AddButtonsCommand(CommandLine& command_line) {
  auto options = std::make_shared<Options>();
  CLI::App* command = command_line.Add(
      "buttons",
      "The button settings: 'EXT' prints the 36 buttons of extension EXT (or with --layer L the "
      "16 buttons of its layer L) as NN,label,letter,argument; 'files DIR' writes "
      "one-touch101.txt and nandemo101.txt, the button files the main unit fetches, into DIR",
      {"EXT [--layer L]", "files DIR"},
      [options](ToolState& state, std::ostream& out, std::ostream& err) {
        return Run(state, *options, out, err);
      });
  command->add_option("EXT", options->target, "an extension number, or files")->required();
  command->add_option("DIR", options->folder, "the folder of the button files");
  command->add_option("--layer", options->layer, "the layer (1-8) whose 16 buttons are printed")
      ->transform(DecimalIn(1, kLayers, "1-8"))
      ->type_name("L")
      ->option_text("L");
}

}  // namespace z7::cli
