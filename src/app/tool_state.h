// ToolState: the one object that owns the process's state: the SystemData image, the engine
// that works on it and the few process-wide values of the tool. The application creates exactly
// one; it is the context every layer below takes (FileContext, BridgeContext, EditingContext),
// so modules see only the parts of their own layer. Tests create their own.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/bridge_state.h"
#include "datafiles/dataset_state.h"
#include "datafiles/phone_book_entry.h"
#include "datafiles/reading_state.h"
#include "engine/program_engine.h"
#include "engine/system_data.h"
#include "platform/pacing.h"
#include "platform/progress.h"
#include "webserver/editing_context.h"

namespace z7 {

// The parts themselves; a base of ToolState so that they exist before the contexts refer to them.
struct ToolParts {
  ToolParts();

  struct ImageRelease {
    void operator()(SystemData* data) const;
  };
  // Tens of megabytes, allocated once as zero pages: a page is made resident when first written,
  // so areas a run never uses (the text buffers of another subcommand) cost no memory.
  std::unique_ptr<SystemData, ImageRelease> data_;
  ProgramEngine engine_;
  Pacing pacing_;
  ProgressRegistry progress_;
  DataSetState dataset_;
  DataSetReading reading_;
  PhoneBookState phone_book_;
  BridgeState bridge_;
  std::mutex app_lock_;
  std::vector<std::string> save_notes_;
};

class ToolState : private ToolParts, public EditingContext {
 public:
  ToolState();
  ToolState(const ToolState&) = delete;
  ToolState& operator=(const ToolState&) = delete;

  // What the last save could not keep in its file, one line each (CP932): a save that succeeds
  // may still leave settings out, and these lines are the user's only sign of them. Each save
  // starts them afresh; whoever shows them clears them.
  std::vector<std::string>& save_notes() { return save_notes_; }
};

}  // namespace z7
