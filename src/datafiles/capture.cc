#include "datafiles/capture.h"

#include <algorithm>
#include <cstring>

#include "datafiles/key_tables.h"
#include "datafiles/staging.h"
#include "engine/limits.h"

namespace z7 {
namespace {

void CopyInto(StagingRow& row, size_t offset, size_t bytes, std::string_view text) {
  std::memcpy(row + offset, text.data(), std::min(bytes, text.size()));
}

// Display bytes 16-63 and value bytes 64-95 of a row from the display after the last key. The
// end mark is the last "c" of the display: the engine writes it right after the value, so a
// shown name that holds a "c" of its own is kept whole.
void RecordDisplay(StagingRow& row, std::string_view display) {
  size_t end_mark = display.rfind(kValueEndMark);
  if (end_mark == std::string_view::npos) {
    CopyInto(row, kStagingDisplayOffset, kStagingDisplayBytes, display);
    return;
  }
  CopyInto(row, kStagingDisplayOffset, kStagingDisplayBytes, display.substr(0, end_mark + 1));
  size_t value_start = end_mark;
  while (value_start > 0 && display[value_start - 1] != '-' && display[value_start - 1] != '=') {
    --value_start;
  }
  CopyInto(row, kStagingValueOffset, kStagingValueBytes,
           display.substr(value_start, end_mark - value_start));
}

// What one key leaves for the next besides the configuration, which the shown keys never change:
// terminal 1's entry state and display, and the command the group handlers last looked up. The
// key-input record is set afresh for every key, FeedKey's output after the last key of an entry,
// and the memory window only by the memory commands, which no key table holds.
struct EngineAfterKeys {
  TerminalRecord terminal;
  uint16_t command_index;
  uint8_t field_offset;

  void Keep(const SystemData& data) {
    terminal = data.terminals[0];
    command_index = data.command_index;
    field_offset = data.field_offset;
  }
  void Restore(SystemData& data) const {
    data.terminals[0] = terminal;
    data.command_index = command_index;
    data.field_offset = field_offset;
  }
};

// A key as FeedKey gives it to terminal 1, without the copy of the display into feed_output: only
// the display after an entry's last key is recorded, and that key goes through FeedKey.
void FeedUnseenKey(FileContext& state, uint16_t key) {
  InputSession& input = state.data().input;
  input.follow_up_first = input.follow_up_last = input.follow_up_button = 0;
  input.follow_up_value = 0;
  std::memset(input.changed_terminals, 0, sizeof input.changed_terminals);
  state.engine().PressKey(1, key);
}

}  // namespace

bool CaptureCommandTable(FileContext& state, int file_index, CaptureReplay replay) {
  const CommandKeyTable* table = CommandKeyTableOf(file_index);
  DataSetState& dataset = state.dataset();
  if (table == nullptr || dataset.staging_busy) return false;
  dataset.staging_busy = true;

  SystemData& data = state.data();
  // Every row the capture fills (each just before it is filled, while it is in the cache), the
  // blank row after them that ends the capture, and any row an earlier writer left, are blank;
  // rows that were never written stay untouched (and cost no memory): no reader looks past the
  // ending row.
  int rows = std::min(table->count, kStagingRows);
  int blank_rows = std::min(std::max(data.staging_rows_used, rows + 1), kStagingRows);
  std::memset(data.staging_table + rows, kStagingBlank,
              static_cast<size_t>(blank_rows - rows) * kTextRowSize);
  data.staging_rows_used = rows + 1;

  // after_keys[k]: the engine after the first k keys of the entry fed last (k >= 1), for the
  // entries whose keys it has `kept` of. Entries hold at most a few keys more than a command
  // number and its addresses; keys past the last kept state are fed whatever comes before them.
  constexpr size_t kKeptStates = 24;
  EngineAfterKeys after_keys[kKeptStates + 1];
  std::string_view kept;
  for (int i = 0; i < rows; ++i) {
    StagingRow& row = data.staging_table[i];
    std::memset(row, kStagingBlank, kTextRowSize);
    std::string_view keys = table->entries[i].keys;
    std::memcpy(row + kStagingKeysOffset, keys.data(), std::min(keys.size(), kStagingKeysBytes));
    // Only an entry that begins with the "*" that restarts the terminal goes on from a kept
    // state, and its last key is always fed: its display is the record.
    size_t shared = 0;
    if (replay == CaptureReplay::kFromSharedKeys && keys.starts_with('*')) {
      size_t most = std::min({keys.empty() ? 0 : keys.size() - 1, kept.size(), kKeptStates});
      while (shared < most && keys[shared] == kept[shared]) ++shared;
      if (shared > 0) after_keys[shared].Restore(data);
    }
    for (size_t k = shared; k < keys.size(); ++k) {
      if (replay == CaptureReplay::kFromSharedKeys && k + 1 < keys.size()) {
        FeedUnseenKey(state, static_cast<uint8_t>(keys[k]));
      } else {
        state.engine().FeedKey(static_cast<uint8_t>(keys[k]));
      }
      if (k + 1 <= kKeptStates) after_keys[k + 1].Keep(data);
    }
    kept = keys.substr(0, std::min(keys.size(), kKeptStates));
    // The display line proper is 30 characters; the rest of the feed output is blank.
    std::string_view output(data.feed_output, kDisplayWidth);
    RecordDisplay(row, output.substr(0, output.find_last_not_of(kStagingBlank) + 1));
    CopyInto(row, kStagingFormOffset, kStagingFormBytes, table->entries[i].display_form);
  }
  dataset.staging_busy = false;
  return true;
}

}  // namespace z7
