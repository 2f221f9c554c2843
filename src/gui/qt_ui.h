// The Ui of the dialogs: message boxes, questions and file choosers in Qt, with the tool's CP932
// texts converted at this edge. Tests answer in place of a person through SetAnswerer and
// SetFileAnswerer (no modal loop is entered then); every question asked is passed to them.
// GUI thread only, except Notify, which posts its message box to the GUI thread.
#pragma once

#include <QWidget>
#include <functional>

#include "platform/ui.h"

namespace z7::gui {

enum class Buttons { kOk, kYesNo, kOkCancel };

struct Asked {
  std::string text;  // CP932
  std::string caption;
  MessageIcon icon;
  Buttons buttons;
};

// Returns the answer: true for OK or Yes.
using Answerer = std::function<bool(const Asked& asked)>;
using FileAnswerer = std::function<std::optional<std::filesystem::path>(
    FileChoice choice, const std::string& title, const std::string& filter)>;

class QtUi : public Ui {
 public:
  explicit QtUi(ProgressRegistry& progress) : progress_(progress) {}

  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
  bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override;
  bool AskOkCancel(std::string_view text, std::string_view caption, MessageIcon icon) override;
  bool AskProceed(std::string_view text, std::string_view caption, MessageIcon icon,
                  std::string_view proceed, std::string_view cancel) override;
  void Notify(std::string_view text, std::string_view caption, MessageIcon icon) override;
  std::optional<std::filesystem::path> ChooseFile(FileChoice choice, std::string_view title,
                                                  std::string_view filter,
                                                  const std::filesystem::path& suggested) override;
  ProgressRegistry& progress() override { return progress_; }

  // Replaces the person in front of the message boxes and file choosers (nullptr: ask again).
  static void SetAnswerer(Answerer answerer);
  static void SetFileAnswerer(FileAnswerer answerer);

 private:
  bool Ask(std::string_view text, std::string_view caption, MessageIcon icon, Buttons buttons);

  ProgressRegistry& progress_;
};

// The filter form "description|*.ext|description|*.ext|" as Qt's "description (*.ext);;...".
QString QtFilterOf(std::string_view cp932_filter);
// The first extension of such a filter, without the dot: "z7d1".
QString DefaultSuffixOf(std::string_view cp932_filter);

}  // namespace z7::gui
