// z7: the command line of the maintenance tool. A malformed command line ends with a message and
// exit status 2; a subcommand's own failures use the statuses it documents. Typed without a
// subcommand at a terminal on a desktop, z7 opens the main dialog (z7 gui); anywhere else (no
// display, or input from a pipe or a file) it answers as a malformed command line does.
#include <unistd.h>

#include <iostream>

#include "cli/command_line.h"
#include "cli/subcommands.h"
#include "gui/desktop.h"

int main(int argc, char** argv) {
  z7::cli::CommandLine command_line;
  z7::cli::AddKeysCommand(command_line);
  z7::cli::AddItemCommand(command_line);
  z7::cli::AddLabelCommand(command_line);
  z7::cli::AddConsoleCommand(command_line);
  z7::cli::AddDsetCommand(command_line);
  z7::cli::AddUserCommand(command_line);
  z7::cli::AddPhonebookCommand(command_line);
  z7::cli::AddDiffCommand(command_line);
  z7::cli::AddFindCommand(command_line);
  z7::cli::AddCheckCommand(command_line);
  z7::cli::AddReadUnitCommand(command_line);
  z7::cli::AddWriteUnitCommand(command_line);
  z7::cli::AddReadPhonebookCommand(command_line);
  z7::cli::AddWritePhonebookCommand(command_line);
  z7::cli::AddHistoryCommand(command_line);
  z7::cli::AddRestoreCommand(command_line);
  z7::cli::AddPageCommand(command_line);
  z7::cli::AddSubmitCommand(command_line);
  z7::cli::AddButtonsCommand(command_line);
  z7::cli::AddPrintCommand(command_line);
  z7::cli::AddEditCommand(command_line);
  z7::cli::AddGuiCommand(command_line);
  if (argc == 1 && z7::gui::DesktopAvailable() && isatty(STDIN_FILENO) == 1) {
    const char* const desktop[] = {argv[0], "gui", nullptr};
    return command_line.Run(2, desktop, std::cout, std::cerr);
  }
  return command_line.Run(argc, argv, std::cout, std::cerr);
}
