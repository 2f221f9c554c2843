// The menus' workflows against a recording Ui: the progress window's rules, the exit questions,
// the menu runs' fresh state, the transfers' confirmations and messages (with a simulated main
// unit), the user entries, the file-kind save and load, and the browser editing's start and stop.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/browser_editing.h"
#include "app/menu_safe_write.h"
#include "app/menu_session.h"
#include "app/menu_transfers.h"
#include "app/progress_window.h"
#include "app/project_workflows.h"
#include "app/server_browser_editing.h"
#include "app/tool_state.h"
#include "app/user_entry.h"
#include "common/free_port.h"
#include "common/temporary_folder.h"
#include "datafiles/configuration_records.h"
#include "datafiles/phone_book_file.h"
#include "datafiles/record_reader.h"
#include "engine/numbering.h"
#include "fake_editing.h"
#include "platform/socket.h"
#include "platform/text.h"
#include "recording_ui.h"
#include "texts.h"
#include "unit_simulator.h"

namespace z7 {
namespace {

// Tests the menu workflows against RecordingUi, which records each dialog's kind, text, caption
// and icon in `shown`, hands back queued `answers` and offers the queued `files` to choosers.
// MenuWorkflowTest gives each test a ToolState reset by StartMenuRun, a session rooted in a
// temporary folder, and no-wait pacing. TransferWorkflowTest adds a second ToolState, `unit`,
// served by a UnitSimulator on its own thread, so transfers go over a loopback socket and the test
// can inspect what the unit holds afterwards. Expected Japanese texts are written as UTF-8 and
// converted to CP932 through Cp932 before they are compared with what the workflows showed.
std::string Cp932(std::string_view utf8) { return Utf8ToCp932(utf8).value(); }

// The configuration part of SystemData (everything before the engine's working state).
// Stores phone-book rows ("0001,0312345678,ABC,,1,05,1" lines) as a loaded work file would.
void StorePhoneBook(ToolState& state, std::string_view rows) {
  // The rows are prefixed with the speed-dial header line and CRLF, so they are parsed like a work
  // file read from disk; the trailing false is passed through unchanged.
  ReadWorkFile(state, PhoneBookKind::kSpeedDial,
               std::string(texts::kSpeedDialHeader) + "\r\n" + std::string(rows), false);
  // Snapshotting after the read keeps the phone book's page copies in step with the rows just
  // loaded.
  SnapshotPhoneBook(state.data(), 0);
}

// Two rows in the phone-book work-file layout, ending in CRLF. Their first fields are 0007 and
// 0600.
constexpr std::string_view kTwoEntries =
    "0007,0312345678,ABC,,1,05,1\r\n0600,0399998888,DEF,,1,05,1\r\n";

// The phone book as its work-file lines.
std::vector<std::string> SpeedDialLines(ToolState& state) {
  // Exporting first refreshes the staged speed-dial lines, so the lines returned reflect the
  // current phone book rather than an earlier export.
  ExportSpeedDial(state.data());
  return StagingLines(state.data(), PhoneBookKind::kSpeedDial);
}

bool SameConfiguration(const SystemData& a, const SystemData& b) {
  // Compares raw bytes from the start of SystemData up to the offset of `terminals`. Only the
  // configuration is compared, and any padding bytes in that range count too.
  return std::memcmp(&a, &b, offsetof(SystemData, terminals)) == 0;
}

class MenuWorkflowTest : public ::testing::Test {
 protected:
  // StartMenuRun puts the state into its factory configuration before each test. No-wait pacing
  // keeps transfers from sleeping between steps.
  void SetUp() override {
    folder = temporary_.path();
    StartMenuRun(*state);
    state->pacing() = Pacing::NoWait();
    // Each test runs from its own temporary folder, so the files the workflows write
    // (dset-000.txt, sys-tan0000.txt, saved project files) can be checked there and are removed
    // with it.
    session.start_directory = folder;
    session.sites = (folder / "sites").string();  // the writes' site folders stay here
  }

  // The state is held on the heap, like the other ToolStates made in these tests.
  std::unique_ptr<ToolState> state = std::make_unique<ToolState>();
  AppSession session;
  RecordingUi ui;
  // Creates a uniquely named folder with the given prefix. SetUp copies its path into `folder`.
  z7test::TemporaryFolder temporary_{"z7-menu-"};
  std::filesystem::path folder;
};

// Each case feeds start, end and range before the value, either as a step count or as a direct
// set. The direct sets are held to 0..100.
TEST(ProgressWindow, PositionFollowsSetAndStepWithinTheBar) {
  struct Case {
    const char* name;
    int start, end, range;
    bool by_step;
    int value;
    int shown;
  };
  // The stepped cases follow start + (end - start) * count / range, truncated and then held to
  // 0..100. For example 20 + 40 * 2 / 3 = 46, 0 + 100 * 1 / 4 = 25, and 90 + 110 * 1 / 1 = 200,
  // shown as 100. With range 0 the end is shown, and a negative count shows the start.
  const Case cases[] = {
      {"set past the end shows full", 0, 0, 0, false, 150, 100},
      {"set below nothing shows empty", 0, 0, 0, false, -5, 0},
      {"set in range", 0, 0, 0, false, 42, 42},
      {"no range shows the stage's end", 10, 70, 0, true, 3, 70},
      {"a quarter of the way", 0, 100, 4, true, 1, 25},
      {"steps past the range stop at the end", 0, 100, 4, true, 9, 100},
      {"a negative count shows the start", 30, 60, 5, true, -1, 30},
      {"truncated toward zero", 20, 60, 3, true, 2, 46},
      {"an end past the bar is held at full", 90, 200, 1, true, 1, 100},
  };
  for (const Case& c : cases) {
    // A new model for each case, so no earlier case's stage leaks into the next.
    ProgressWindowModel model;
    model.OnProgress(ProgressMessage::kStart, c.start);
    model.OnProgress(ProgressMessage::kEnd, c.end);
    model.OnProgress(ProgressMessage::kRange, c.range);
    // OnProgress must report the set or step message as handled, as well as moving the position.
    EXPECT_TRUE(
        model.OnProgress(c.by_step ? ProgressMessage::kStep : ProgressMessage::kSet, c.value));
    EXPECT_EQ(model.position(), c.shown) << c.name;
  }
}

TEST_F(MenuWorkflowTest, ExitQuestionsAskWithTheirTextsAndAnswer) {
  // The answers are taken in order, one per question: the first application-exit question is
  // refused, the second accepted, and the menu-exit question refused.
  ui.answers = {false, true, false};
  EXPECT_FALSE(ConfirmApplicationExit(ui));
  EXPECT_TRUE(ConfirmApplicationExit(ui));
  EXPECT_FALSE(ConfirmMenuExit(ui));
  ASSERT_EQ(ui.shown.size(), 3u);
  EXPECT_EQ(ui.shown[0].kind, "yes-no");
  EXPECT_EQ(ui.shown[0].text, Cp932("　データ設定プログラム（Z7）を終了しますか？"));
  EXPECT_EQ(ui.shown[0].caption, Cp932("終了確認"));
  EXPECT_EQ(ui.shown[0].icon, MessageIcon::kQuestion);
  // The menu-exit question has its own caption, which distinguishes it from the two
  // application-exit questions.
  EXPECT_EQ(ui.shown[2].caption, Cp932("工事者用メニュー終了確認"));
}

TEST_F(MenuWorkflowTest, EveryMenuRunStartsFromTheSameFactoryState) {
  // Reference state: a ToolState that has been through StartMenuRun only.
  auto fresh = std::make_unique<ToolState>();
  StartMenuRun(*fresh);
  BeginMenuRun(*state, session, MenuMode::kMainUnit);
  session.host = "10.0.0.1";
  session.password = "abcd";
  // Flips bits in the first phone-book byte so the configuration surely differs from the reference
  // until EndMenuRun runs.
  state->data().phone_book[0] ^= 0x5A;
  StoreUserField(state->data().defaults.user_information, UserField::kUserName, "site");
  SetModelCode(state->data(), 1);
  // Ending the run must restore the factory configuration and clear the session's host and
  // password. The next BeginMenuRun must also start from that state and record the new mode.
  EndMenuRun(*state, session);
  EXPECT_TRUE(SameConfiguration(state->data(), fresh->data()));
  EXPECT_TRUE(session.host.empty());
  EXPECT_TRUE(session.password.empty());
  BeginMenuRun(*state, session, MenuMode::kFileCreation);
  EXPECT_TRUE(SameConfiguration(state->data(), fresh->data()));
  EXPECT_EQ(session.mode, MenuMode::kFileCreation);
}

TEST_F(MenuWorkflowTest, StartUpTakesTheWorkingFolderAndTurnsTheDuplicateCheckOn) {
  std::filesystem::path before = std::filesystem::current_path();
  // StartApplication takes the process's current directory as its start directory, so the test
  // switches into the temporary folder and switches back before checking, keeping later tests
  // unaffected.
  std::filesystem::current_path(folder);
  // Turned off beforehand so the check proves that StartApplication switches it on.
  state->bridge().duplicate_check_enabled = false;
  AppSession started;
  StartApplication(*state, started);
  std::filesystem::current_path(before);
  // Both paths are canonicalised, because the current directory can be reported in a resolved form
  // that differs textually from the folder's path.
  EXPECT_EQ(std::filesystem::canonical(started.start_directory),
            std::filesystem::canonical(folder));
  EXPECT_TRUE(state->bridge().duplicate_check_enabled);
}

TEST_F(MenuWorkflowTest, UserEntriesAreStoredInOrderUntilARefusedNumber) {
  struct Case {
    const char* name;
    UserEntries entries;
    bool refused;
    const char* stored_area;  // the area code as stored (10 bytes)
  };
  // Entries are in the order user name, person in charge, area code, telephone number, then two
  // further fields. The area code is kept in a 10-byte field padded with spaces, so "03" is stored
  // as "03" followed by eight spaces.
  const Case cases[] = {
      {"all accepted", {"user", "person", "03", "1234", "2026", "memo"}, false, "03        "},
      {"empty numbers accepted", {"user", "person", "", "", "", ""}, false, "          "},
      {"a dash in the telephone number",
       {"user", "person", "06", "12-34", "", ""},
       true,
       "06        "},
      {"a letter in the area code", {"user", "person", "0a", "1234", "", ""}, true, "          "},
  };
  for (const Case& c : cases) {
    UserInformation information;
    // Clears every field first: an empty value is stored as spaces, which is what the untouched
    // area code is expected to hold.
    for (UserField field : kUserFields) StoreUserField(information, field, "");
    std::optional<std::string> refusal = StoreUserEntries(information, c.entries);
    EXPECT_EQ(refusal.has_value(), c.refused) << c.name;
    if (refusal) {
      // rfind with position 0 only matches at the start, so this checks that the refusal begins
      // with the input-value error text.
      EXPECT_EQ(refusal->rfind(texts::kInputValueError, 0), 0u) << c.name;
    }
    // The user name is stored before either check; the area code only once it passed.
    EXPECT_EQ(ShownUserField(information, UserField::kUserName), "user") << c.name;
    EXPECT_EQ(std::string(information.area_code, 10), c.stored_area) << c.name;
  }
}

TEST_F(MenuWorkflowTest, AValueBeginningWithASpaceIsShownEmpty) {
  UserInformation information;
  for (UserField field : kUserFields) StoreUserField(information, field, "");
  // A value stored with a leading space is shown as empty, while trailing spaces are trimmed from
  // the shown value.
  StoreUserField(information, UserField::kPersonInCharge, " leading");
  StoreUserField(information, UserField::kUserName, "name  ");
  UserEntries shown = ShownUserEntries(information);
  EXPECT_EQ(shown[0], "name");
  EXPECT_EQ(shown[1], "");
}

// A main unit on the loopback address, served on its own thread.
class TransferWorkflowTest : public MenuWorkflowTest {
 protected:
  // The unit gets its own factory state. Host, password and ports point the tool's transfers at
  // the simulator on the loopback address.
  void SetUp() override {
    MenuWorkflowTest::SetUp();
    StartMenuRun(*unit);
    session.host = "127.0.0.1";
    session.password = "abcd";
    // The port is reserved for the unit's call-back connection. The tool binds it only when a
    // transfer starts, so it must still be free then.
    session.listen_port = z7test::FreePort();  // the tool binds it when a transfer starts
    ASSERT_NE(session.listen_port, 0) << "no free port";
  }
  // Only tests that called StartUnit have a simulator. Stopping it first lets Serve return so the
  // join does not block.
  void TearDown() override {
    if (simulator) {
      simulator->Stop();
      server.join();
    }
    MenuWorkflowTest::TearDown();
  }
  void StartUnit(sim::SimulatorOptions options = {}) {
    // Port 0 lets the simulator pick its own listening port, which is then copied into
    // session.unit_port. The call-back goes to the tool's listen port.
    options.port = 0;
    options.callback_port = session.listen_port;
    simulator = std::make_unique<sim::UnitSimulator>(*unit, options);
    std::string error;
    // Start must succeed before Serve runs on the thread. On failure the test ends here, no thread
    // exists, and TearDown's stop and join are not reached with an unstarted thread.
    ASSERT_TRUE(simulator->Start(error)) << error;
    session.unit_port = simulator->port();
    server = std::thread([this] { simulator->Serve(); });
  }

  std::unique_ptr<ToolState> unit = std::make_unique<ToolState>();
  std::unique_ptr<sim::UnitSimulator> simulator;
  std::thread server;
};

TEST_F(TransferWorkflowTest, CancellingTheConfirmationTransfersNothing) {
  // Each of these kinds asks one OK/Cancel question. The single false answer refuses it, so the
  // transfer ends as cancelled without connecting.
  for (TransferKind kind :
       {TransferKind::kReadUnit, TransferKind::kWriteUnit, TransferKind::kReadPhoneBook}) {
    ui.shown.clear();
    ui.answers = {false};
    DirectTransferFrame frame;
    EXPECT_EQ(RunMenuTransfer(ui, *state, session, kind, frame), TransferOutcome::kCancelled);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].kind, "ok-cancel");
    EXPECT_EQ(ui.shown[0].caption, TextsOf(kind).confirm_caption);
    EXPECT_EQ(ui.shown[0].icon, MessageIcon::kQuestion);
  }
  // The phone-book writing's confirmation is its range choice.
  ui.shown.clear();
  // For the phone-book write, the frame's range chooser stands in for the confirmation. Returning
  // nullopt means no range was chosen, so nothing is shown and no sys-tan.txt is written.
  DirectTransferFrame no_ranges([] { return std::nullopt; });
  EXPECT_EQ(RunMenuTransfer(ui, *state, session, TransferKind::kWritePhoneBook, no_ranges),
            TransferOutcome::kCancelled);
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "sys-tan.txt"));
}

TEST_F(TransferWorkflowTest, AFailedPhoneBookReadReportsAndChangesNothing) {
  // Nobody listens on the unit port.
  auto before = std::make_unique<ToolState>();
  // The reference state for the end check: the failed read must leave the configuration exactly as
  // a fresh menu run has it.
  StartMenuRun(*before);
  DirectTransferFrame frame;
  // StartUnit is not called, so the connection to the unit port fails and the read ends as failed.
  EXPECT_EQ(RunMenuTransfer(ui, *state, session, TransferKind::kReadPhoneBook, frame),
            TransferOutcome::kFailed);
  ASSERT_GE(ui.shown.size(), 3u);
  EXPECT_EQ(ui.shown[1].kind, "message");  // the link's own report first, with what failed
  EXPECT_EQ(ui.shown[1].caption, texts::kErrorCaption);
  EXPECT_TRUE(ui.shown[1].text.starts_with(texts::kConnectFailed)) << ui.shown[1].text;
  EXPECT_NE(ui.shown[1].text.find("\ncannot connect to the main unit: "), std::string::npos)
      << ui.shown[1].text;
  // The last message is the general communication error, shown as a warning after the link's
  // detailed report.
  EXPECT_EQ(ui.shown.back().text, texts::kCommunicationError);
  EXPECT_EQ(ui.shown.back().caption, texts::kErrorCaption);
  EXPECT_EQ(ui.shown.back().icon, MessageIcon::kWarning);
  EXPECT_TRUE(SameConfiguration(state->data(), before->data()));
}

TEST_F(TransferWorkflowTest, APhoneBookReadLeavesTheBookAndItsPageCopiesEqual) {
  // The unit's phone book holds the two sample rows before the simulator starts serving it.
  StorePhoneBook(*unit, kTwoEntries);
  StartUnit();
  DirectTransferFrame frame;
  EXPECT_EQ(RunMenuTransfer(ui, *state, session, TransferKind::kReadPhoneBook, frame),
            TransferOutcome::kDone);
  ASSERT_FALSE(ui.shown.empty());
  EXPECT_EQ(ui.shown.back().text, texts::kReadPhoneBookDone);
  EXPECT_EQ(ui.shown.back().caption, texts::kReadPhoneBookDoneCaption);
  EXPECT_EQ(ui.shown.back().icon, MessageIcon::kInformation);
  const SystemData& data = state->data();
  // Compares the export of both books line by line. The read must also leave both page copies
  // byte-equal to the book, so a later save does not commit stale page edits.
  EXPECT_EQ(SpeedDialLines(*state), SpeedDialLines(*unit));
  EXPECT_EQ(std::memcmp(data.phone_book, data.phone_book_edit_copy, kPhoneBookBytes), 0);
  EXPECT_EQ(std::memcmp(data.phone_book, data.phone_book_base_copy, kPhoneBookBytes), 0);
}

TEST_F(TransferWorkflowTest, AMainUnitWriteMakesItsFilesThenServesThem) {
  // A changed user name makes the state differ from the unit's before the write.
  StoreUserField(state->data().defaults.user_information, UserField::kUserName, "written");
  StartUnit();
  int file_making = 0;
  std::vector<TransferKind> transfers;
  // Wraps the default frame, counting file-making runs and recording each transfer's kind, then
  // calls the given work so the behaviour is unchanged.
  struct CountingFrame : DirectTransferFrame {
    int* making;
    std::vector<TransferKind>* transfers;
    Status RunFileMaking(const std::function<Status()>& work) override {
      ++*making;
      return work();
    }
    Status RunTransfer(TransferKind kind, const std::function<Status()>& body) override {
      transfers->push_back(kind);
      return body();
    }
  } frame;
  // The pointers are set after construction and are used only during RunMenuTransfer below, while
  // the counters are still in scope.
  frame.making = &file_making;
  frame.transfers = &transfers;
  EXPECT_EQ(RunMenuTransfer(ui, *state, session, TransferKind::kWriteUnit, frame),
            TransferOutcome::kDone);
  // The files are made exactly once, even though three transfers run.
  EXPECT_EQ(file_making, 1);
  // What the unit holds is read (and kept) first, each reading under its own window.
  EXPECT_EQ(transfers,
            (std::vector<TransferKind>{TransferKind::kReadUnit, TransferKind::kReadPhoneBook,
                                       TransferKind::kWriteUnit}));
  EXPECT_EQ(ui.shown.front().text, texts::kWriteUnitConfirm);
  EXPECT_EQ(ui.shown.back().text, texts::kWriteUnitDone);
  // The write leaves its made files in the start directory, under these names.
  EXPECT_TRUE(std::filesystem::exists(folder / "dset-000.txt"));
  EXPECT_TRUE(std::filesystem::exists(folder / "sys-tan0000.txt"));
}

// A writing the unit breaks off after the reading before it: the box of reports names what
// failed before the communication error, and the history line keeps it.
TEST_F(TransferWorkflowTest, AFailedMenuWriteShowsAndRecordsWhatFailed) {
  sim::SimulatorOptions options;
  // Drops the connection at the second file, and only during writings, so the readings that come
  // before the write still succeed.
  options.fault.kind = sim::FaultKind::kDrop;
  options.fault.file = 2;
  options.faults_in_writings_only = true;
  StartUnit(options);
  DirectTransferFrame frame;
  EXPECT_EQ(RunMenuTransfer(ui, *state, session, TransferKind::kWriteUnit, frame),
            TransferOutcome::kFailed);
  ASSERT_GE(ui.shown.size(), 2u);
  const std::string reason = "the main unit closed the call-back connection";
  // The failure's reason is shown second to last, just before the general communication error.
  EXPECT_EQ(ui.shown[ui.shown.size() - 2].text, reason);
  EXPECT_EQ(ui.shown[ui.shown.size() - 2].caption, texts::kErrorCaption);
  EXPECT_EQ(ui.shown.back().text, texts::kCommunicationError);
  std::string error;
  // HistoryLines lists the newest entry first, so lines[0] is this write, marked failed with the
  // same reason that was shown.
  std::vector<std::string> lines = HistoryLines(session, error);
  ASSERT_FALSE(lines.empty()) << error;
  EXPECT_NE(lines[0].find("  write-unit (menu)  failed: " + reason + "  "), std::string::npos)
      << lines[0];
}

// A unit that cannot be read before the writing: the box names what failed after the unit's
// message, and nothing is written or recorded.
TEST_F(TransferWorkflowTest, AMenuWriteWhoseUnitCannotBeReadFirstSaysWhy) {
  sim::SimulatorOptions options;
  // A busy unit refuses the preliminary read. Its message is the busy text followed by the HTTP
  // detail on a new line.
  options.busy = true;
  StartUnit(options);
  DirectTransferFrame frame;
  EXPECT_EQ(RunMenuTransfer(ui, *state, session, TransferKind::kWriteUnit, frame),
            TransferOutcome::kFailed);
  ASSERT_GE(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[ui.shown.size() - 2].text,
            std::string(texts::kUnitBusy) +
                "\nthe main unit answered connection.xml with status 404 (busy)");
  EXPECT_EQ(ui.shown.back().text, texts::kCommunicationError);
  std::string error;
  // The write never starts: no history entry is added and the simulator counts no writings.
  EXPECT_EQ(HistoryLines(session, error), std::vector<std::string>());
  EXPECT_EQ(simulator->writings(), 0);
}

TEST_F(TransferWorkflowTest, AWriteThatTheCheckFindsAnErrorInAsksBeforeItsConfirmation) {
  // Button 3 of extension 101 dials phone-book entry 0042, which is empty.
  ExtensionRowOf(state->data(), PositionOfExtension(101)).buttons[2][0] = 0xC0;
  // The two bytes are set directly in the extension row. The check reports error 0030 for
  // extension 101, button 3, pointing at the empty entry 0042.
  ExtensionRowOf(state->data(), PositionOfExtension(101)).buttons[2][1] = 42;
  // Refusing the check's proceed question cancels before any confirmation or connection, which is
  // why the unit is started only afterwards.
  ui.answers = {false};
  DirectTransferFrame frame;
  EXPECT_EQ(RunMenuTransfer(ui, *state, session, TransferKind::kWriteUnit, frame),
            TransferOutcome::kCancelled);
  ASSERT_EQ(ui.shown.size(), 1u);
  const RecordingUi::Shown& asked = ui.shown[0];
  EXPECT_EQ(asked.kind, "proceed");
  EXPECT_EQ(asked.caption, texts::kWriteCheckCaption);
  EXPECT_EQ(asked.icon, MessageIcon::kWarning);
  EXPECT_EQ(asked.text, std::string(texts::kWriteCheckFound) +
                            Cp932("エラー 0030 101/03 (ボタン機能の割付): 短縮番号 0042 は登録され"
                                  "ていません。電話帳に登録するか、ボタンの割付を変えてください。\n"
                                  "エラー 1 件、警告 0 件\n") +
                            std::string(texts::kWriteCheckQuestion) + "\n[" +
                            std::string(texts::kWriteAnywayButton) + "]\n[" +
                            std::string(texts::kWriteCancelButton) + "]");
  // No file is made when the check's question is refused.
  EXPECT_FALSE(std::filesystem::exists(folder / "dset-000.txt"));

  // Writing anyway goes on to the writing's own confirmation and writes.
  StartUnit();
  ui.shown.clear();
  // The first answer accepts the check's question and the second accepts the write's confirmation.
  // The note between them is a plain message and takes no answer.
  ui.answers = {true, true};
  EXPECT_EQ(RunMenuTransfer(ui, *state, session, TransferKind::kWriteUnit, frame),
            TransferOutcome::kDone);
  ASSERT_GE(ui.shown.size(), 3u);
  EXPECT_EQ(ui.shown[0].kind, "proceed");
  // The unit refuses the button's line: that is named before the writing's confirmation.
  EXPECT_TRUE(ui.shown[1].text.starts_with(texts::kSafeWriteButtonsNotSent)) << ui.shown[1].text;
  EXPECT_NE(ui.shown[1].text.find("\ni92 101_03 (extension 101, button 3) "), std::string::npos)
      << ui.shown[1].text;
  EXPECT_EQ(ui.shown[2].text, texts::kWriteUnitConfirm);
  EXPECT_EQ(ui.shown.back().text, texts::kWriteUnitDone);
  EXPECT_TRUE(std::filesystem::exists(folder / "dset-000.txt"));
}

// A button the unit holds that the tool cannot take (H to the shared box 800: the button lines
// take 101-108 only) is named before the writing, which would replace it: cancelling writes
// nothing, OK writes.
TEST_F(TransferWorkflowTest, AMenuWriteNamesTheUnitsButtonsTheToolCouldNotRead) {
  // The bytes are set in the unit's own data, so the preliminary read finds a button the tool
  // cannot take.
  ExtensionRowOf(unit->data(), PositionOfExtension(101)).buttons[4][0] = 0x0D;
  ExtensionRowOf(unit->data(), PositionOfExtension(101)).buttons[4][1] = 253;
  StartUnit();
  DirectTransferFrame frame;
  // The first answer accepts the confirmation. The second cancels the box naming the buttons that
  // were not taken, which ends the run as cancelled.
  ui.answers = {true, false};  // the confirmation, then the buttons not read
  EXPECT_EQ(RunMenuTransfer(ui, *state, session, TransferKind::kWriteUnit, frame),
            TransferOutcome::kCancelled);
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[1].kind, "ok-cancel");
  EXPECT_EQ(ui.shown[1].caption, texts::kSafeWriteCaption);
  EXPECT_TRUE(ui.shown[1].text.starts_with(texts::kSafeWriteButtonsNotTaken)) << ui.shown[1].text;
  EXPECT_NE(ui.shown[1].text.find("one-touch.txt i92: \"101_05@H@800@"), std::string::npos)
      << ui.shown[1].text;
  EXPECT_NE(ui.shown[1].text.find("not applied (i92_101_05-H,800): F and H take extensions "
                                  "101-108 only"),
            std::string::npos)
      << ui.shown[1].text;
  // Gives the simulator time to record a writing if one had wrongly been started, before checking
  // that none was.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(simulator->writings(), 0);
  std::string error;
  EXPECT_EQ(HistoryLines(session, error), std::vector<std::string>());

  ui.shown.clear();
  // Accepting both questions lets the same write go through and finish.
  ui.answers = {true, true};
  EXPECT_EQ(RunMenuTransfer(ui, *state, session, TransferKind::kWriteUnit, frame),
            TransferOutcome::kDone);
  EXPECT_EQ(ui.shown.back().text, texts::kWriteUnitDone);
}

// A button the button files cannot carry (a layer button dialing a phone-book entry) is named,
// with what the unit will hold, before the writing's confirmation; the writing goes on, and the
// unit keeps the value it had there.
TEST_F(TransferWorkflowTest, AMenuWriteNamesTheButtonsItsFilesCannotCarryBeforeItsConfirmation) {
  // Stores entry 0042 so the layer button below dials an entry that exists, and the only thing
  // reported is that the button files cannot carry it.
  StorePhoneBook(*state, "0042,0312345678,ABC,,8,16,0\r\n");
  // Index [position - 1][0][4] is layer 1, button 5 of extension 101, as the expected note names
  // it.
  uint8_t* layer = state->data().layer_buttons[PositionOfExtension(101) - 1][0][4];
  layer[0] = 0xC0;
  layer[1] = 42;
  uint8_t* held = unit->data().layer_buttons[PositionOfExtension(101) - 1][0][4];
  // The unit holds different bytes at the same layer button. Since the files cannot carry the
  // tool's value, the unit must keep these.
  held[0] = 0x0C;  // B05 at the unit
  held[1] = 0x05;
  uint8_t* own = state->data().extension_table[PositionOfExtension(101) - 1].buttons[7];
  // An ordinary button the files do carry, used to show that the rest of the write still arrives
  // at the unit.
  own[0] = 0x0C;  // B07, which the files carry
  own[1] = 0x07;
  StartUnit();
  const std::string note = Cp932(
      "i14 101_05_1 (extension 101, layer 1, button 5) \"短縮 :0042\" (C0 2A): not written, "
      "nandemo101.txt cannot carry it; its line carries no function letter: the unit will keep "
      "the value it holds there");
  DirectTransferFrame frame;
  // The note is a message that takes no answer. The false answer refuses the confirmation after
  // it.
  ui.answers = {false};
  EXPECT_EQ(RunMenuTransfer(ui, *state, session, TransferKind::kWriteUnit, frame),
            TransferOutcome::kCancelled);
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[0].kind, "message");
  EXPECT_EQ(ui.shown[0].caption, texts::kSafeWriteCaption);
  EXPECT_EQ(ui.shown[0].icon, MessageIcon::kWarning);
  EXPECT_EQ(ui.shown[0].text, std::string(texts::kSafeWriteButtonsNotSent) + "\n" + note);
  EXPECT_EQ(ui.shown[1].text, texts::kWriteUnitConfirm);

  ui.shown.clear();
  // The answers are not refilled here. The second run is expected to show the same note again and
  // go on to finish.
  EXPECT_EQ(RunMenuTransfer(ui, *state, session, TransferKind::kWriteUnit, frame),
            TransferOutcome::kDone);
  ASSERT_GE(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[0].text, std::string(texts::kSafeWriteButtonsNotSent) + "\n" + note);
  EXPECT_EQ(ui.shown.back().text, texts::kWriteUnitDone);
  // Every button the unit held is in the kept copy, so no box listing buttons kept but not held
  // may appear.
  for (const auto& shown : ui.shown) {  // the unit's own buttons are all in the kept copy
    EXPECT_FALSE(shown.text.starts_with(texts::kSafeWriteKeptNotHeld)) << shown.text;
  }
  // The simulator applies the writing on its own thread. This polls up to 1000 times at 10 ms,
  // about ten seconds, until one writing is counted.
  for (int tick = 0; tick < 1000 && simulator->writings() < 1; ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(simulator->writings(), 1);
  // `held` points into the unit's data, so after the writing it shows that the unit kept its own
  // layer-button value.
  EXPECT_EQ(held[0], 0x0C);
  EXPECT_EQ(held[1], 0x05);
  const uint8_t* written = unit->data().extension_table[PositionOfExtension(101) - 1].buttons[7];
  EXPECT_EQ(written[0], 0x0C);  // the buttons the files carry went in
  EXPECT_EQ(written[1], 0x07);
}

// The menu's writing after a reading of the same run: a change made at the unit since is carried
// into the write and named; a conflicting one is asked about, and cancelling writes nothing.
TEST_F(TransferWorkflowTest, AMenuWriteKeepsTheUnitsChangesAndAsksAboutConflicts) {
  // The reading in the same run sets session.last_reading, which the later write compares against
  // to tell the unit's changes from the tool's.
  StartUnit();
  DirectTransferFrame frame;
  ASSERT_EQ(RunMenuTransfer(ui, *state, session, TransferKind::kReadUnit, frame),
            TransferOutcome::kDone);
  ASSERT_TRUE(session.last_reading);
  // The unit and the tool change different items after the reading, 0082 101 and 0082 102, so
  // neither change conflicts with the other.
  ASSERT_TRUE(RunFileCommand(*unit, "*0082101199#"));  // at the unit's keypad, between sessions
  ASSERT_TRUE(RunFileCommand(*state, "*0082102198#"));
  ui.shown.clear();
  EXPECT_EQ(RunMenuTransfer(ui, *state, session, TransferKind::kWriteUnit, frame),
            TransferOutcome::kDone);
  bool told = false;
  // Searches all shown texts for the note that the unit's change was kept, naming its before and
  // after values.
  for (const auto& shown : ui.shown) {
    told = told || (shown.text.starts_with(texts::kSafeWriteKept) &&
                    shown.text.find("kept 0082 101: 101 -> 199") != std::string::npos);
  }
  EXPECT_TRUE(told);
  for (int tick = 0; tick < 1000 && simulator->writings() < 1; ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(simulator->writings(), 1);
  // The expected result is a fresh run with both commands applied. After the write, the unit must
  // differ from it in no record.
  auto expected = std::make_unique<ToolState>();
  StartMenuRun(*expected);
  ASSERT_TRUE(RunFileCommand(*expected, "*0082101199#"));
  ASSERT_TRUE(RunFileCommand(*expected, "*0082102198#"));
  EXPECT_EQ(DifferingRecords(CaptureConfiguration(*unit), CaptureConfiguration(*expected)),
            std::vector<std::string>());

  // Now both sides change 0082 103; the question is cancelled.
  ASSERT_TRUE(RunFileCommand(*unit, "*0082103196#"));
  ASSERT_TRUE(RunFileCommand(*state, "*0082103195#"));
  ui.shown.clear();
  ui.answers = {true, false};  // the confirmation, then the conflict
  EXPECT_EQ(RunMenuTransfer(ui, *state, session, TransferKind::kWriteUnit, frame),
            TransferOutcome::kCancelled);
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_NE(ui.shown[1].text.find("conflict 0082 103: reading 103, unit 196, edit 195"),
            std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(simulator->writings(), 1);

  // Each writing is in the host's history, newest first.
  std::string error;
  std::vector<std::string> lines = HistoryLines(session, error);
  ASSERT_FALSE(lines.empty()) << error;
  // The newest history line is the earlier successful write; the cancelled one adds no entry.
  EXPECT_NE(lines[0].find("  write-unit (menu)  ok  "), std::string::npos) << lines[0];
}

TEST_F(MenuWorkflowTest, FileKindsOfferTheirFiltersAndDefaultExtensions) {
  struct Case {
    FileKind kind;
    const char* filter;
    const char* extension;
  };
  // Each filter is a description and pattern pair separated by '|'. The phone and extension books
  // also offer CSV. The literals are UTF-8 and are converted before comparing.
  const Case cases[] = {
      {FileKind::kDataSettings, " z7d1ﾌｧｲﾙ(*.z7d1)|*.z7d1|", "z7d1"},
      {FileKind::kButtonSettings, " z7d2ﾌｧｲﾙ(*.z7d2)|*.z7d2|", "z7d2"},
      {FileKind::kPhoneBook, " qxd3ﾌｧｲﾙ(*.qxd3)|*.qxd3|csvﾌｧｲﾙ(*.csv)|*.csv|", "qxd3"},
      {FileKind::kExtensionBook, " qxd4ﾌｧｲﾙ(*.qxd4)|*.qxd4|csvﾌｧｲﾙ(*.csv)|*.csv|", "qxd4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FilterOf(c.kind), Cp932(c.filter));
    EXPECT_EQ(DefaultExtensionOf(c.kind), c.extension);
  }
}

TEST_F(MenuWorkflowTest, SaveAndLoadAskForAFileAndReportWhatWentWrong) {
  struct Case {
    const char* name;
    bool save;
    FileKind kind;
    const char* file;  // empty: the chooser is cancelled
    FileOutcome outcome;
    std::string_view caption;
    std::string_view text_start;
  };
  // A file with the data-settings extension whose content cannot be read as a project file.
  std::ofstream(folder / "broken.z7d1") << "not a project file";
  // A case whose file is empty leaves ui.files empty, so the chooser returns nothing and the
  // workflow ends as cancelled after showing only the chooser.
  const Case cases[] = {
      {"save cancelled", true, FileKind::kDataSettings, "", FileOutcome::kCancelled, "", ""},
      {"load cancelled", false, FileKind::kPhoneBook, "", FileOutcome::kCancelled, "", ""},
      {"load of a missing file", false, FileKind::kDataSettings, "missing.z7d1",
       FileOutcome::kFailed, texts::kChosenFileMissingCaption, texts::kChosenFileMissing},
      {"load of a folder", false, FileKind::kButtonSettings, ".", FileOutcome::kFailed,
       texts::kChosenFileMissingCaption, texts::kChosenFileMissing},
      {"load of a broken file", false, FileKind::kDataSettings, "broken.z7d1", FileOutcome::kFailed,
       texts::kErrorCaption, texts::kReadFailed},
      {"data settings have no csv form", true, FileKind::kDataSettings, "settings.csv",
       FileOutcome::kFailed, texts::kErrorCaption, texts::kSaveFailed},
      {"button settings have no csv form", true, FileKind::kButtonSettings, "buttons.csv",
       FileOutcome::kFailed, texts::kErrorCaption, texts::kSaveFailed},
      {"save into a missing folder", true, FileKind::kPhoneBook, "no/such/book.qxd3",
       FileOutcome::kFailed, texts::kErrorCaption, ""},
  };
  for (const Case& c : cases) {
    ui.shown.clear();
    ui.files.clear();
    // Paths are given inside the temporary folder, so "." names the folder itself and "no/such"
    // names a folder that does not exist.
    if (*c.file != '\0') ui.files.push_back(folder / c.file);
    FileOutcome outcome = c.save ? SaveProjectWorkflow(ui, *state, c.kind, folder)
                                 : LoadProjectWorkflow(ui, *state, c.kind, folder);
    EXPECT_EQ(outcome, c.outcome) << c.name;
    ASSERT_FALSE(ui.shown.empty()) << c.name;
    // The first shown entry is the chooser itself, recorded with its save or open caption and the
    // kind's filter as its text.
    EXPECT_EQ(ui.shown[0].caption, Cp932(c.save ? "ファイルの保存" : "ファイルの選択")) << c.name;
    EXPECT_EQ(ui.shown[0].text, FilterOf(c.kind)) << c.name;
    if (c.outcome == FileOutcome::kCancelled) {
      EXPECT_EQ(ui.shown.size(), 1u) << c.name;
      continue;
    }
    ASSERT_EQ(ui.shown.size(), 2u) << c.name;
    EXPECT_EQ(ui.shown[1].caption, c.caption) << c.name;
    EXPECT_TRUE(ui.shown[1].text.starts_with(c.text_start)) << c.name;
    EXPECT_EQ(ui.shown[1].icon, MessageIcon::kWarning) << c.name;
  }
  // The refused CSV saves for the two settings kinds must leave no file behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "settings.csv"));
  EXPECT_FALSE(std::filesystem::exists(folder / "buttons.csv"));
}

TEST_F(MenuWorkflowTest, APhoneBookSavedAsCsvLoadsBackWithItsUserInformation) {
  StorePhoneBook(*state, kTwoEntries);
  UserInformation& information = state->data().defaults.user_information;
  StoreUserField(information, UserField::kUserName, "customer");
  StoreUserField(information, UserField::kAreaCode, "03");
  // The lines captured before saving are what each load must reproduce.
  std::vector<std::string> saved = SpeedDialLines(*state);

  ui.files = {folder / "book"};  // typed without an extension: the kind's is added
  EXPECT_EQ(SaveProjectWorkflow(ui, *state, FileKind::kPhoneBook, folder), FileOutcome::kDone);
  ASSERT_TRUE(std::filesystem::exists(folder / "book.qxd3"));
  ui.files = {folder / "book.csv"};
  // The same book saved again in CSV form, so both forms are loaded back below.
  EXPECT_EQ(SaveProjectWorkflow(ui, *state, FileKind::kPhoneBook, folder), FileOutcome::kDone);

  for (const char* name : {"book.qxd3", "book.csv"}) {
    // Resets the state to factory before each load, so the book and user fields can only come from
    // the file.
    StartMenuRun(*state);
    ui.shown.clear();
    ui.files = {folder / name};
    EXPECT_EQ(LoadProjectWorkflow(ui, *state, FileKind::kPhoneBook, folder), FileOutcome::kDone)
        << name;
    EXPECT_EQ(ui.shown.size(), 1u) << name;  // only the chooser: nothing left out
    EXPECT_EQ(SpeedDialLines(*state), saved) << name;
    // `information` refers into the same state's data, so it shows the fields as the load left
    // them.
    EXPECT_EQ(ShownUserField(information, UserField::kUserName), "customer") << name;
    EXPECT_EQ(ShownUserField(information, UserField::kAreaCode), "03") << name;
  }
}

// The file is saved, and the user is told at once which buttons it cannot keep.
TEST_F(MenuWorkflowTest, AButtonSaveShowsTheSettingsTheFileCannotKeep) {
  uint8_t* button = state->data().extension_table[PositionOfExtension(101) - 1].buttons[4];
  // With 1B 32 the expected note shows the button as dialing 123, which the .z7d2 lines cannot
  // express.
  button[0] = 0x1B;  // dial digits: the lines have no letter for them
  button[1] = 0x32;
  ui.files = {folder / "buttons.z7d2"};
  EXPECT_EQ(SaveProjectWorkflow(ui, *state, FileKind::kButtonSettings, folder), FileOutcome::kDone);
  EXPECT_TRUE(std::filesystem::exists(folder / "buttons.z7d2"));
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[1].caption, texts::kErrorCaption);
  EXPECT_EQ(ui.shown[1].icon, MessageIcon::kWarning);
  EXPECT_EQ(Cp932ToUtf8(ui.shown[1].text),
            "buttons.z7d2: saved, but 1 setting(s) are not kept in it:\n"
            "i92 101_05 \"短縮 :123\" (1B 32): not kept in a .z7d2, it would load as 変更不可, "
            "the button keeping the setting it had; no other project file keeps it");
  // The notes are cleared once shown, so a later save does not repeat them.
  EXPECT_TRUE(state->save_notes().empty());

  // Only the first byte changes. The pair is then a function code the .z7d2 keeps, and only the
  // chooser is shown.
  button[0] = 0x1C;  // a function code 1NN: kept, so nothing to tell
  ui.shown.clear();
  ui.files = {folder / "buttons.z7d2"};
  EXPECT_EQ(SaveProjectWorkflow(ui, *state, FileKind::kButtonSettings, folder), FileOutcome::kDone);
  EXPECT_EQ(ui.shown.size(), 1u);  // only the chooser
}

// The .z7d1 replays the programming keys: a function code 1NN (set on the pages or by a .z7d2)
// has no 0030 line, and the box names it with the file that keeps it.
TEST_F(MenuWorkflowTest, ADataSettingsSaveShowsTheButtonsItsKeysCannotEnter) {
  uint8_t* button = state->data().extension_table[PositionOfExtension(101) - 1].buttons[4];
  // The pair 1C 23 is the function code the expected note names. The .z7d1's key lines cannot
  // enter it.
  button[0] = 0x1C;
  button[1] = 0x23;
  ui.files = {folder / "data.z7d1"};
  EXPECT_EQ(SaveProjectWorkflow(ui, *state, FileKind::kDataSettings, folder), FileOutcome::kDone);
  EXPECT_TRUE(std::filesystem::exists(folder / "data.z7d1"));
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[1].icon, MessageIcon::kWarning);
  EXPECT_EQ(Cp932ToUtf8(ui.shown[1].text),
            "data.z7d1: saved, but 1 setting(s) are not kept in it:\n"
            "0030 101,,05 \"一時停止-VM\" (1C 23): not kept in a .z7d1, whose 0030 lines carry "
            "only what its keys enter; the .z7d2 (button-setting file) keeps it");
  EXPECT_TRUE(state->save_notes().empty());

  button[0] = 0x7C;  // function 701: the keys enter it, so nothing to tell
  button[1] = 0x01;
  ui.shown.clear();
  ui.files = {folder / "data.z7d1"};
  EXPECT_EQ(SaveProjectWorkflow(ui, *state, FileKind::kDataSettings, folder), FileOutcome::kDone);
  EXPECT_EQ(ui.shown.size(), 1u);  // only the chooser
}

TEST_F(MenuWorkflowTest, SavingCommitsThePageEditsOfThePhoneBookFirst) {
  // The copies must exist before a page edit can be made. Byte 4 of the edit copy is changed only
  // there, not in the book itself.
  EnsurePhoneBookCopies(state->data());  // a page edit: the pages have made the copies
  state->data().phone_book_edit_copy[4] = '9';
  ui.files = {folder / "edited.qxd3"};
  EXPECT_EQ(SaveProjectWorkflow(ui, *state, FileKind::kPhoneBook, folder), FileOutcome::kDone);
  // The save committed the edit copy into the book before writing the file.
  EXPECT_EQ(state->data().phone_book[4], '9');
}

TEST_F(MenuWorkflowTest, BrowserEditingStartsOpensTheBrowserAndStopsUnderTheLock) {
  FakeEditing editing(*state);
  std::string opened;
  // Stands in for opening a browser: it records the address and reports success without setting an
  // error.
  auto launch = [&opened](const std::string& address, std::string&) {
    opened = address;
    return true;
  };
  EXPECT_TRUE(StartBrowserEditing(ui, editing, launch));
  EXPECT_TRUE(editing.running);
  // The address comes from the fake editing's start, so it is fixed here rather than taken from a
  // real server.
  EXPECT_EQ(opened, "http://127.0.0.1:18500/hoshu/hoshu.html");
  EXPECT_TRUE(ui.shown.empty());

  EnsurePhoneBookCopies(state->data());  // a page edit: the pages have made the copies
  state->data().phone_book_edit_copy[4] = '7';
  // Leaving the menu must stop the editing without holding the application lock and then commit
  // the page edit into the book.
  LeaveDataSettingMenu(*state, editing);
  EXPECT_FALSE(editing.running);
  EXPECT_FALSE(editing.lock_held_at_stop);
  EXPECT_EQ(state->data().phone_book[4], '7');
  // The lock is free again.
  EXPECT_TRUE(state->app_lock().try_lock());
  state->app_lock().unlock();
}

// The real server behind the menu: a request in flight holds AppLock, so leaving the menu must
// stop the server without holding the lock, and still commit what the pages changed.
TEST_F(MenuWorkflowTest, LeavingTheMenuStopsTheRealServerAndCommitsThePageEdits) {
  // The server needs the hoshu pages folder to exist. The page files themselves are not needed for
  // this test.
  std::filesystem::create_directories(folder / "pages" / "hoshu");
  ServerBrowserEditing editing(*state, &ui, folder / "pages", kAnyFreePort);
  std::string opened;
  ASSERT_TRUE(StartBrowserEditing(ui, editing, [&opened](const std::string& address, std::string&) {
    opened = address;
    return true;
  })) << (ui.shown.empty() ? "" : ui.shown[0].text);
  EXPECT_TRUE(editing.Running());
  // kAnyFreePort lets the server choose its port, so the expected address is built from Port().
  // The menu's path is /hoshu/.
  EXPECT_EQ(opened, "http://127.0.0.1:" + std::to_string(editing.Port()) + "/hoshu/");

  EnsurePhoneBookCopies(state->data());  // a page edit: the pages have made the copies
  state->data().phone_book_edit_copy[4] = '6';
  // Leaving from another thread, then joining, mirrors the menu leaving while the server's own
  // threads may be handling a request.
  std::thread leave([&] { LeaveDataSettingMenu(*state, editing); });
  leave.join();
  EXPECT_FALSE(editing.Running());
  EXPECT_EQ(state->data().phone_book[4], '6');

  // A pages folder that does not exist: Start must fail and name the folder in its error.
  ServerBrowserEditing missing(*state, &ui, folder / "no-pages", kAnyFreePort);
  std::string address;
  std::string error;
  EXPECT_FALSE(missing.Start(address, error));
  EXPECT_NE(error.find("no-pages"), std::string::npos) << error;
}

TEST(ExtensionPage, AddressIsTheEditorsOwnPageOnTheSameServer) {
  struct Case {
    const char* menu;
    int extension;
    const char* expected;
  };
  // The address keeps the scheme, host and port of the menu address, and replaces the /hoshu/ path
  // with /editor/extension.html? followed by the extension number. A menu address without the
  // hoshu path, or an empty one, gives an empty address.
  const Case cases[] = {
      {"http://127.0.0.1:8080/hoshu/", 102, "http://127.0.0.1:8080/editor/extension.html?102"},
      {"http://127.0.0.1:18500/hoshu/hoshu.html", 456,
       "http://127.0.0.1:18500/editor/extension.html?456"},
      {"http://127.0.0.1/hoshu/", 101, "http://127.0.0.1/editor/extension.html?101"},
      {"http://127.0.0.1:8080/", 101, ""},
      {"", 101, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtensionPageAddress(c.menu, c.extension), c.expected) << c.menu;
  }
}

TEST_F(MenuWorkflowTest, TheExtensionPageStartsTheEditingOrShowsWhyNot) {
  FakeEditing editing(*state);
  std::vector<std::string> opened;
  auto launch = [&opened](const std::string& address, std::string&) {
    opened.push_back(address);
    return true;
  };
  // Opening the page starts the editing first, then launches only the extension page's address,
  // built from the fake server's menu address.
  EXPECT_TRUE(OpenExtensionPage(ui, editing, 203, launch));
  EXPECT_TRUE(editing.running);
  EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:18500/editor/extension.html?203"});
  EXPECT_TRUE(ui.shown.empty());
  // Stopping first makes the second call try to start again. The fake then fails with its error
  // text, which is shown, and no browser is launched.
  editing.Stop();
  editing.start_result = false;
  EXPECT_FALSE(OpenExtensionPage(ui, editing, 203, launch));
  EXPECT_EQ(opened.size(), 1u) << "no browser without a server";
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, "port taken");
}

TEST_F(MenuWorkflowTest, BrowserEditingFailuresAreShown) {
  FakeEditing editing(*state);
  editing.start_result = false;
  // When the server cannot start, its error is shown under the error caption and the launch
  // function must not be called.
  EXPECT_FALSE(StartBrowserEditing(ui, editing, [](const std::string&, std::string&) {
    ADD_FAILURE() << "no browser without a server";
    return true;
  }));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, "port taken");
  EXPECT_EQ(ui.shown[0].caption, texts::kErrorCaption);

  ui.shown.clear();
  editing.start_result = true;
  // Here the server starts but the browser does not. The call still returns true and shows one
  // message that contains the menu address.
  EXPECT_TRUE(StartBrowserEditing(ui, editing, [](const std::string&, std::string& error) {
    error = "xdg-open could not be started";
    return false;
  }));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_NE(ui.shown[0].text.find("http://127.0.0.1:18500/hoshu/hoshu.html"), std::string::npos);

  // Without a server in the build, the menu says so.
  NoBrowserEditing none;
  ui.shown.clear();
  EXPECT_FALSE(StartBrowserEditing(ui, none));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_NE(ui.shown[0].text.find("not available"), std::string::npos);
}

}  // namespace
}  // namespace z7
