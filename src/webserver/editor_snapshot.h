// What the editor compares the configuration with: the state when editing started (the file
// loaded or the unit read) and the factory state of the same model. Taken once by the server's
// Start under AppLock, by a maker the application supplies (it owns whole states), and kept in
// memory; read under AppLock by the marks and changes scripts. The states run their own engines,
// so reading them never touches the edited state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "webserver/editing_context.h"

namespace z7 {

struct EditorSnapshot {
  std::shared_ptr<EditingContext> start;
  std::shared_ptr<EditingContext> factory;
};

// Takes the snapshot of `state`: copies of its image and phone-book state, and the same image
// initialised as a cleared unit of its model.
using SnapshotMaker = std::function<EditorSnapshot(EditingContext& state)>;

// Lines of differences that the data settings do not carry (phone books, buttons), "before"
// first; supplied by the application, which owns those comparisons.
using MoreDifferences =
    std::function<std::vector<std::string>(EditingContext& start, EditingContext& now)>;

// Every difference of `now` from the start, one line each: the data settings record by record
// ("0082 101: 101 -> 777"), then `more`. False with `error` when there is no snapshot or a
// configuration cannot be captured.
bool ChangesSinceStart(EditorSnapshot& snapshot, EditingContext& now, const MoreDifferences& more,
                       std::vector<std::string>& lines, std::string& error);

}  // namespace z7
