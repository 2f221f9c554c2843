/*
 * Answers model and layout questions from SystemData and keeps the phone book's edit and base
 * copies in step with the live table. SnapshotPhoneBook with direction 0 takes full copies of the
 * live table and clears every change flag. MarkPhoneBookChanged sets flags for the blocks that
 * writes touch, and RefreshPhoneBookCopies later copies just those blocks into both copies. Once
 * the copies are left behind, refreshing does nothing until EnsurePhoneBookCopies takes them
 * again. AssignSystemData copies a whole SystemData page by page.
 */
#include "engine/system_data.h"

#include <algorithm>
#include <cstring>

namespace z7 {

void SetModelCode(SystemData& data, int code) {
  // Code 0 stores 13, 1 stores 15, any other value stores 8.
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
    // Copies left behind hold no page edit to commit.
    if (data.phone_book_copies_behind != 0) return;
    // Only the speed-dial area: the extension directory after it is written into the table
    // directly (SetExtensionEntry), and a stale copy must never undo that.
    size_t bytes = static_cast<size_t>(DirectoryStart(data)) * kPhoneBookEntrySize;
    std::memcpy(data.phone_book, data.phone_book_edit_copy, bytes);
    // The written-back bytes are flagged so the next refresh copies them into both copies again.
    MarkPhoneBookChanged(data, 0, bytes);
    return;
  }
  // A plain copy overwrites every byte, so no separate clearing pass is needed.
  std::memcpy(data.phone_book_edit_copy, data.phone_book, kPhoneBookBytes);
  std::memcpy(data.phone_book_base_copy, data.phone_book, kPhoneBookBytes);
  std::memset(data.phone_book_changed_blocks, 0, sizeof data.phone_book_changed_blocks);
  data.phone_book_copies_behind = 0;
}

void LeavePhoneBookCopiesBehind(SystemData& data) { data.phone_book_copies_behind = 1; }

void EnsurePhoneBookCopies(SystemData& data) {
  if (data.phone_book_copies_behind != 0) SnapshotPhoneBook(data, 0);
}

void MarkPhoneBookChanged(SystemData& data, size_t offset, size_t bytes) {
  if (bytes == 0 || offset >= kPhoneBookBytes) return;
  // The end is clamped to the table, and every block from the first to the last byte touched is
  // flagged: with block size B, offset B - 1 and 2 bytes flag blocks 0 and 1.
  size_t last = std::min(offset + bytes, kPhoneBookBytes) - 1;
  std::memset(data.phone_book_changed_blocks + offset / kPhoneBookBlockBytes, 1,
              last / kPhoneBookBlockBytes - offset / kPhoneBookBlockBytes + 1);
}

void RefreshPhoneBookCopies(SystemData& data) {
  if (data.phone_book_copies_behind != 0) return;
  // The flags are scanned eight at a time: most requests find none set.
  const uint8_t* flags = data.phone_book_changed_blocks;
  for (size_t block = 0; block < kPhoneBookBlocks;) {
    // The eight-flag load runs only while eight flags remain; the tail is checked one flag at a
    // time.
    if (block + 8 <= kPhoneBookBlocks) {
      uint64_t eight;
      std::memcpy(&eight, flags + block, sizeof eight);
      if (eight == 0) {
        block += 8;
        continue;
      }
    }
    if (flags[block] != 0) {
      size_t at = block * kPhoneBookBlockBytes;
      // The final block may be shorter than kPhoneBookBlockBytes, so the copy stops at the table's
      // end.
      size_t bytes = std::min(kPhoneBookBlockBytes, kPhoneBookBytes - at);
      std::memcpy(data.phone_book_edit_copy + at, data.phone_book + at, bytes);
      std::memcpy(data.phone_book_base_copy + at, data.phone_book + at, bytes);
      data.phone_book_changed_blocks[block] = 0;
    }
    ++block;
  }
}

void AssignSystemData(SystemData& to, const SystemData& from) {
  constexpr size_t kPage = 4096;
  static constexpr uint8_t kZeroPage[kPage] = {};
  uint8_t* target = reinterpret_cast<uint8_t*>(&to);
  const uint8_t* source = reinterpret_cast<const uint8_t*>(&from);
  for (size_t at = 0; at < sizeof(SystemData); at += kPage) {
    // The last page may be shorter than 4096 bytes.
    size_t bytes = std::min(kPage, sizeof(SystemData) - at);
    // A page that is zero in both source and target is skipped, since copying it would change no
    // byte.
    if (std::memcmp(source + at, kZeroPage, bytes) == 0 &&
        std::memcmp(target + at, kZeroPage, bytes) == 0) {
      continue;
    }
    std::memcpy(target + at, source + at, bytes);
  }
}

void ClearLayerButtons(SystemData& data) {
  std::memset(data.layer_buttons, 0, sizeof data.layer_buttons);
}

}  // namespace z7
