// An installer's day through the dialogs against a simulated main unit on the loopback address:
// read the unit, save the project, load it again in a new menu run, write it back. Each transfer
// runs on its worker thread while the progress window follows.
#include <QLineEdit>
#include <thread>

#include "app/tool_state.h"
#include "common/free_port.h"
#include "datafiles/configuration_records.h"
#include "engine/group_buttons.h"
#include "gui/main_dialog.h"
#include "gui/menu_dialog.h"
#include "gui_fixture.h"
#include "platform/socket.h"
#include "texts.h"
#include "unit_simulator.h"

namespace z7::gui {
namespace {

class DayTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    StartMenuRun(*unit);
    session.listen_port = z7test::FreePort();  // the tool binds it when a transfer starts
    ASSERT_NE(session.listen_port, 0) << "no free port";
    sim::SimulatorOptions options;
    options.port = 0;
    options.callback_port = session.listen_port;
    simulator = std::make_unique<sim::UnitSimulator>(*unit, options);
    std::string error;
    ASSERT_TRUE(simulator->Start(error)) << error;
    session.unit_port = simulator->port();
  }
  void TearDown() override {
    if (server.joinable()) {
      simulator->Stop();
      server.join();
    }
    GuiTest::TearDown();
  }
  void Serve() {
    server = std::thread([this] { simulator->Serve(); });
  }

  // A menu run in main-unit mode against the simulator: `work` runs inside the menu, which is
  // then left.
  void MenuRun(CMainDlg& dialog, std::function<void(QDialog*)> work) {
    bool ran = false;
    WhenModal("CIPAddrInpDlg", [&](QDialog* address) {
      Control<QLineEdit>(address, 2550)->setText(QStringLiteral("127.0.0.1"));
      Control<QLineEdit>(address, 2108)->setText(QStringLiteral("abcd"));
      WhenModal("CVorsaDlg", [&](QDialog* menu) {
        work(menu);
        ran = true;
        Control<QPushButton>(menu, kMenuExitId)->click();
      });
      Control<QPushButton>(address, 1)->click();
    });
    Control<QPushButton>(&dialog, 1134)->click();
    EXPECT_TRUE(ran);
  }

  // The data-setting menu's file-kind dialog: `button` of the kind with the file answered.
  void FileKind(QDialog* menu, int menu_button, int kind_button,
                const std::filesystem::path& path) {
    WhenModal("CMenuDlg", [&](QDialog* data_menu) {
      WhenModal("CFileSelectDlg", [&](QDialog* kinds) {
        files = {path};
        Control<QPushButton>(kinds, kind_button)->click();
        Control<QPushButton>(kinds, 2)->click();
      });
      Control<QPushButton>(data_menu, menu_button)->click();
      Control<QPushButton>(data_menu, 2)->click();
    });
    Control<QPushButton>(menu, kDataSettingId)->click();
  }

  std::unique_ptr<ToolState> unit = std::make_unique<ToolState>();
  std::unique_ptr<sim::UnitSimulator> simulator;
  std::thread server;
};

TEST_F(DayTest, ReadSaveLoadAndWriteBackThroughTheDialogs) {
  for (std::string_view keys : {"*00020#", "*0082101199#", "*10001#1#"}) {
    ASSERT_TRUE(unit->engine().RunCommandString(1, keys)) << keys;
    ApplyButtonFollowUp(unit->data());
  }
  const std::vector<ConfigurationRecord> configured = CaptureConfiguration(*unit);
  Serve();
  const std::filesystem::path project = folder / "site.z7d1";
  CMainDlg dialog(context);
  dialog.show();

  // Morning: read the unit and keep its configuration in a project file.
  MenuRun(dialog, [&](QDialog* menu) {
    Control<QPushButton>(menu, kReadUnitId)->click();
    EXPECT_TRUE(WasAsked(texts::kReadUnitConfirm)) << AskedTexts();
    EXPECT_TRUE(WasAsked(texts::kReadUnitDone)) << AskedTexts();
    EXPECT_EQ(DifferingRecords(CaptureConfiguration(*state), configured),
              std::vector<std::string>());
    for (int id : {kReadUnitId, kWriteUnitId, kDataSettingId}) {
      EXPECT_TRUE(Control(menu, id)->isEnabled()) << id;  // enabled again after the transfer
    }
    FileKind(menu, 1295, 2552, project);
  });
  ASSERT_TRUE(std::filesystem::exists(project)) << AskedTexts();

  // The unit is reset meanwhile (nothing else talks to it between sessions).
  StartMenuRun(*unit);
  ASSERT_FALSE(DifferingRecords(CaptureConfiguration(*unit), configured).empty());

  // Afternoon: a new menu run starts empty, loads the project and writes it back.
  ClearAsked();
  MenuRun(dialog, [&](QDialog* menu) {
    ASSERT_FALSE(DifferingRecords(CaptureConfiguration(*state), configured).empty());
    FileKind(menu, 1294, 2552, project);
    EXPECT_EQ(DifferingRecords(CaptureConfiguration(*state), configured),
              std::vector<std::string>());
    Control<QPushButton>(menu, kWriteUnitId)->click();
    EXPECT_TRUE(WasAsked(texts::kWriteUnitConfirm)) << AskedTexts();
    EXPECT_TRUE(WasAsked(texts::kWriteUnitDone)) << AskedTexts();
  });
  for (int tick = 0; tick < 1000 && simulator->writings() < 1; ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(simulator->writings(), 1);
  simulator->Stop();
  server.join();
  EXPECT_EQ(DifferingRecords(CaptureConfiguration(*unit), configured), std::vector<std::string>());
}

TEST_F(DayTest, AFailedTransferSaysSoAndGivesTheMenuBack) {
  // The simulator is not serving: the call is never answered.
  simulator.reset();
  CMainDlg dialog(context);
  dialog.show();
  MenuRun(dialog, [&](QDialog* menu) {
    Control<QPushButton>(menu, kReadPhoneBookId)->click();
    ASSERT_GE(asked().size(), 2u);
    EXPECT_EQ(asked().back().text, texts::kCommunicationError) << AskedTexts();
    EXPECT_EQ(asked().back().caption, texts::kErrorCaption);
    for (int id : {kReadUnitId, kWriteUnitId, kReadPhoneBookId, kWritePhoneBookId}) {
      EXPECT_TRUE(Control(menu, id)->isEnabled()) << id;
    }
  });
}

}  // namespace
}  // namespace z7::gui
