// A Ui for tests: records every message, question and file choice, answers questions from a
// queue (OK/Yes when the queue is empty) and file choices from a queue (cancel when empty).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace z7 {

class RecordingUi : public Ui {
 public:
  struct Shown {
    std::string kind;  // "message", "yes-no", "ok-cancel", "proceed", "notify", "file"
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::kNone;
  };

  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override {
    shown.push_back({"message", std::string(text), std::string(caption), icon});
  }
  bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override {
    shown.push_back({"yes-no", std::string(text), std::string(caption), icon});
    return Answer();
  }
  bool AskOkCancel(std::string_view text, std::string_view caption, MessageIcon icon) override {
    shown.push_back({"ok-cancel", std::string(text), std::string(caption), icon});
    return Answer();
  }
  // Recorded with its two buttons' words after the text, each on a line of its own.
  bool AskProceed(std::string_view text, std::string_view caption, MessageIcon icon,
                  std::string_view proceed, std::string_view cancel) override {
    shown.push_back(
        {"proceed",
         std::string(text) + "\n[" + std::string(proceed) + "]\n[" + std::string(cancel) + "]",
         std::string(caption), icon});
    return Answer();
  }
  void Notify(std::string_view text, std::string_view caption, MessageIcon icon) override {
    shown.push_back({"notify", std::string(text), std::string(caption), icon});
  }
  std::optional<std::filesystem::path> ChooseFile(FileChoice choice, std::string_view title,
                                                  std::string_view filter,
                                                  const std::filesystem::path&) override {
    shown.push_back({choice == FileChoice::kSave ? "save-file" : "open-file", std::string(filter),
                     std::string(title), MessageIcon::kNone});
    if (files.empty()) return std::nullopt;
    std::filesystem::path file = files.front();
    files.pop_front();
    return file;
  }
  ProgressRegistry& progress() override { return registry; }

  std::deque<bool> answers;
  std::deque<std::filesystem::path> files;
  std::vector<Shown> shown;
  ProgressRegistry registry;

 private:
  bool Answer() {
    if (answers.empty()) return true;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace z7
