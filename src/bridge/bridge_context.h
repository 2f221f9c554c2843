// BridgeContext: what the form bridge works on: the parts the file code uses (FileContext) and
// the bridge's own state kept between requests. It refers to them and owns none; BridgeContext
// (app) is one. One caller at a time, like SystemData.
#pragma once

#include "bridge/bridge_state.h"
#include "datafiles/file_context.h"

namespace z7 {

class BridgeContext : public FileContext {
 public:
  BridgeContext(const FileContext& files, BridgeState& bridge)
      : FileContext(files), bridge_(bridge) {}

  BridgeState& bridge() { return bridge_; }

 protected:
  BridgeContext(const BridgeContext&) = default;

 private:
  BridgeState& bridge_;
};

}  // namespace z7
