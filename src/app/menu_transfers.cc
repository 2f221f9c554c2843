/*
 * Runs one menu transfer from start to end. RunMenuTransfer takes its texts from TextsOf. Before a
 * unit writing it checks the configuration and names the buttons that cannot be written; it then
 * asks for confirmation or for phone-book ranges, and lets PrepareMenuWrite read and keep the unit
 * before any writing. The file making and the transfer run inside the frame. Afterwards come the
 * link's reports, the history line, the remembered reading and the load notes, with a
 * communication error box on failure.
 */
#include "app/menu_transfers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/button_write_notes.h"
#include "app/load_notes.h"
#include "app/menu_safe_write.h"
#include "app/progress_window.h"
#include "app/unit_workflows.h"
#include "bridge/configuration_check.h"
#include "texts.h"

namespace z7 {
namespace {

constexpr size_t kListedFindings = 20;  // the rest are counted: a box must fit the screen

}  // namespace

const TransferTexts& TextsOf(TransferKind kind) {
  static const TransferTexts kReadUnit{texts::kLinkStatusReadUnit, texts::kReadUnitConfirmCaption,
                                       texts::kReadUnitConfirm, texts::kReadUnitDoneCaption,
                                       texts::kReadUnitDone};
  static const TransferTexts kWriteUnit{texts::kLinkStatusWriteUnit,
                                        texts::kWriteUnitConfirmCaption, texts::kWriteUnitConfirm,
                                        texts::kWriteUnitDoneCaption, texts::kWriteUnitDone};
  static const TransferTexts kReadPhoneBook{
      texts::kLinkStatusReadPhoneBook, texts::kReadPhoneBookConfirmCaption,
      texts::kReadPhoneBookConfirm, texts::kReadPhoneBookDoneCaption, texts::kReadPhoneBookDone};
  // A phone-book writing asks for ranges instead of a confirmation, so its confirmation texts are
  // empty.
  static const TransferTexts kWritePhoneBook{texts::kLinkStatusWritePhoneBook, "", "",
                                             texts::kWritePhoneBookDoneCaption,
                                             texts::kWritePhoneBookDone};
  switch (kind) {
    case TransferKind::kReadUnit:
      return kReadUnit;
    case TransferKind::kWriteUnit:
      return kWriteUnit;
    case TransferKind::kReadPhoneBook:
      return kReadPhoneBook;
    case TransferKind::kWritePhoneBook:
      // Leaves the switch, so a value outside the enum also gets the phone-book writing texts.
      break;
  }
  return kWritePhoneBook;
}

bool WriteCheckPasses(Ui& ui, ToolState& state) {
  CheckReport report = CheckConfiguration(state.engine());
  // Only errors stop a writing; a report with findings but no errors passes without a question.
  if (report.errors() == 0) return true;
  std::string text(texts::kWriteCheckFound);
  // With 27 findings, the first 20 are listed and the "%d" of the closing line becomes 7.
  size_t listed = std::min(report.findings.size(), kListedFindings);
  for (size_t i = 0; i < listed; ++i) text += DialogFindingLine(report.findings[i]) + "\n";
  if (listed < report.findings.size()) {
    std::string more(texts::kWriteCheckMore);
    more.replace(more.find("%d"), 2, std::to_string(report.findings.size() - listed));
    text += more;
  }
  text += DialogSummaryLine(report) + "\n";
  text += texts::kWriteCheckQuestion;
  // True only when the user picks the write-anyway button.
  return ui.AskProceed(text, texts::kWriteCheckCaption, MessageIcon::kWarning,
                       texts::kWriteAnywayButton, texts::kWriteCancelButton);
}

TransferOutcome RunMenuTransfer(Ui& ui, ToolState& state, AppSession& session, TransferKind kind,
                                TransferFrame& frame) {
  const TransferTexts& words = TextsOf(kind);
  PhoneBookWriteSelection selection{};
  // A failed check ends the writing before anything else is asked or read.
  if (kind == TransferKind::kWriteUnit && !WriteCheckPasses(ui, state)) {
    return TransferOutcome::kCancelled;
  }
  // The buttons the button files cannot carry are named before the user confirms the writing;
  // the unit keeps its own value there (or takes the bytes the line gives), so they do not stop
  // it.
  if (kind == TransferKind::kWriteUnit) {
    ShowNotes(ui, ButtonsNotWritten(state), std::string(texts::kSafeWriteButtonsNotSent),
              texts::kSafeWriteCaption);
  }
  if (kind == TransferKind::kWritePhoneBook) {
    std::optional<PhoneBookWriteSelection> chosen = frame.ChooseRanges();
    if (!chosen) return TransferOutcome::kCancelled;
    selection = *chosen;
  } else if (!ui.AskOkCancel(words.confirm, words.confirm_caption, MessageIcon::kQuestion)) {
    return TransferOutcome::kCancelled;
  }
  // A writing first reads and keeps what the unit holds (and checks against the last reading).
  const bool writing = kind == TransferKind::kWriteUnit || kind == TransferKind::kWritePhoneBook;
  MenuWriteRecord record;
  if (writing) {
    TransferOutcome prepared = PrepareMenuWrite(ui, state, session, kind, selection, frame, record);
    if (prepared != TransferOutcome::kDone) return prepared;
  }

  // The link reports from wherever the front end runs the work; the reports are shown once the
  // work has ended, on the engine thread.
  std::vector<std::string> reports;
  // This transfer works on the user's state, unlike the readings made before a writing, which use
  // a fresh state.
  CTCPFileTransfer transfer(state.pacing(), state.progress());
  transfer.SetUnit(session.host, session.unit_port);
  transfer.set_listen_port(session.listen_port);
  transfer.set_password(session.password);
  transfer.set_report([&reports](std::string_view message) { reports.emplace_back(message); });
  // The work files go into the folder the tool was launched from.
  const std::string folder = session.start_directory.string();
  // After a failure what failed follows the system's own messages in the same box.
  auto show_reports = [&](const Status& outcome) {
    if (!outcome.ok() && !outcome.message().empty()) reports.push_back(outcome.message());
    if (reports.empty()) return;
    std::string all;
    for (const std::string& report : reports) all += (all.empty() ? "" : "\n") + report;
    ui.ShowMessage(all, texts::kErrorCaption, MessageIcon::kWarning);
    reports.clear();
  };

  // Older notes are thrown away, so the box shown after the run holds only what this run left out.
  TakeLoadNotes(state);  // what the run leaves out is shown after it, nothing older
  Status result;
  // Only a unit writing makes its files first; when that fails, the transfer is not run and the
  // failure goes through the same reporting.
  if (kind == TransferKind::kWriteUnit) {
    result = frame.RunFileMaking([&] { return MakeMainUnitWriteFiles(state, folder); });
  }
  if (result.ok()) {
    result = frame.RunTransfer(kind, [&]() -> Status {
      ProgressRegistry& progress = state.progress();
      if (kind != TransferKind::kWriteUnit) {
        // A unit writing does not reset the progress to zero here.
        progress.Post(texts::kLinkProgressTitle, ProgressMessage::kSet, 0);
      }
      Status done;
      switch (kind) {
        case TransferKind::kReadUnit:
          done = RunMainUnitRead(state, transfer, folder);
          break;
        case TransferKind::kWriteUnit:
          done = ServeMainUnitWrite(state, transfer, folder);
          break;
        case TransferKind::kReadPhoneBook:
          done = RunPhoneBookRead(state, transfer, folder);
          break;
        case TransferKind::kWritePhoneBook:
          done = RunPhoneBookWrite(state, transfer, folder, selection);
          break;
      }
      // Full progress is posted only when the transfer succeeds.
      if (done.ok()) progress.Post(texts::kLinkProgressTitle, ProgressMessage::kSet, kProgressFull);
      return done;
    });
  }
  // The reports are shown before the history line and the result boxes, on the thread that called
  // RunMenuTransfer.
  show_reports(result);
  // The history line is written whether the writing succeeded or failed.
  if (writing) FinishMenuWrite(ui, state, session, kind, record, result);
  if (result.ok() && kind == TransferKind::kReadUnit) RememberReading(state, session);
  // Load notes are shown only after a success; after a failure they stay until the next
  // TakeLoadNotes.
  if (result.ok()) ShowLoadNotes(ui, state, words.done_caption);
  if (!result.ok()) {
    ui.ShowMessage(texts::kCommunicationError, texts::kErrorCaption, MessageIcon::kWarning);
    return TransferOutcome::kFailed;
  }
  ui.ShowMessage(words.done, words.done_caption, MessageIcon::kInformation);
  return TransferOutcome::kDone;
}

}  // namespace z7
