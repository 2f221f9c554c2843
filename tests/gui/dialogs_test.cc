// The dialogs one at a time, scripted through their controls: the main dialog's version lines
// and exit question, the host and password checks, the phone-book ranges, the progress windows,
// the user information, the data-setting menu and file kinds, the print dialogs and the small
// boxes. Each dialog's picture is kept under artefacts/gui/.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <thread>

#include "app/tool_state.h"
#include "gui/address_dialog.h"
#include "gui/data_menu_dialog.h"
#include "gui/desktop.h"
#include "gui/main_dialog.h"
#include "gui/menu_dialog.h"
#include "gui/print_dialogs.h"
#include "gui/progress_dialogs.h"
#include "gui/range_dialog.h"
#include "gui/small_dialogs.h"
#include "gui/user_dialog.h"
#include "gui_fixture.h"
#include "texts.h"

namespace z7::gui {
namespace {

// Nothing is shown here: the title, the two version labels and the captions of buttons 1134, 1135
// and 1133 are read from the dialog as built. The menu tests click 1135 for file creation and 1134
// for the host dialog.
TEST_F(GuiTest, MainDialogShowsItsVersionLines) {
  CMainDlg dialog(context);
  EXPECT_EQ(dialog.windowTitle(), Q("データ設定プログラム（Z7）"));
  EXPECT_EQ(Control<QLabel>(&dialog, 2503)->text(), Q("バージョン： \tVer 1.1.0.2"));
  EXPECT_EQ(Control<QLabel>(&dialog, 2504)->text(), Q("対応主装置版数：「1-X」"));
  EXPECT_EQ(Control<QPushButton>(&dialog, 1134)->text(), Q("主装置設定"));
  EXPECT_EQ(Control<QPushButton>(&dialog, 1135)->text(), Q("ファイル作成"));
  EXPECT_EQ(Control<QPushButton>(&dialog, 1133)->text(), Q("終了"));
  Screenshot(&dialog, "CMainDlg");
}

// Each of the three ways out is tried once with No and once with Yes, giving six fresh dialogs.
// Each pass must record exactly one exit question, and the dialog must stay visible only after No.
TEST_F(GuiTest, MainDialogAsksBeforeEndingFromEachOfItsThreePaths) {
  struct Path {
    const char* name;
    std::function<void(CMainDlg&)> leave;
  };
  const Path paths[] = {
      {"the exit button", [](CMainDlg& d) { Control<QPushButton>(&d, 1133)->click(); }},
      {"Escape", [](CMainDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"the close box", [](CMainDlg& d) { d.close(); }},
  };
  for (const Path& path : paths) {
    for (bool yes : {false, true}) {
      // A new dialog for every pass, because a Yes hides its dialog and a hidden dialog could not
      // be left again.
      CMainDlg dialog(context);
      dialog.show();
      // Cleared after show, so only what leaving raises is counted.
      ClearAsked();
      // Exactly one answer is queued. A second question would get the fixture's default Yes (an
      // empty queue answers true), so the size check below is what catches a doubled question.
      answers = {yes};
      // A click, a key press and a close request reach the dialog by different routes, yet all
      // three must end in the same question.
      path.leave(dialog);
      ASSERT_EQ(asked().size(), 1u) << path.name;
      EXPECT_EQ(asked()[0].text, texts::kExitQuestion) << path.name;
      EXPECT_EQ(asked()[0].caption, texts::kExitCaption) << path.name;
      EXPECT_EQ(asked()[0].buttons, Buttons::kYesNo) << path.name;
      EXPECT_EQ(asked()[0].icon, MessageIcon::kQuestion) << path.name;
      EXPECT_EQ(dialog.isVisible(), !yes) << path.name << (yes ? ", Yes" : ", No");
    }
  }
}

// Each case types a host and a password and presses button 1. An empty message means the entry
// must be accepted silently. Otherwise exactly one warning with the error caption must come, the
// dialog must stay open, and the session must keep no host. Only the first failing check is
// reported, so an empty host and an empty password give the host message alone.
TEST_F(GuiTest, HostAndPasswordAreCheckedInOrder) {
  struct Case {
    const char* name;
    const char* host;
    const char* password;
    std::string message;  // empty: accepted
  };
  // A three-character password expects two lines: the missing-password text, a newline, then the
  // too-short text. An empty password expects only the first line.
  const std::string too_short =
      std::string(texts::kPasswordMissing) + "\n" + std::string(texts::kPasswordTooShort);
  // A leading blank is refused with the same text as a host carrying a port. Full-width characters
  // and a character outside Shift_JIS both fail the half-width check, while half-width katakana
  // passes it.
  const Case cases[] = {
      {"no host", "", "abcd", std::string(texts::kHostMissing)},
      {"a host with its port", "10.0.0.1:9000", "abcd", std::string(texts::kHostWithPort)},
      {"a host with a blank before it", " 10.0.0.1", "abcd", std::string(texts::kHostWithPort)},
      {"a full-width host", "ホスト", "abcd", std::string(texts::kHostNotHalfWidth)},
      {"a host with a character Shift_JIS lacks", "unit\u00e9", "abcd",
       std::string(texts::kHostNotHalfWidth)},
      {"three characters of password", "10.0.0.1", "abc", too_short},
      {"no password", "10.0.0.1", "", std::string(texts::kPasswordMissing)},
      {"a full-width password", "10.0.0.1", "ｐａｓｓ", std::string(texts::kPasswordNotHalfWidth)},
      {"the host is checked first", "", "", std::string(texts::kHostMissing)},
      {"half-width katakana host", "ｼｭｿｳﾁ", "abcd", ""},
      {"four characters of password", "unit.example", "abcd", ""},
  };
  for (const Case& c : cases) {
    CIPAddrInpDlg dialog(context);
    dialog.show();
    ClearAsked();
    // Cleared before every case, so the refused cases can show that nothing was stored. The
    // accepted cases show that the CP932 form of the typed host was stored.
    session.host.clear();
    Control<QLineEdit>(&dialog, 2550)->setText(Q(c.host));
    Control<QLineEdit>(&dialog, 2108)->setText(Q(c.password));
    Control<QPushButton>(&dialog, 1)->click();
    if (c.message.empty()) {
      EXPECT_TRUE(asked().empty()) << c.name << ": " << AskedTexts();
      EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.name;
      // The session keeps both entries as CP932 bytes, so they are compared with the converted
      // test strings rather than the UTF-8 ones.
      EXPECT_EQ(session.host, Cp932(c.host)) << c.name;
      EXPECT_EQ(session.password, Cp932(c.password)) << c.name;
    } else {
      ASSERT_EQ(asked().size(), 1u) << c.name;
      EXPECT_EQ(asked()[0].text, c.message) << c.name;
      EXPECT_EQ(asked()[0].caption, texts::kErrorCaption) << c.name;
      EXPECT_EQ(asked()[0].icon, MessageIcon::kWarning) << c.name;
      EXPECT_TRUE(dialog.isVisible()) << c.name;
      // A refused entry leaves the typed host in its field for correction.
      EXPECT_EQ(Control<QLineEdit>(&dialog, 2550)->text(), Q(c.host)) << c.name;
      EXPECT_TRUE(session.host.empty()) << c.name;
    }
  }
}

// Both limits are checked by typing, so they act as they would for a user. Seventeen letters leave
// sixteen in the password, and seventy leave sixty-four in the host.
TEST_F(GuiTest, PasswordIsMaskedAndTakesSixteenCharacters) {
  CIPAddrInpDlg dialog(context);
  dialog.show();
  auto* password = Control<QLineEdit>(&dialog, 2108);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  // The seventeenth letter, q, is the one dropped, so the text ends at p.
  QTest::keyClicks(password, QStringLiteral("abcdefghijklmnopq"));
  EXPECT_EQ(password->text(), QStringLiteral("abcdefghijklmnop"));
  auto* host = Control<QLineEdit>(&dialog, 2550);
  QTest::keyClicks(host, QString(70, QLatin1Char('h')));
  EXPECT_EQ(host->text().size(), 64);
  Screenshot(&dialog, "CIPAddrInpDlg");
}

// Each case clicks boxes in order and presses button 1. A negative chosen_index expects the
// "nothing to write" refusal. Otherwise selection() must hold 1 at that index and 0 at every other
// index.
TEST_F(GuiTest, RangeDialogWantsSomethingChosen) {
  struct Case {
    const char* name;
    std::vector<int> clicks;  // box resource numbers, in order
    int chosen_index;         // -1: nothing is chosen
  };
  const Case cases[] = {
      {"nothing clicked", {}, -1},
      {"a box checked and unchecked", {kFirstRangeBoxId + 3, kFirstRangeBoxId + 3}, -1},
      {"the last range", {kFirstRangeBoxId + 19}, 19},
      {"the extension phone book", {kExtensionBoxId}, kExtensionSelection},
  };
  for (const Case& c : cases) {
    CDenwaDlg dialog(context);
    dialog.show();
    ClearAsked();
    for (int id : c.clicks) Control<QCheckBox>(&dialog, id)->click();
    Control<QPushButton>(&dialog, 1)->click();
    if (c.chosen_index < 0) {
      ASSERT_EQ(asked().size(), 1u) << c.name;
      EXPECT_EQ(asked()[0].text,
                Cp932("書込対象がありません。\n【OK】ボタンをクリックして指定してください。"));
      EXPECT_EQ(asked()[0].caption, texts::kErrorCaption);
      EXPECT_TRUE(dialog.isVisible()) << c.name;
    } else {
      EXPECT_TRUE(asked().empty()) << c.name;
      EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.name;
      // All kPhoneBookSelections flags are checked, not only the chosen one. For "the last range"
      // index 19 must be 1 and every other index 0.
      for (int i = 0; i < kPhoneBookSelections; ++i) {
        EXPECT_EQ(dialog.selection()[i], i == c.chosen_index ? 1 : 0) << c.name << " " << i;
      }
    }
  }
  // The first box reads 0000～0499 and the box at offset 19 reads 9500～9999. This fits twenty
  // ranges of 500 numbers each.
  CDenwaDlg dialog(context);
  EXPECT_EQ(Control<QCheckBox>(&dialog, kFirstRangeBoxId)->text(), Q("0000～0499"));
  EXPECT_EQ(Control<QCheckBox>(&dialog, kFirstRangeBoxId + 19)->text(), Q("9500～9999"));
  Screenshot(&dialog, "CDenwaDlg");
}

// Post finds a window by its title and returns whether one was registered. Worked values from the
// cases: kSet 150 shows 100. Start 10 and end 40 with a step but no range shows 40. Range 4 over
// 0..100 with one step shows 100/4 = 25. Nine steps of four would be 225, but the display stops at
// 100.
TEST_F(GuiTest, ProgressWindowsAreFoundByTitleAndFollowThePosts) {
  ProgressRegistry& registry = state->progress();
  struct Post {
    ProgressMessage message;
    int value;
  };
  struct Case {
    const char* name;
    std::vector<Post> posts;
    int shown;
  };
  const Case cases[] = {
      {"UpDatePrg(150) shows 100", {{ProgressMessage::kSet, 150}}, 100},
      {"a step without a range shows the end",
       {{ProgressMessage::kStart, 10}, {ProgressMessage::kEnd, 40}, {ProgressMessage::kStep, 2}},
       40},
      {"one step of four",
       {{ProgressMessage::kStart, 0},
        {ProgressMessage::kEnd, 100},
        {ProgressMessage::kRange, 4},
        {ProgressMessage::kStep, 1}},
       25},
      {"nine steps of four stop at the end",
       {{ProgressMessage::kStart, 0},
        {ProgressMessage::kEnd, 100},
        {ProgressMessage::kRange, 4},
        {ProgressMessage::kStep, 9}},
       100},
  };
  for (const Case& c : cases) {
    for (std::string_view title : {texts::kLinkProgressTitle, texts::kFileProgressTitle}) {
      // Held through the base class so that both window kinds run the same cases. The window is
      // destroyed at the end of each inner pass.
      std::unique_ptr<CProgressDlg> window;
      if (title == texts::kLinkProgressTitle) {
        window = std::make_unique<CComStsDlg>(registry, TransferKind::kReadUnit);
      } else {
        window = std::make_unique<CDlFileMakeDlg>(registry);
      }
      window->show();
      // A newly shown window reads "0" before any post.
      EXPECT_EQ(Control<QLineEdit>(window.get(), 1009)->text(), QStringLiteral("0"));
      for (const Post& post : c.posts) {
        EXPECT_TRUE(registry.Post(title, post.message, post.value)) << c.name;
      }
      // The number in control 1009 and the bar's value must agree after the posts.
      EXPECT_EQ(Control<QLineEdit>(window.get(), 1009)->text(), QString::number(c.shown)) << c.name;
      EXPECT_EQ(window->findChild<QProgressBar*>()->value(), c.shown) << c.name;
    }
  }
  // Gone with its window: a post finds nobody.
  EXPECT_FALSE(registry.Post(texts::kLinkProgressTitle, ProgressMessage::kSet, 1));
}

// Escape, Return, Enter and a close request must all leave both windows open. The titles and
// labels are then checked for the write-phone-book transfer and for file creation.
TEST_F(GuiTest, ProgressWindowsCannotBeClosedFromTheKeyboard) {
  CComStsDlg transfer(state->progress(), TransferKind::kWritePhoneBook);
  CDlFileMakeDlg files(state->progress());
  // The casts give the braced list one element type, so it can be iterated.
  for (CProgressDlg* window :
       {static_cast<CProgressDlg*>(&transfer), static_cast<CProgressDlg*>(&files)}) {
    window->show();
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
      QTest::keyClick(window, key);
      EXPECT_TRUE(window->isVisible()) << window->objectName().toStdString() << " key " << key;
    }
    window->close();
    EXPECT_TRUE(window->isVisible());
  }
  EXPECT_EQ(transfer.windowTitle(), Q("データ通信実行中"));
  EXPECT_EQ(Control<QLabel>(&transfer, 1006)->text(), Q("電話帳データの書込実行中です。"));
  EXPECT_EQ(files.windowTitle(), Q("ファイル作成中"));
  EXPECT_EQ(Control<QLabel>(&files, 1006)->text(), Q("データ通信用ファイルを作成中です。"));
  // The bars are set part way before the pictures, so the screenshots show progress in the middle.
  transfer.UpDatePrg(40);
  Screenshot(&transfer, "CComStsDlg");
  files.UpDatePrg(70);
  Screenshot(&files, "CDlFileMakeDlg");
}

TEST_F(GuiTest, ProgressPostsFromAnotherThreadReachTheWindow) {
  CComStsDlg window(state->progress(), TransferKind::kReadUnit);
  window.show();
  // Four posts of 0, 20, 40 and 60 are made from the worker. The value returned from the lambda is
  // checked separately.
  int result = RunOnWorker([this] {
    for (int percent = 0; percent <= 60; percent += 20) {
      state->progress().Post(texts::kLinkProgressTitle, ProgressMessage::kSet, percent);
    }
    return 7;
  });
  EXPECT_EQ(result, 7);
  // The text is read only after pending events are processed; the last post, 60, is the one that
  // must show.
  QApplication::processEvents();
  EXPECT_EQ(Control<QLineEdit>(&window, 1009)->text(), QStringLiteral("60"));
}

// Stored fields are shown, but the person in charge, which was stored with a leading blank, shows
// empty. The memo's CRLF shows as a plain newline and is stored back as CRLF. The area-code field
// carries the dialable-characters input hint.
TEST_F(GuiTest, UserInformationShowsStoresAndRefuses) {
  UserInformation& information = state->data().defaults.user_information;
  StoreUserField(information, UserField::kUserName, Cp932("株式会社サンプル"));
  StoreUserField(information, UserField::kPersonInCharge, " starts with a space");
  StoreUserField(information, UserField::kMemo, "line one\r\nline two");
  CTantouSetDlg dialog(context);
  dialog.show();
  EXPECT_EQ(Control<QLineEdit>(&dialog, 1296)->text(), Q("株式会社サンプル"));
  EXPECT_EQ(Control<QLineEdit>(&dialog, 1297)->text(), QString());
  EXPECT_EQ(Control<QPlainTextEdit>(&dialog, 1300)->toPlainText(), Q("line one\nline two"));
  EXPECT_TRUE(Control<QLineEdit>(&dialog, 2653)->inputMethodHints() &
              Qt::ImhDialableCharactersOnly);
  Screenshot(&dialog, "CTantouSetDlg");

  // Byte limits: 24 for the person (a double-byte character counts two), 6 for the area code.
  auto* person = Control<QLineEdit>(&dialog, 1297);
  // Typed one character at a time (QTest types only ASCII keys).
  for (QChar typed : Q("あいうえおかきくけこさしすせそ")) person->insert(typed);
  // Fifteen characters are inserted and twelve remain. At two bytes each, twelve fill the 24-byte
  // limit, and a thirteenth would make 26.
  EXPECT_EQ(person->text(), Q("あいうえおかきくけこさし"));
  auto* area = Control<QLineEdit>(&dialog, 2653);
  QTest::keyClicks(area, QStringLiteral("0312345"));
  // Seven digits are typed and six remain, matching the 6-byte area-code limit.
  EXPECT_EQ(area->text(), QStringLiteral("031234"));

  // The hyphen in the telephone number is what triggers the refusal. The message lists 0-9, * and
  // # as the only allowed characters.
  area->setText(QStringLiteral("03"));
  Control<QLineEdit>(&dialog, 2176)->setText(QStringLiteral("1234-5678"));
  ClearAsked();
  Control<QPushButton>(&dialog, 1)->click();
  ASSERT_EQ(asked().size(), 1u);
  EXPECT_EQ(asked()[0].text,
            Cp932("\n入力値エラーです。\n電話番号に使えるのは 0-9、*、# だけです。"));
  EXPECT_TRUE(dialog.isVisible());
  // Stored up to the refused telephone number.
  EXPECT_EQ(std::string(information.area_code, 10), "03        ");
  EXPECT_EQ(ShownUserField(information, UserField::kPersonInCharge),
            Cp932("あいうえおかきくけこさし"));

  // With the hyphen removed, the same press is accepted without any message. The memo is checked
  // to have been stored back with its CRLF.
  Control<QLineEdit>(&dialog, 2176)->setText(QStringLiteral("12345678"));
  ClearAsked();
  Control<QPushButton>(&dialog, 1)->click();
  EXPECT_TRUE(asked().empty()) << AskedTexts();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ShownUserField(information, UserField::kTelephoneNumber), "12345678");
  EXPECT_EQ(ShownUserField(information, UserField::kMemo), "line one\r\nline two");
}

// Button 1077 starts the editing once, opens one browser address and disables itself while editing
// runs. Pressing button 2 closes the menu and stops the editing, and the lock must not be held at
// that moment.
TEST_F(GuiTest, DataSettingMenuStartsAndStopsTheBrowserEditing) {
  CMenuDlg menu(context);
  menu.show();
  auto* detail = Control<QPushButton>(&menu, 1077);
  EXPECT_TRUE(detail->isEnabled());
  Screenshot(&menu, "CMenuDlg");
  detail->click();
  EXPECT_EQ(editing.starts, 1);
  EXPECT_EQ(browsed, std::vector<std::string>{"http://127.0.0.1:18500/hoshu/hoshu.html"});
  EXPECT_FALSE(detail->isEnabled());
  EnsurePhoneBookCopies(state->data());  // a page edit: the pages have made the copies
  // Only the edit copy is changed. Finding the same byte in phone_book after closing shows that
  // closing carries the copy's edits into the phone book.
  state->data().phone_book_edit_copy[4] = '5';
  Control<QPushButton>(&menu, 2)->click();
  EXPECT_FALSE(menu.isVisible());
  EXPECT_FALSE(editing.running);
  EXPECT_FALSE(editing.lock_held_at_stop);
  EXPECT_EQ(state->data().phone_book[4], '5');
}

// Combo 1079 lists extensions starting with 101. Button 1078 opens the extension page with the
// chosen number as its query and starts the editing, which disables button 1077.
TEST_F(GuiTest, DataSettingMenuOpensThePageOfTheChosenExtension) {
  CMenuDlg menu(context);
  menu.show();
  auto* choice = Control<QComboBox>(&menu, 1079);
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->itemText(0), QStringLiteral("101"));
  int at = choice->findText(QStringLiteral("205"));
  ASSERT_GE(at, 0);
  choice->setCurrentIndex(at);
  Control<QPushButton>(&menu, 1078)->click();
  EXPECT_EQ(editing.starts, 1);
  EXPECT_EQ(browsed, std::vector<std::string>{"http://127.0.0.1:18500/editor/extension.html?205"});
  EXPECT_FALSE(Control<QPushButton>(&menu, 1077)->isEnabled()) << "the editing runs";
  // Running already: the page opens on the same editor.
  choice->setCurrentIndex(0);
  Control<QPushButton>(&menu, 1078)->click();
  EXPECT_EQ(browsed.back(), "http://127.0.0.1:18500/editor/extension.html?101");
  Screenshot(&menu, "CMenuDlg-extension");
  // Closed through button 2, so the editing this test started is stopped.
  Control<QPushButton>(&menu, 2)->click();
}

// In save mode each of the four kind buttons, 2552 to 2555, takes one queued file from the chooser
// and writes it. The dialog and the button stay usable afterwards, and no message may appear.
TEST_F(GuiTest, FileKindDialogSavesAndStaysOpen) {
  CFileSelectDlg dialog(context, FileSelectMode::kSave);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), Q("ファイル選択"));
  EXPECT_EQ(Control<QPushButton>(&dialog, 2553)->text(),
            Q("ﾜﾝﾀｯﾁ・内線ﾜﾝﾀｯﾁ・ﾎﾞｯｸｽﾎﾞﾀﾝ・\nなんでもﾜﾝﾀｯﾁﾎﾞﾀﾝ設定ファイル"));
  Screenshot(&dialog, "CFileSelectDlg");
  const std::pair<int, const char*> kinds[] = {
      {2552, "site.z7d1"}, {2553, "site.z7d2"}, {2554, "site.qxd3"}, {2555, "site.qxd4"}};
  for (auto [id, name] : kinds) {
    // One path is queued per click. With the queue empty the fixture's chooser returns no file.
    files = {folder / name};
    Control<QPushButton>(&dialog, id)->click();
    EXPECT_TRUE(std::filesystem::exists(folder / name)) << name << AskedTexts();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(Control<QPushButton>(&dialog, id)->isEnabled());
  }
  EXPECT_TRUE(asked().empty()) << AskedTexts();
  Control<QPushButton>(&dialog, 2)->click();
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(GuiTest, PrintDialogsOfferTheirKindsAndReportAMissingTemplate) {
  CPrintDlg select(context);
  EXPECT_EQ(select.windowTitle(), Q("システムデータシート印刷選択"));
  Screenshot(&select, "CPrintDlg");
  // Only the command-list kind enables combo 2565, yet all four kinds fill it with twelve entries.
  const std::pair<ReportKind, bool> kinds[] = {{ReportKind::kCommandLists, true},
                                               {ReportKind::kPhoneBook, false},
                                               {ReportKind::kExtensionBook, false},
                                               {ReportKind::kButtons, false}};
  for (auto [kind, categories] : kinds) {
    CPrintWRDlg dialog(context, kind);
    auto* list = Control<QComboBox>(&dialog, 2565);
    EXPECT_EQ(list->isEnabled(), categories);
    EXPECT_EQ(list->count(), 12);
    if (categories) Screenshot(&dialog, "CPrintWRDlg");
  }
  // No report templates in the start folder nor beside the program.
  CPrintWRDlg dialog(context, ReportKind::kPhoneBook);
  dialog.show();
  ClearAsked();
  Control<QPushButton>(&dialog, 1005)->click();
  ASSERT_EQ(asked().size(), 1u);
  EXPECT_TRUE(asked()[0].text.starts_with(Cp932("レポートファイルが見つかりません。")))
      << AskedTexts();
  EXPECT_EQ(asked()[0].caption, texts::kErrorCaption);
}

// The error box shows the text it was given, blank lines included, under its own title. The about
// box's label is found by its object name rather than a resource number.
TEST_F(GuiTest, SmallBoxesShowTheirTexts) {
  CNumErrDlg error(Cp932("\n入力値エラーです。\n"));
  EXPECT_EQ(error.windowTitle(), Q("エラー"));
  EXPECT_EQ(Control<QLabel>(&error, 2568)->text(), Q("\n入力値エラーです。\n"));
  Screenshot(&error, "CNumErrDlg");
  CAboutDlg about;
  EXPECT_EQ(about.windowTitle(), Q("Vorsaのﾊﾞｰｼﾞｮﾝ情報"));
  EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("aboutText"))->text(), Q("Vorsa Version 1.0"));
  Screenshot(&about, "CAboutDlg");
}

// With the answerer cleared, Notify from another thread must return without anyone answering; the
// join would not finish otherwise. The box then appears, non-modal, once pending events are
// processed.
TEST_F(GuiTest, NotifiedErrorsComeInTheErrorBoxWithoutWaiting) {
  QtUi::SetAnswerer(nullptr);
  std::thread reporter([this] {
    ui.Notify(Cp932("\n入力値エラーです。\n"), texts::kErrorCaption, MessageIcon::kWarning);
  });
  reporter.join();
  QApplication::processEvents();
  CNumErrDlg* box = nullptr;
  // The scan keeps the last visible error box among all top-level windows.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* found = dynamic_cast<CNumErrDlg*>(window); found && found->isVisible()) box = found;
  }
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isModal());
  EXPECT_EQ(Control<QLabel>(box, 2568)->text(), Q("\n入力値エラーです。\n"));
  // Closed here so the box does not stay open into later tests.
  box->close();
}

// A plain test without the fixture. It drives DesktopAvailable through DISPLAY, WAYLAND_DISPLAY
// and QT_QPA_PLATFORM. An empty DISPLAY counts as none, and the offscreen and minimal platforms do
// not count as a screen. Whenever no display is found, RunDesktopApplication must return 1 with
// "no display" in its error.
TEST(Desktop, OpensOnlyWhereAPersonCanSeeTheWindow) {
  struct Case {
    const char* name;
    const char* display;
    const char* wayland;
    const char* platform;
    bool available;
  };
  const Case cases[] = {
      {"X11", ":0", nullptr, nullptr, true},
      {"Wayland", nullptr, "wayland-0", nullptr, true},
      {"a chosen platform with a screen", nullptr, nullptr, "xcb", true},
      {"offscreen only", nullptr, nullptr, "offscreen", false},
      {"minimal only", nullptr, nullptr, "minimal", false},
      {"nothing", nullptr, nullptr, nullptr, false},
      {"an empty display", "", nullptr, nullptr, false},
  };
  // Same order as the display, wayland and platform fields of each case, since the two arrays are
  // walked by one index.
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  // The starting values are saved so the environment can be put back after the cases.
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* value = getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
  }
  for (const Case& c : cases) {
    const char* values[] = {c.display, c.wayland, c.platform};
    // All three variables are set or unset on every case, so a value from an earlier case cannot
    // carry into a later one.
    for (size_t i = 0; i < std::size(names); ++i) {
      if (values[i] != nullptr) {
        setenv(names[i], values[i], 1);
      } else {
        unsetenv(names[i]);
      }
    }
    EXPECT_EQ(DesktopAvailable(), c.available) << c.name;
    if (!c.available) {
      // A fresh tool state for each refused case.
      ToolState state;
      std::string error;
      EXPECT_EQ(RunDesktopApplication(state, error), 1) << c.name;
      EXPECT_NE(error.find("no display"), std::string::npos) << c.name;
    }
  }
  // Variables that were absent at the start are unset rather than left empty. Only EXPECTs precede
  // this block, so it still runs after a failing case.
  for (size_t i = 0; i < std::size(names); ++i) {
    if (saved[i]) {
      setenv(names[i], saved[i]->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

}  // namespace
}  // namespace z7::gui
