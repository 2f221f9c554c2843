// What the dialog tests share: a tool state and session in a folder of their own, the Qt Ui with
// its questions answered from a queue (Yes/OK when it is empty) and recorded, file choosers
// answered from a queue, controls found by resource number, modal dialogs scripted by the name
// of the dialog they expect, and screenshots saved under artefacts/gui/.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../app/fake_editing.h"
#include "app/browser_editing.h"
#include "app/menu_session.h"
#include "app/tool_state.h"
#include "common/temporary_folder.h"
#include "gui/gui_context.h"
#include "gui/qt_text.h"
#include "gui/qt_ui.h"
#include "platform/text.h"

namespace z7::gui {

inline std::string Cp932(std::string_view utf8) { return Utf8ToCp932(utf8).value(); }
inline QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), utf8.size()); }

template <typename T = QWidget>
T* Control(QWidget* root, int id) {
  T* found = root->findChild<T*>(ControlName(id));
  EXPECT_NE(found, nullptr) << "no control " << id << " in " << root->objectName().toStdString();
  return found;
}

// Saves a picture of the widget for a person to look at.
inline void Screenshot(QWidget* widget, const std::string& name) {
  std::filesystem::path folder = std::filesystem::path(Z7_ARTEFACTS) / "gui";
  std::filesystem::create_directories(folder);
  widget->adjustSize();
  EXPECT_TRUE(widget->grab().save(QString::fromStdString((folder / (name + ".png")).string())))
      << name;
}

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = temporary_.path();
    StartMenuRun(*state);
    state->pacing() = Pacing::NoWait();
    session.start_directory = folder;
    session.sites = (folder / "sites").string();  // the writes' site folders stay here
    QtUi::SetAnswerer([this](const Asked& asked) {
      asked_.push_back(asked);
      if (answers.empty()) return true;
      bool answer = answers.front();
      answers.pop_front();
      return answer;
    });
    QtUi::SetFileAnswerer([this](FileChoice, const std::string&,
                                 const std::string&) -> std::optional<std::filesystem::path> {
      if (files.empty()) return std::nullopt;
      std::filesystem::path file = files.front();
      files.pop_front();
      return file;
    });
  }

  void TearDown() override {
    for (QTimer* timer : timers_) delete timer;
    timers_.clear();
    QtUi::SetAnswerer(nullptr);
    QtUi::SetFileAnswerer(nullptr);
  }

  // Runs `step` on the modal dialog named `name` once it is the active modal widget (the step
  // may open further dialogs; arm their steps before). A dialog that never comes is a failure,
  // and every modal dialog still open then is ended so that the test returns.
  void WhenModal(const QString& name, std::function<void(QDialog*)> step) {
    constexpr int kPollMs = 10;
    constexpr int kGiveUpPolls = 3000;
    auto* timer = new QTimer;
    timers_.push_back(timer);
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, name, step, polls] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog != nullptr && dialog->objectName() == name) {
        timer->stop();
        step(dialog);
        return;
      }
      if (++*polls < kGiveUpPolls) return;
      timer->stop();
      ADD_FAILURE() << "the dialog " << name.toStdString() << " never came";
      while (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        open->done(QDialog::Rejected);
      }
    });
    timer->start(kPollMs);
  }

  // The questions and messages asked so far (CP932 texts).
  const std::vector<Asked>& asked() const { return asked_; }
  void ClearAsked() { asked_.clear(); }
  bool WasAsked(std::string_view cp932_text) const {
    for (const Asked& one : asked_) {
      if (one.text == cp932_text) return true;
    }
    return false;
  }
  std::string AskedTexts() const {
    std::string all;
    for (const Asked& one : asked_) all += Cp932ToUtf8(one.caption + ": " + one.text) + "\n";
    return all;
  }

  std::unique_ptr<ToolState> state = std::make_unique<ToolState>();
  AppSession session;
  QtUi ui{state->progress()};
  FakeEditing editing{*state};
  z7test::TemporaryFolder temporary_{"z7-gui-"};
  std::filesystem::path folder;
  std::vector<std::string> browsed;  // the addresses a browser was opened on
  GuiContext context{*state,
                     session,
                     ui,
                     editing,
                     std::filesystem::path(),
                     [this](const std::string& address, std::string&) {
                       browsed.push_back(address);
                       return true;
                     }};
  std::deque<bool> answers;
  std::deque<std::filesystem::path> files;

 private:
  std::vector<Asked> asked_;
  std::vector<QTimer*> timers_;
};

}  // namespace z7::gui
