// ToolState: the one object that owns the process's state: the SystemData image, the engine
// that works on it and the few process-wide values of the tool. The application creates exactly
// one; modules take it (or the parts they need) by reference. Tests create their own.
#pragma once

#include <memory>
#include <mutex>

#include "bridge/bridge_state.h"
#include "datafiles/dataset_state.h"
#include "datafiles/phone_book_entry.h"
#include "datafiles/reading_state.h"
#include "engine/program_engine.h"
#include "engine/system_data.h"
#include "platform/pacing.h"
#include "platform/progress.h"

namespace z7 {

class ToolState {
 public:
  ToolState();
  ToolState(const ToolState&) = delete;
  ToolState& operator=(const ToolState&) = delete;

  SystemData& data() { return *data_; }
  ProgramEngine& engine() { return engine_; }
  Pacing& pacing() { return pacing_; }
  ProgressRegistry& progress() { return progress_; }
  DataSetState& dataset() { return dataset_; }
  DataSetReading& reading() { return reading_; }
  PhoneBookState& phone_book() { return phone_book_; }
  BridgeState& bridge() { return bridge_; }

  // AppLock: held by a web-server request for its whole run and by whoever stops the server, so
  // the engine and SystemData, which have no lock of their own, serve one caller at a time.
  std::mutex& app_lock() { return app_lock_; }

 private:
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
};

}  // namespace z7
