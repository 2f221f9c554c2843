// z7 gui (and z7 alone, where there is a display): the desktop application, the main dialog and
// every dialog behind it. Without a display it says so and exits with status 1.
#include "cli/subcommands.h"
#include "gui/desktop.h"

namespace z7::cli {

void AddGuiCommand(CommandLine& command_line) {
  command_line.Add("gui",
                   "Open the main dialog of the tool (the default when z7 is run without a "
                   "subcommand on a desktop)",
                   {""}, [](ToolState& state, std::ostream&, std::ostream& err) {
                     std::string error;
                     int status = gui::RunDesktopApplication(state, error);
                     if (status != 0) err << "z7 gui: " << error << "\n";
                     return status == 0 ? kExitSuccess : kExitNoResult;
                   });
}

}  // namespace z7::cli
