#include "cli/terminal_ui.h"

#include <string>

#include "platform/text.h"

namespace z7::cli {

void TerminalUi::Write(std::string_view text, std::string_view caption) {
  std::string line = Cp932ToUtf8(caption) + ": " + Cp932ToUtf8(text);
  // Message texts begin and end with line breaks meant for a box; one line reads better here.
  for (char& c : line) {
    if (c == '\n') c = ' ';
  }
  line = VisibleControls(line);  // the text may quote a value of a file
  std::lock_guard<std::mutex> lock(mutex_);
  err_ << line << std::endl;
}

void TerminalUi::ShowMessage(std::string_view text, std::string_view caption, MessageIcon) {
  Write(text, caption);
}

void TerminalUi::Notify(std::string_view text, std::string_view caption, MessageIcon) {
  Write(text, caption);
}

bool TerminalUi::AskYesNo(std::string_view text, std::string_view caption, MessageIcon) {
  Write(std::string(text) + " [y/n]", caption);
  std::string answer;
  if (!std::getline(in_, answer)) return false;
  return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

std::optional<std::filesystem::path> TerminalUi::ChooseFile(FileChoice, std::string_view title,
                                                            std::string_view,
                                                            const std::filesystem::path&) {
  Write("no file chooser on the command line; name the file as an option", title);
  return std::nullopt;
}

}  // namespace z7::cli
