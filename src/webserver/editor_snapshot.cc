/*
 * Lists the changes since editing began: it captures the configuration records of the start
 * snapshot and of the live state, diffs them record by record, then appends the application's own
 * difference lines.
 */
#include "webserver/editor_snapshot.h"

#include "datafiles/configuration_records.h"

namespace z7 {

bool ChangesSinceStart(EditorSnapshot& snapshot, EditingContext& now, const MoreDifferences& more,
                       std::vector<std::string>& lines, std::string& error) {
  lines.clear();
  if (!snapshot.start) {
    error = "the editor has not started";
    return false;
  }
  std::vector<ConfigurationRecord> before = CaptureConfiguration(*snapshot.start);
  std::vector<ConfigurationRecord> after = CaptureConfiguration(now);
  // An empty capture counts as a failed one, so no comparison is ever made against an empty side.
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
