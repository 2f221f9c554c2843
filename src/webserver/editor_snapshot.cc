#include "webserver/editor_snapshot.h"

#include "datafiles/configuration_records.h"
#include "engine/system_initialise.h"

namespace z7 {

EditorSnapshot TakeEditorSnapshot(ToolState& state) {
  EditorSnapshot snapshot{std::make_unique<ToolState>(), std::make_unique<ToolState>()};
  snapshot.start->data() = state.data();
  snapshot.start->phone_book() = state.phone_book();
  snapshot.factory->data() = state.data();
  SystemInitialise(snapshot.factory->data());
  return snapshot;
}

bool ChangesSinceStart(EditorSnapshot& snapshot, ToolState& now, const MoreDifferences& more,
                       std::vector<std::string>& lines, std::string& error) {
  lines.clear();
  if (!snapshot.start) {
    error = "the editor has not started";
    return false;
  }
  std::vector<ConfigurationRecord> before = CaptureConfiguration(*snapshot.start);
  std::vector<ConfigurationRecord> after = CaptureConfiguration(now);
  if (before.empty() || after.empty()) {
    error = "the configuration could not be read (another reading is running)";
    return false;
  }
  lines = DifferingRecords(before, after);
  if (more) {
    std::vector<std::string> others = more(*snapshot.start, now);
    lines.insert(lines.end(), others.begin(), others.end());
  }
  return true;
}

}  // namespace z7
