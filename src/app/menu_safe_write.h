// The engineer's menu's writings made safe, as every front end runs them: before a writing the
// main unit is read again into a state of its own; a unit writing is checked against the run's
// last reading (changes made at the unit since are carried into the write and named; a conflict
// is asked about); what the unit held is kept in the host's site folder and the writing gets a
// line in the site's history. Engine thread only, like the transfers themselves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/menu_session.h"
#include "app/menu_transfers.h"
#include "app/site_history.h"

namespace z7 {

struct MenuWriteRecord {
  KeptBefore kept;
  std::vector<std::string> changes;
};

// Before a writing of `kind` (kWriteUnit or kWritePhoneBook, with the chosen `selection`):
// kDone to go on with the writing; kCancelled (the user chose not to) or kFailed (the reason
// shown) to write nothing.
TransferOutcome PrepareMenuWrite(Ui& ui, ToolState& state, AppSession& session, TransferKind kind,
                                 const PhoneBookWriteSelection& selection, TransferFrame& frame,
                                 MenuWriteRecord& record);

// After the writing (`written`: how it ended): its history line, "ok" or "failed: " and what
// failed; after a unit writing that ended well what was written is the base of the next.
void FinishMenuWrite(Ui& ui, ToolState& state, AppSession& session, TransferKind kind,
                     const MenuWriteRecord& record, const Status& written);

// After a reading of the unit: it is the base of the next writing.
void RememberReading(ToolState& state, AppSession& session);

// The lines of the history of the session's host, newest first, for a list.
std::vector<std::string> HistoryLines(const AppSession& session, std::string& error);

}  // namespace z7
