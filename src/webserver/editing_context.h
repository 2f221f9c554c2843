// EditingContext: what the local web server works on: the form bridge's parts (BridgeContext) and
// the AppLock. It refers to them and owns none; EditingContext (app) is one.
#pragma once

#include <mutex>

#include "bridge/bridge_context.h"

namespace z7 {

class EditingContext : public BridgeContext {
 public:
  EditingContext(const BridgeContext& bridge, std::mutex& app_lock)
      : BridgeContext(bridge), app_lock_(app_lock) {}

  // AppLock: held by a web-server request for its whole run and by whoever stops the server, so
  // the engine and SystemData, which have no lock of their own, serve one caller at a time.
  std::mutex& app_lock() { return app_lock_; }

 protected:
  EditingContext(const EditingContext&) = default;

 private:
  std::mutex& app_lock_;
};

}  // namespace z7
