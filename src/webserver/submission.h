// Form submissions and the phone-book cycle of the browser pages. The phone-book pages edit
// PhoneBookEditCopy; a submission to one of them sets the server's phone-book mark, and the next
// page data script commits the edit copy into PhoneBookTable; any other script refreshes both
// page copies from the table. A commit copies only the speed-dial area and leaves out the entries
// the submission checks flagged, then refreshes the copies, so the table always equals what the
// pages show. Everything here runs under AppLock.
#pragma once

#include <string>
#include <string_view>

#include "webserver/editing_context.h"

namespace z7 {

// Decodes a form body posted to `path` (the decoded request path): the three check flags cleared
// first, DecodeForm, the phone-book mark set for the phone-book and extension pages. Returns the
// one message to show (CP932), empty when the checks found nothing.
std::string HandleSubmission(EditingContext& state, std::string_view path, std::string_view body,
                             bool& phone_book_mark);

// Before every page data script: commit after a phone-book submission (clearing the mark), else
// refresh the page copies and clear the usage-error flag.
void PhoneBookStep(EditingContext& state, bool& phone_book_mark);

// The commit of the page edits (see above); also what stopping the editor does.
void CommitPhoneBookEdits(EditingContext& state);

// The first message that applies, in the order use, group 01-15, group 16-30, duplicates.
std::string SubmissionMessage(const PhoneBookChecks& checks);

}  // namespace z7
