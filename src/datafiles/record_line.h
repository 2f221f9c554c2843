// Record lines: one captured display turned into the text a data-set file (and a project file)
// carries for it, and the synthesized h0082 block. Reading them back is the record reader's job;
// these functions only write.
#pragma once

#include <string>
#include <string_view>

#include "datafiles/dataset_state.h"
#include "datafiles/record_rules.h"
#include "datafiles/staging.h"
#include "engine/command_table.h"

namespace z7 {

// Command numbers whose records have rules of their own, written as the records write them.
inline constexpr std::string_view kZeroFillCommand = "0080";       // sets zero_fill_width
inline constexpr std::string_view kSpecialNumberCommand = "0081";  // h0082 block before it
inline constexpr std::string_view kDialPrefixCommand = "9183";
inline constexpr std::string_view kStatusDigitCommand = "0003";
inline constexpr std::string_view kGroupClassCommand = "120";
inline constexpr std::string_view kGroupMemberCommand = "121";
inline constexpr std::string_view kHexCommand = "9520";
inline constexpr std::string_view kNameCommand = "0200";
inline constexpr std::string_view kAddressWidthCommand = "9401";

// What the record lines of one command take from its number: looked up once for all the records
// of a section.
struct RecordLineRules {
  const CommandAttributes* attributes;
  const EmptyValueDefault* empty_value_default;  // nullptr: none
  bool zero_fill, special_number, dial_prefix, status_digit, dash_pair, hex, name, address_width;
  bool comma_at, comma_after_bare;
};
RecordLineRules RecordLineRulesOf(std::string_view command_number);

// The record line of one staging row (only bytes 0-49 are read: the keys and display
// characters 0-33). May begin with prefix lines ending "\n"; never ends with one. The record of
// 0080 sets state.zero_fill_width.
std::string MakeRecordLine(const StagingRow& row, std::string_view command_number,
                           DataSetState& state);
// The same line appended to `text`.
void AppendRecordLine(std::string& text, const StagingRow& row, const RecordLineRules& rules,
                      DataSetState& state);

// The lines of the synthesized h0082 block, each ending "\n", with the zero string of
// zero_fill_width (1-4 zeros, empty for any other width).
std::string MakeSpecialNumberBlock(int zero_fill_width);

}  // namespace z7
