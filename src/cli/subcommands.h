// The subcommands of z7. Each file *_command.cc registers one on the command line, with its
// options, its checks and its body; main adds them in the order the help lists them.
#pragma once

#include "cli/command_line.h"

namespace z7::cli {

void AddKeysCommand(CommandLine& command_line);
void AddItemCommand(CommandLine& command_line);
void AddLabelCommand(CommandLine& command_line);
void AddConsoleCommand(CommandLine& command_line);
void AddDsetCommand(CommandLine& command_line);
void AddUserCommand(CommandLine& command_line);
void AddPhonebookCommand(CommandLine& command_line);
void AddDiffCommand(CommandLine& command_line);
void AddFindCommand(CommandLine& command_line);
void AddCheckCommand(CommandLine& command_line);
// The main-unit link.
void AddReadUnitCommand(CommandLine& command_line);
void AddWriteUnitCommand(CommandLine& command_line);
void AddReadPhonebookCommand(CommandLine& command_line);
void AddWritePhonebookCommand(CommandLine& command_line);
void AddHistoryCommand(CommandLine& command_line);
void AddRestoreCommand(CommandLine& command_line);
void AddSubmitCommand(CommandLine& command_line);
void AddPageCommand(CommandLine& command_line);
void AddButtonsCommand(CommandLine& command_line);
void AddPrintCommand(CommandLine& command_line);
// The browser editor.
void AddEditCommand(CommandLine& command_line);
// The desktop application.
void AddGuiCommand(CommandLine& command_line);

}  // namespace z7::cli
