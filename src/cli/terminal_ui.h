// TerminalUi: the Ui of the command line. Messages go to the error stream in UTF-8 with their
// caption, one line each; questions read y/n from the input stream; file choices are not asked
// (the command line names its files). Notify may be called from any thread.
#pragma once

#include <istream>
#include <mutex>
#include <ostream>

#include "platform/ui.h"

namespace z7::cli {

class TerminalUi : public Ui {
 public:
  TerminalUi(std::istream& in, std::ostream& err) : in_(in), err_(err) {}

  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
  bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override;
  void Notify(std::string_view text, std::string_view caption, MessageIcon icon) override;
  std::optional<std::filesystem::path> ChooseFile(FileChoice choice, std::string_view title,
                                                  std::string_view filter,
                                                  const std::filesystem::path& suggested) override;
  ProgressRegistry& progress() override { return progress_; }

 private:
  void Write(std::string_view text, std::string_view caption);

  std::istream& in_;
  std::ostream& err_;
  std::mutex mutex_;
  ProgressRegistry progress_;
};

}  // namespace z7::cli
