// The four transfers as the engineer's menu offers them, around their work (app/unit_workflows.h)
// and alike for every front end: the confirmation (or, for a phone-book writing, the choice of
// ranges), the transfer frame around the link's run (its progress window and the menu's buttons,
// which the front end owns), the link's own reports, and the finish or failure message. The front
// end decides where the work runs (the dialogs run it on a worker thread while the window stays
// live); the workflow itself is on the engine thread and the front end keeps every other engine
// caller out while it runs.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "app/menu_session.h"
#include "app/tool_state.h"
#include "link/link_files.h"
#include "platform/status.h"

namespace z7 {

// Numbered as the progress window's modes.
enum class TransferKind { kReadUnit = 1, kWriteUnit = 2, kReadPhoneBook = 3, kWritePhoneBook = 4 };

struct TransferTexts {
  std::string_view status;           // the progress window's status line
  std::string_view confirm_caption;  // empty: the range choice is the confirmation
  std::string_view confirm;
  std::string_view done_caption;
  std::string_view done;
};
const TransferTexts& TextsOf(TransferKind kind);

// What the front end does around the work of a transfer.
class TransferFrame {
 public:
  virtual ~TransferFrame() = default;
  // A writing's file making under the file progress window, the menu disabled: runs `work` and
  // returns its result.
  virtual Status RunFileMaking(const std::function<Status()>& work) = 0;
  // Shows the transfer's progress window, disables the menu's buttons, runs `body`, closes the
  // window and enables the buttons again; returns the body's result.
  virtual Status RunTransfer(TransferKind kind, const std::function<Status()>& body) = 0;
  // The phone-book ranges to write (the range dialog); nothing when the user cancelled.
  virtual std::optional<PhoneBookWriteSelection> ChooseRanges() = 0;
};

// A frame that runs everything in place and shows no window: for the command line and tests.
class DirectTransferFrame : public TransferFrame {
 public:
  explicit DirectTransferFrame(std::function<std::optional<PhoneBookWriteSelection>()> ranges = {})
      : ranges_(std::move(ranges)) {}
  Status RunFileMaking(const std::function<Status()>& work) override { return work(); }
  Status RunTransfer(TransferKind, const std::function<Status()>& body) override { return body(); }
  std::optional<PhoneBookWriteSelection> ChooseRanges() override {
    return ranges_ ? ranges_() : std::nullopt;
  }

 private:
  std::function<std::optional<PhoneBookWriteSelection>()> ranges_;
};

enum class TransferOutcome { kCancelled, kDone, kFailed };

// Before a writing of the main unit: runs the configuration check and, when it finds an error,
// shows the findings and asks whether to write anyway; true to go on.
bool WriteCheckPasses(Ui& ui, ToolState& state);

// Runs one transfer of the menu with the session's host, password and ports; the work files go
// to the session's start folder. Messages: the link's reports with, after a failure, what
// failed (one box), then the communication error after a failure or the finish message after
// success. A writing reads the unit first and
// keeps what it held, a unit writing is checked against the run's last reading
// (menu_safe_write.h); a reading becomes that last reading.
TransferOutcome RunMenuTransfer(Ui& ui, ToolState& state, AppSession& session, TransferKind kind,
                                TransferFrame& frame);

}  // namespace z7
