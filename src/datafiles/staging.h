// The StagingTable's rows as the data-set code fills them: a captured command, its display and
// value, and its display form, in fixed places of a 192-byte blank-filled row. The data sheets
// and the button export read the same rows. A row whose first byte is a blank ends the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/system_data.h"

namespace z7 {

inline constexpr size_t kStagingKeysOffset = 0;  // the key string as entered
inline constexpr size_t kStagingKeysBytes = 16;
inline constexpr size_t kStagingDisplayOffset = 16;  // the display up to the end mark "c"
inline constexpr size_t kStagingDisplayBytes = 48;
inline constexpr size_t kStagingValueOffset = 64;  // the shown value alone
inline constexpr size_t kStagingValueBytes = 32;
inline constexpr size_t kStagingFormOffset = 96;  // the entry's display form
inline constexpr size_t kStagingFormBytes = 32;
static_assert(kStagingFormOffset + kStagingFormBytes <= kTextRowSize);

inline constexpr char kStagingBlank = ' ';
inline constexpr char kValueEndMark = 'c';

using StagingRow = uint8_t[kTextRowSize];

inline bool IsEndOfStaging(const StagingRow& row) { return row[0] == kStagingBlank; }

inline std::string_view StagingField(const StagingRow& row, size_t offset, size_t bytes) {
  return std::string_view(reinterpret_cast<const char*>(row) + offset, bytes);
}

}  // namespace z7
