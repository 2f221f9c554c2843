/*
 * Makes the menu's writings safe. PrepareMenuWrite reads the unit into a fresh ToolState through
 * ReadUnitFirst and asks about buttons the tool could not take. For a unit writing it then plans
 * against session.last_reading, asks about conflicts and carries the unit's changes into the state
 * to be written. It keeps what the unit held in the host's site folder and records a history line
 * marked unfinished. FinishMenuWrite records the result, and after a good unit writing
 * RememberReading makes what was written the base of the next; HistoryLines reads the history
 * back.
 */
#include "app/menu_safe_write.h"

#include <stdlib.h>

#include <filesystem>

#include "app/load_notes.h"
#include "app/safe_write.h"
#include "app/unit_workflows.h"
#include "texts.h"

namespace z7 {
namespace {

namespace fs = std::filesystem;

// Each line is preceded by a newline, so the result can be appended under a message that does not
// end in one.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n" + line;
  return text;
}

// Reads the unit (its configuration for a unit writing, then its phone books) into `unit` under
// the frame's windows; the link's reports are shown after a failure. True when read, with the
// unit's buttons that the tool could not take in `not_taken`.
bool ReadUnitFirst(Ui& ui, ToolState& unit, const AppSession& session, TransferKind kind,
                   TransferFrame& frame, std::vector<std::string>& not_taken) {
  // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed in and
  // then holds the created folder's path.
  std::string folder = (fs::temp_directory_path() / "z7-before-write-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    ui.ShowMessage(std::string(texts::kSafeWriteNotKept) + "\n" + folder, texts::kErrorCaption,
                   MessageIcon::kWarning);
    return false;
  }
  std::vector<std::string> reports;
  // Each reading gets its own CTCPFileTransfer on the fresh state's pacing and progress, and all
  // of them report into the same list.
  auto run = [&](TransferKind reading, auto workflow) {
    CTCPFileTransfer transfer(unit.pacing(), unit.progress());
    transfer.SetUnit(session.host, session.unit_port);
    transfer.set_listen_port(session.listen_port);
    transfer.set_password(session.password);
    transfer.set_report([&reports](std::string_view message) { reports.emplace_back(message); });
    return frame.RunTransfer(reading, [&] { return workflow(unit, transfer, folder); });
  };
  Status result;
  // A phone-book writing reads only the phone books; a unit writing reads the configuration first
  // and skips the phone books when that fails.
  if (kind == TransferKind::kWriteUnit) result = run(TransferKind::kReadUnit, RunMainUnitRead);
  if (result.ok()) result = run(TransferKind::kReadPhoneBook, RunPhoneBookRead);
  // The work folder is removed whether or not the reading succeeded, and a failure to remove it is
  // ignored.
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  // The notes are taken out, then cleared even after a failure, so the fresh state carries none of
  // them further.
  not_taken = ButtonsNotTaken(unit.reading());
  unit.reading().notes.clear();
  unit.phone_book().notes.clear();
  if (result.ok()) return true;
  if (!result.message().empty()) reports.push_back(result.message());
  if (!reports.empty()) {
    std::string all;
    for (const std::string& report : reports) all += (all.empty() ? "" : "\n") + report;
    ui.ShowMessage(all, texts::kErrorCaption, MessageIcon::kWarning);
  }
  // The general communication error follows every failure, after the link's own reports if there
  // are any.
  ui.ShowMessage(texts::kCommunicationError, texts::kErrorCaption, MessageIcon::kWarning);
  return false;
}

std::string WhatOf(TransferKind kind) {
  return kind == TransferKind::kWriteUnit ? "write-unit (menu)" : "write-phonebook (menu)";
}

}  // namespace

TransferOutcome PrepareMenuWrite(Ui& ui, ToolState& state, AppSession& session, TransferKind kind,
                                 const PhoneBookWriteSelection& selection, TransferFrame& frame,
                                 MenuWriteRecord& record) {
  // The unit is read into a state of its own, so the reading does not touch the state the user
  // edited; only the pacing is copied over.
  auto unit = std::make_unique<ToolState>();
  StartMenuRun(*unit);
  unit->pacing() = state.pacing();
  std::vector<std::string> not_taken;
  if (!ReadUnitFirst(ui, *unit, session, kind, frame, not_taken)) return TransferOutcome::kFailed;
  if (!not_taken.empty() &&
      !ui.AskOkCancel(std::string(texts::kSafeWriteButtonsNotTaken) + Lines(not_taken),
                      texts::kSafeWriteCaption, MessageIcon::kWarning)) {
    return TransferOutcome::kCancelled;
  }
  // Only a unit writing with a remembered reading is checked and carried. Without one, or for
  // phone books, the unit's contents are kept and nothing is carried.
  if (kind == TransferKind::kWriteUnit && session.last_reading) {
    const SafeWriteParts parts{.settings = true, .buttons = true};
    // Conflicts are listed under kRefuse; once the user accepts them, kTakeUnit is used for the
    // carrying and for describing the kept changes.
    ConflictChoice choice = ConflictChoice::kRefuse;
    SafeWritePlan plan = PlanSafeWrite(*session.last_reading, *unit, state, parts, choice);
    if (plan.conflicts > 0) {
      std::vector<std::string> conflicts;
      for (const Change& change : plan.changes) {
        if (change.kind == ChangeKind::kConflict)
          conflicts.push_back(DescribeChange(change, choice));
      }
      if (!ui.AskOkCancel(std::string(texts::kSafeWriteConflicts) + Lines(conflicts),
                          texts::kSafeWriteCaption, MessageIcon::kQuestion)) {
        return TransferOutcome::kCancelled;
      }
      choice = ConflictChoice::kTakeUnit;
    }
    std::string error;
    if (!CarryUnitChanges(*unit, state, parts, plan, choice, error)) {
      ui.ShowMessage(std::string(texts::kSafeWriteNotCarried) + "\n" + error, texts::kErrorCaption,
                     MessageIcon::kWarning);
      return TransferOutcome::kFailed;
    }
    std::vector<std::string> kept;
    for (const Change& change : plan.changes) {
      if (change.kind == ChangeKind::kKept) kept.push_back(DescribeChange(change, choice));
    }
    if (!kept.empty()) {
      ui.ShowMessage(std::string(texts::kSafeWriteKept) + Lines(kept), texts::kSafeWriteCaption,
                     MessageIcon::kInformation);
    }
  }
  const std::string site = SiteFolder(session.sites, session.host);
  // The message shown when SiteFolder gives no folder.
  std::string error = "no folder for the sites: XDG_DATA_HOME and HOME are not set";
  if (site.empty() ||
      !KeepBeforeWrite(*unit, site, kind == TransferKind::kWriteUnit, true, record.kept, error)) {
    ui.ShowMessage(std::string(texts::kSafeWriteNotKept) + "\n" + error, texts::kErrorCaption,
                   MessageIcon::kWarning);
    return TransferOutcome::kFailed;
  }
  // The kept files are the way back: what they cannot hold is told before the writing.
  ShowNotes(ui, record.kept.notes, std::string(texts::kSafeWriteKeptNotHeld),
            texts::kSafeWriteCaption);
  // Worked out after the carrying, so these compare the unit as read with what is now to be
  // written.
  record.changes = kind == TransferKind::kWriteUnit
                       ? ChangesOfWrite(*unit, state)
                       : ChangesOfPhoneBookWrite(*unit, state, selection);
  // The line stands before the writing starts, so one cut short is still recorded.
  if (!RecordWrite(record.kept, WhatOf(kind), record.changes, std::string(kUnfinishedResult),
                   error)) {
    // A history that cannot be written is shown but does not stop the writing.
    ui.ShowMessage(std::string(texts::kSafeWriteNoHistory) + "\n" + error, texts::kErrorCaption,
                   MessageIcon::kWarning);
  }
  return TransferOutcome::kDone;
}

void FinishMenuWrite(Ui& ui, ToolState& state, AppSession& session, TransferKind kind,
                     const MenuWriteRecord& record, const Status& written) {
  std::string error;
  // An empty failure message becomes "communication error", so a failed line always gives a
  // reason, for example "failed: communication error".
  const std::string result =
      written.ok() ? "ok"
                   : "failed: " + (written.message().empty() ? std::string("communication error")
                                                             : written.message());
  if (!RecordWrite(record.kept, WhatOf(kind), record.changes, result, error)) {
    ui.ShowMessage(std::string(texts::kSafeWriteNoHistory) + "\n" + error, texts::kErrorCaption,
                   MessageIcon::kWarning);
  }
  // Only a good unit writing replaces the base; a failed one leaves the earlier reading as the
  // base.
  if (written.ok() && kind == TransferKind::kWriteUnit) RememberReading(state, session);
}

void RememberReading(ToolState& state, AppSession& session) {
  // Only the data and the phone book are copied into a new state, which the session holds through
  // the shared_ptr after this call returns.
  auto reading = std::make_shared<ToolState>();
  reading->data() = state.data();
  reading->phone_book() = state.phone_book();
  session.last_reading = std::move(reading);
}

std::vector<std::string> HistoryLines(const AppSession& session, std::string& error) {
  std::vector<HistoryEntry> entries;
  const std::string site = SiteFolder(session.sites, session.host);
  // No site folder, or a history that cannot be read, gives an empty list; only the second case
  // sets `error` through ReadHistory.
  if (site.empty() || !ReadHistory(site, entries, error)) return {};
  std::vector<std::string> lines;
  // The entries are walked backwards, so the last one read comes first.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    // Each entry gives one summary line with its change count, followed by its changes indented
    // four spaces.
    lines.push_back(entry->when + "  " + entry->what + "  " + entry->result + "  " +
                    std::to_string(entry->changes.size()) + " change(s)");
    for (const std::string& change : entry->changes) lines.push_back("    " + change);
  }
  return lines;
}

}  // namespace z7
