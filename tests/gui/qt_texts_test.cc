// Qt's own dialogs in Japanese, as the desktop application starts them (the test main loads the
// translations through the same function): the file chooser the tool opens and its question
// boxes. The file chooser's picture is kept under artefacts/gui/.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>

#include "gui_fixture.h"

namespace z7::gui {
namespace {

// Runs `step` on the first modal dialog of type T that comes up; fails when none comes.
template <typename T>
void WhenModalOf(std::function<void(T*)> step) {
  // Polls every 10 ms and gives up after 3000 polls, so a dialog has about 30 seconds to appear
  // before the test fails.
  constexpr int kPollMs = 10;
  constexpr int kGiveUpPolls = 3000;
  // The timer is parented to the application because this function returns before the dialog
  // exists: the caller opens the dialog only after scheduling this step, and that call blocks
  // inside the dialog's own event loop.
  auto* timer = new QTimer(QApplication::instance());
  // The poll count sits behind a shared pointer because the non-mutable lambda can change it only
  // through the captured pointer.
  auto polls = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, step, polls] {
    // qobject_cast yields null both when no modal widget is up and when the topmost one is of
    // another type, so either case just waits for the next poll.
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->deleteLater();
      // The timer is stopped before `step` runs, so the step runs at most once even if it spins
      // its own event loop.
      timer->stop();
      step(dialog);
      return;
    }
    if (++*polls < kGiveUpPolls) return;
    timer->stop();
    timer->deleteLater();
    ADD_FAILURE() << "the dialog " << T::staticMetaObject.className() << " never came";
    // Closes every modal dialog still open, so the blocking call under test returns and the test
    // fails instead of hanging.
    while (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      open->done(QDialog::Rejected);
    }
  });
  timer->start(kPollMs);
}

QStringList ButtonTexts(QDialogButtonBox* box) {
  QStringList texts;
  for (QAbstractButton* button : box->buttons()) texts << button->text();
  return texts;
}

// With no answerer set, ChooseFile has to show a real QFileDialog, once for opening and once for
// saving.
TEST_F(GuiTest, FileChooserShowsQtsOwnTextsInJapanese) {
  QtUi::SetFileAnswerer(nullptr);
  for (FileChoice choice : {FileChoice::kOpen, FileChoice::kSave}) {
    QStringList texts;
    bool native = true;
    // Scheduled before ChooseFile, which does not return until the dialog closes.
    WhenModalOf<QFileDialog>([&](QFileDialog* dialog) {
      // A native dialog is not a Qt widget, so it would have no button box whose texts Qt's
      // translations could be checked against.
      native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
      if (auto* box = dialog->findChild<QDialogButtonBox*>()) texts = ButtonTexts(box);
      if (choice == FileChoice::kSave) Screenshot(dialog, "QFileDialog-ja");
      // Rejecting makes ChooseFile return no path, which the next check expects.
      dialog->reject();
    });
    std::optional<std::filesystem::path> chosen =
        ui.ChooseFile(choice, Cp932("ファイルを開く"), Cp932("データ設定ファイル|*.z7d1|"), folder);
    EXPECT_FALSE(chosen.has_value());
    EXPECT_FALSE(native);
    EXPECT_TRUE(texts.contains(Q("キャンセル"))) << texts.join(", ").toStdString();
    QString accept = Q(choice == FileChoice::kSave ? "保存" : "開く");
    // The check uses startsWith, so the accept button may carry more text after the word.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& text) {
      return text.startsWith(accept);
    })) << texts.join(", ").toStdString();
  }
}

TEST_F(GuiTest, QuestionBoxesAnswerWithJapaneseButtons) {
  QtUi::SetAnswerer(nullptr);
  QStringList texts;
  WhenModalOf<QMessageBox>([&](QMessageBox* box) {
    for (QAbstractButton* button : box->buttons()) texts << button->text();
    // Answering No makes AskYesNo return false, checked just below.
    box->done(QMessageBox::No);
  });
  EXPECT_FALSE(ui.AskYesNo(Cp932("終了しますか？"), Cp932("確認"), MessageIcon::kQuestion));
  for (const char* expected : {"はい", "いいえ"}) {
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [&](const QString& text) { return text.startsWith(Q(expected)); }))
        << expected << " among " << texts.join(", ").toStdString();
  }
}

TEST_F(GuiTest, TheWriteCheckBoxNamesItsTwoChoicesAndStopsOnEnter) {
  QtUi::SetAnswerer(nullptr);
  const std::string proceed = Cp932("このまま書込"), cancel = Cp932("キャンセル");
  // Runs once clicking the cancel button and once clicking the proceed button, and compares
  // AskProceed's result with the choice.
  for (bool go_on : {false, true}) {
    QStringList texts;
    QString default_text;
    WhenModalOf<QMessageBox>([&](QMessageBox* box) {
      for (QAbstractButton* button : box->buttons()) texts << button->text();
      // The default button is the one Enter presses, so cancel must be the default for Enter to
      // stop the writing.
      if (box->defaultButton() != nullptr) default_text = box->defaultButton()->text();
      if (go_on) Screenshot(box, "write-check");
      for (QAbstractButton* button : box->buttons()) {
        // Buttons are matched on the CP932 texts converted back, the same strings passed to
        // AskProceed.
        if (button->text() == FromCp932(go_on ? proceed : cancel)) button->click();
      }
    });
    EXPECT_EQ(ui.AskProceed(Cp932("エラー 0030 101/03: ..."), Cp932("確認"), MessageIcon::kWarning,
                            proceed, cancel),
              go_on);
    // Exactly the two named buttons, with no button of Qt's own added.
    EXPECT_EQ(texts.size(), 2) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains(FromCp932(proceed))) << texts.join(", ").toStdString();
    EXPECT_EQ(default_text, FromCp932(cancel));
  }
}

}  // namespace
}  // namespace z7::gui
