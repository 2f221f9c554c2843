// Command strings as the data-set reader builds and reads them: "*", the command number, the
// fields each closed by "#". Items of a section become command strings here, and the reader's
// direct writes and plans take their fixed-width fields apart with the readers below. Pure
// functions over text; the attribute table is the only data they consult.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace z7 {

// Where the command number starts in a command string: after the "*".
inline constexpr size_t kCommandNumberStart = 1;

// The items of a section: its text split at commas, each piece trimmed of blanks, tabs and line
// ends at both ends, empty pieces dropped.
std::vector<std::string_view> SectionItems(std::string_view text);

// The command string an item of section `number` stands for: "*" + number, the item's fields
// with "#" where an "s" closes one, and a final "#".
std::string BuildCommandString(std::string_view number, std::string_view item);

// The command with an empty value filled in where data/record_fills.txt names one.
std::string FillEmptyValue(std::string_view command);

// The command number at the start of a command string: four digits after a leading 0 or 9,
// three after any other; empty when the string does not start with "*" and a digit.
std::string_view CommandNumberOf(std::string_view command);

// The digits typed after the command number, with the "#" that close empty fields left out:
// the command's parameter as the reader's plans compare it.
std::string ParameterDigits(std::string_view command, std::string_view number);

// The address fields of a command number (0 for a number the table does not know).
int AddressFieldsOf(std::string_view number);

// `digits` digits at `position`, as a number within low..high; nothing otherwise.
std::optional<int> NumberAt(std::string_view command, size_t position, size_t digits, int low,
                            int high);

// The extension index of the three digits at `position`, or nothing.
std::optional<int> ExtensionIndexAt(std::string_view command, size_t position);

// The text from `position` up to the final "#", which must end the string; nothing otherwise.
std::optional<std::string_view> ValueAt(std::string_view command, size_t position);

}  // namespace z7
