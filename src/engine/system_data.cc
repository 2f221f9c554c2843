#include "engine/system_data.h"

#include <cstring>

namespace z7 {

void SetModelCode(SystemData& data, int code) {
  data.model_code = code == 0 ? 13 : code == 1 ? 15 : 8;
}

int ModelClass(const SystemData& data) {
  switch (data.model_code) {
    case 8:
      return 3;
    case 9:
    case 13:
    case 15:
      return 0;
    case 14:
      return 1;
    default:
      return 2;
  }
}

bool IsCompactLayout(const SystemData& data) { return (data.system_size & 0x03) == 2; }

int SpeedDialCapacity(const SystemData& data) {
  return IsCompactLayout(data) ? kCompactCapacity : kFullCapacity;
}

int DirectoryStart(const SystemData& data) {
  return IsCompactLayout(data) ? kCompactDirectoryStart : kSpeedDialEntries;
}

void SnapshotPhoneBook(SystemData& data, int direction) {
  if (direction != 0) {
    // Only the speed-dial area: the extension directory after it is written into the table
    // directly (SetExtensionEntry), and a stale copy must never undo that.
    std::memcpy(data.phone_book, data.phone_book_edit_copy,
                static_cast<size_t>(DirectoryStart(data)) * kPhoneBookEntrySize);
    return;
  }
  // A plain copy overwrites every byte, so no separate clearing pass is needed.
  std::memcpy(data.phone_book_edit_copy, data.phone_book, kPhoneBookBytes);
  std::memcpy(data.phone_book_base_copy, data.phone_book, kPhoneBookBytes);
}

void ClearLayerButtons(SystemData& data) {
  std::memset(data.layer_buttons, 0, sizeof data.layer_buttons);
}

}  // namespace z7
