// What the editor compares the configuration with: the state when editing started (the file
// loaded or the unit read) and the factory state of the same model. Taken once by the server's
// Start under AppLock and kept in memory; read under AppLock by the marks and changes scripts.
// The states run their own engines, so reading them never touches the edited state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/tool_state.h"

namespace z7 {

// Lines of differences that the data settings do not carry (phone books, buttons), "before"
// first; supplied by the application, which owns those comparisons.
using MoreDifferences = std::function<std::vector<std::string>(ToolState& start, ToolState& now)>;

struct EditorSnapshot {
  std::unique_ptr<ToolState> start;
  std::unique_ptr<ToolState> factory;
};

// Copies the image and the phone-book state of `state`; the factory side is the same image
// initialised as a cleared unit of its model.
EditorSnapshot TakeEditorSnapshot(ToolState& state);

// Every difference of `now` from the start, one line each: the data settings record by record
// ("0082 101: 101 -> 777"), then `more`. False with `error` when a configuration cannot be
// captured.
bool ChangesSinceStart(EditorSnapshot& snapshot, ToolState& now, const MoreDifferences& more,
                       std::vector<std::string>& lines, std::string& error);

}  // namespace z7
