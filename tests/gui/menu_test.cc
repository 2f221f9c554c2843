// The engineer's menu through the main dialog: the two modes (the transfer buttons disabled in
// file-creation mode), the host and password asked first in main-unit mode, the menu's exit
// question from each of its paths, and every run starting from the same factory state.
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <cstddef>
#include <cstring>

#include "app/site_history.h"
#include "app/tool_state.h"
#include "datafiles/user_information.h"
#include "gui/main_dialog.h"
#include "gui/menu_dialog.h"
#include "gui_fixture.h"
#include "texts.h"

namespace z7::gui {
namespace {

// These four are disabled in file-creation mode; the buttons in the list below stay enabled in
// both modes.
constexpr int kTransferButtons[] = {kReadUnitId, kWriteUnitId, kReadPhoneBookId, kWritePhoneBookId};
constexpr int kOtherButtons[] = {kUserInformationId, kPrintId, kDataSettingId, kMenuExitId};

// Compares the raw bytes of the two states from the start of SystemData up to the terminals
// member; everything from terminals onward is left out of the comparison.
bool SameConfiguration(const SystemData& a, const SystemData& b) {
  return std::memcmp(&a, &b, offsetof(SystemData, terminals)) == 0;
}

// Ends the menu through its exit question (answered Yes).
void LeaveMenu(QDialog* menu) { Control<QPushButton>(menu, kMenuExitId)->click(); }

// The step is armed before the click because clicking 1135 runs the menu modally and returns only
// after the menu ends. Afterwards the session must be in file-creation mode and the main dialog
// must still be showing.
TEST_F(GuiTest, FileCreationModeDisablesTheFourTransferButtons) {
  CMainDlg dialog(context);
  dialog.show();
  bool checked = false;
  WhenModal("CVorsaDlg", [&](QDialog* menu) {
    for (int id : kTransferButtons) EXPECT_FALSE(Control(menu, id)->isEnabled()) << id;
    for (int id : kOtherButtons) EXPECT_TRUE(Control(menu, id)->isEnabled()) << id;
    EXPECT_EQ(menu->windowTitle(), Q("工事者用メニュー"));
    Screenshot(menu, "CVorsaDlg-file-creation");
    checked = true;
    LeaveMenu(menu);
  });
  Control<QPushButton>(&dialog, 1135)->click();
  // Without this flag, a step that never ran would surface only as the fixture's time-out failure.
  EXPECT_TRUE(checked);
  EXPECT_EQ(session.mode, MenuMode::kFileCreation);
  EXPECT_TRUE(dialog.isVisible());
}

// The menu's step is armed inside the host step, before OK is pressed, because the accepted host
// dialog leads straight to the modal menu inside that same click.
TEST_F(GuiTest, MainUnitModeAsksForTheHostFirstAndEnablesEveryButton) {
  CMainDlg dialog(context);
  dialog.show();
  bool checked = false;
  WhenModal("CIPAddrInpDlg", [&](QDialog* address) {
    Screenshot(address, "CIPAddrInpDlg-empty");
    Control<QLineEdit>(address, 2550)->setText(QStringLiteral("192.0.2.10"));
    Control<QLineEdit>(address, 2108)->setText(QStringLiteral("abcd"));
    WhenModal("CVorsaDlg", [&](QDialog* menu) {
      for (int id : kTransferButtons) EXPECT_TRUE(Control(menu, id)->isEnabled()) << id;
      EXPECT_EQ(session.host, "192.0.2.10");
      Screenshot(menu, "CVorsaDlg");
      checked = true;
      LeaveMenu(menu);
    });
    Control<QPushButton>(address, 1)->click();
  });
  Control<QPushButton>(&dialog, 1134)->click();
  EXPECT_TRUE(checked);
  // The password is not kept past the menu run.
  EXPECT_TRUE(session.password.empty());
}

// The history button lists the host's recorded writings, newest first; with none it says so. It
// is disabled with the transfers in file-creation mode.
TEST_F(GuiTest, TheHistoryButtonListsTheHostsWritings) {
  // The mode and host are set directly, so the menu is built without going through the main
  // dialog. The first press with no recorded writings must give the empty-history message.
  session.mode = MenuMode::kMainUnit;
  session.host = "192.0.2.10";
  CVorsaDlg menu(context);
  menu.show();
  ClearAsked();
  Control<QPushButton>(&menu, kHistoryId)->click();
  EXPECT_TRUE(WasAsked(texts::kHistoryEmpty)) << AskedTexts();
  const std::string site = SiteFolder(session.sites, session.host);
  std::string error;
  for (const char* when : {"2026-12-18T01:00:00.000Z", "2026-12-18T02:00:00.000Z"}) {
    ASSERT_TRUE(AppendHistory(site, {when, "write-unit", "", "ok", {"0002: 0 -> 1"}}, error))
        << error;
  }
  QStringList rows;
  WhenModal("CHistoryDlg", [&](QDialog* history) {
    auto* list = history->findChild<QListWidget*>(QStringLiteral("history"));
    ASSERT_NE(list, nullptr);
    for (int row = 0; row < list->count(); ++row) rows << list->item(row)->text();
    history->accept();
  });
  Control<QPushButton>(&menu, kHistoryId)->click();
  // Two writings with one change line each give four rows: a heading row, then an indented change
  // row, for each. Row 0 is the heading of the later writing.
  ASSERT_EQ(rows.size(), 4);
  EXPECT_TRUE(rows[0].startsWith(QStringLiteral("2026-12-18T02:00:00.000Z  write-unit  ok")))
      << rows[0].toStdString();
  EXPECT_EQ(rows[1], QStringLiteral("    0002: 0 -> 1"));
  // A second menu built in file-creation mode must have the history button disabled.
  session.mode = MenuMode::kFileCreation;
  CVorsaDlg files(context);
  EXPECT_FALSE(Control(&files, kHistoryId)->isEnabled());
}

// Pressing button 2 on the host dialog must end the path quietly. No question is recorded, and the
// main dialog stays showing.
TEST_F(GuiTest, CancellingTheHostDialogSkipsTheMenu) {
  CMainDlg dialog(context);
  dialog.show();
  WhenModal("CIPAddrInpDlg", [](QDialog* address) { Control<QPushButton>(address, 2)->click(); });
  Control<QPushButton>(&dialog, 1134)->click();
  EXPECT_TRUE(asked().empty()) << AskedTexts();
  EXPECT_TRUE(dialog.isVisible());
}

// The menu is built directly in file-creation mode. Each exit path is tried with No and with Yes,
// and each must record exactly one Yes/No question with the menu's own text and caption.
TEST_F(GuiTest, MenuAsksBeforeEndingFromEachOfItsThreePaths) {
  session.mode = MenuMode::kFileCreation;
  struct Path {
    const char* name;
    std::function<void(CVorsaDlg&)> leave;
  };
  const Path paths[] = {
      {"the exit button", [](CVorsaDlg& d) { Control<QPushButton>(&d, kMenuExitId)->click(); }},
      {"Escape", [](CVorsaDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"the close box", [](CVorsaDlg& d) { d.close(); }},
  };
  for (const Path& path : paths) {
    for (bool yes : {false, true}) {
      CVorsaDlg menu(context);
      menu.show();
      ClearAsked();
      answers = {yes};
      path.leave(menu);
      ASSERT_EQ(asked().size(), 1u) << path.name;
      EXPECT_EQ(
          asked()[0].text,
          Cp932("設定済みデータがある場合、PC内のデータは初期化されます。\nよろしいですか？"));
      EXPECT_EQ(asked()[0].caption, Cp932("工事者用メニュー終了確認"));
      EXPECT_EQ(asked()[0].buttons, Buttons::kYesNo);
      EXPECT_EQ(menu.isVisible(), !yes) << path.name << (yes ? ", Yes" : ", No");
    }
  }
}

// A second state is started the same way as the reference for a fresh run. The first menu run
// changes a setting through a command string and the user name through CTantouSetDlg. The second
// run must then match the reference again.
TEST_F(GuiTest, TwoMenuRunsStartFromTheSameFactoryState) {
  auto fresh = std::make_unique<ToolState>();
  StartMenuRun(*fresh);
  CMainDlg dialog(context);
  dialog.show();
  // The first run: settings and user information change.
  WhenModal("CVorsaDlg", [&](QDialog* menu) {
    ASSERT_TRUE(state->engine().RunCommandString(1, "*0082101199#"));
    // Armed before the user-information button is pressed, since that press opens the dialog
    // modally.
    WhenModal("CTantouSetDlg", [](QDialog* user) {
      Control<QLineEdit>(user, 1296)->setText(QStringLiteral("first run"));
      Control<QPushButton>(user, 1)->click();
    });
    Control<QPushButton>(menu, kUserInformationId)->click();
    EXPECT_EQ(ShownUserField(state->data().defaults.user_information, UserField::kUserName),
              "first run");
    // Checked before leaving, to confirm the first run really changed the compared part of the
    // state.
    EXPECT_FALSE(SameConfiguration(state->data(), fresh->data()));
    LeaveMenu(menu);
  });
  Control<QPushButton>(&dialog, 1135)->click();
  // The second run sees none of it.
  bool checked = false;
  WhenModal("CVorsaDlg", [&](QDialog* menu) {
    // Read at the start of the second run, before anything is done in it, so any difference could
    // only come from the first run.
    EXPECT_TRUE(SameConfiguration(state->data(), fresh->data()));
    checked = true;
    LeaveMenu(menu);
  });
  Control<QPushButton>(&dialog, 1135)->click();
  EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace z7::gui
