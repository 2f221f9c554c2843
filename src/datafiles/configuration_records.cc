/*
 * Builds a comparable record of every key-table entry by capturing each table through the engine
 * and reading its staging rows back. Each record's line is what DifferingRecords compares position
 * by position, so both lists must come from captures of the same tables. WithSettingName only
 * decorates the resulting difference lines.
 */
#include "datafiles/configuration_records.h"

#include <string_view>

#include "datafiles/capture.h"
#include "datafiles/key_tables.h"
#include "datafiles/record_line.h"
#include "datafiles/staging.h"
#include "engine/command_names.h"
#include "engine/command_table.h"

namespace z7 {
namespace {

std::string_view TrimmedField(const StagingRow& row, size_t offset, size_t bytes) {
  std::string_view field = StagingField(row, offset, bytes);
  size_t end = field.find_last_not_of(kStagingBlank);
  // An all-blank field comes back empty rather than as blanks.
  return end == std::string_view::npos ? std::string_view() : field.substr(0, end + 1);
}

// "0082 101" from "0082=101-101c": the address fields stand between the "=" and the "-" that
// closes the last of them.
std::string KeyOf(std::string_view command, std::string_view display) {
  std::string key(command);
  // A command without address fields is keyed by its number alone, as is one whose display lacks
  // the "=" or a "-" after it.
  if (kCommandAttributeTable[LookupCommandNumber(command)].AddressFields() == 0) return key;
  size_t equals = display.find('=');
  size_t dash = display.find('-', equals == std::string_view::npos ? 0 : equals);
  if (equals == std::string_view::npos || dash == std::string_view::npos) return key;
  return key + " " + std::string(display.substr(equals + 1, dash - equals - 1));
}

}  // namespace

std::vector<ConfigurationRecord> CaptureConfiguration(FileContext& state) {
  std::vector<ConfigurationRecord> records;
  DataSetState scratch;  // the records of 0080 must not change the writer's zero fill width
  for (int index = 0; index < kCommandKeyTableCount; ++index) {
    // One refused capture discards every record gathered so far.
    if (!CaptureCommandTable(state, index)) return {};
    const CommandKeyTable& table = kCommandKeyTables[index];
    for (int i = 0; i < table.count; ++i) {
      // The staging rows are read before the next capture overwrites them.
      const StagingRow& row = state.data().staging_table[i];
      // Skips the first key, the "*", and takes the table's width of characters as the command
      // number.
      std::string_view command = StagingField(row, kStagingKeysOffset + 1, table.width);
      std::string_view display = TrimmedField(row, kStagingDisplayOffset, kStagingDisplayBytes);
      ConfigurationRecord record;
      // A refused entry shows no address, so its key uses all its typed keys to stay distinct, and
      // its value and line are both "--P".
      if (display.substr(0, 3) == "--P") {
        std::string_view keys = TrimmedField(row, kStagingKeysOffset, kStagingKeysBytes);
        record.key = std::string(command) + " " + std::string(keys);
        record.value = record.line = "--P";
      } else {
        record.key = KeyOf(command, display);
        record.value = TrimmedField(row, kStagingValueOffset, kStagingValueBytes);
        record.line = MakeRecordLine(row, command, scratch);
      }
      records.push_back(std::move(record));
    }
  }
  return records;
}

std::vector<std::string> DifferingRecords(const std::vector<ConfigurationRecord>& a,
                                          const std::vector<ConfigurationRecord>& b) {
  std::vector<std::string> differences;
  // Only positions both lists hold are compared; extra records in the longer list are ignored.
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i].line != b[i].line) {
      differences.push_back(a[i].key + ": " + a[i].value + " -> " + b[i].value);
    }
  }
  return differences;
}

std::string WithSettingName(std::string_view difference) {
  size_t colon = difference.find(": ");
  if (colon == std::string_view::npos) return std::string(difference);
  std::string_view key = difference.substr(0, colon);
  // The key begins with the command number; other lines begin with a word.
  std::string_view name = CommandName(key.substr(0, key.find(' ')));
  if (name.empty()) return std::string(difference);
  return std::string(key) + " (" + std::string(name) + ")" + std::string(difference.substr(colon));
}

}  // namespace z7
