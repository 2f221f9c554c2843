/*
 * Builds command strings from section items and takes fixed-width fields back out of them; every
 * reader works on the text alone, and only AddressFieldsOf consults the command attribute table.
 * BuildCommandString turns an item into "*", the number and "#"-closed fields, and FillEmptyValue
 * then patches a record left empty. CommandNumberOf supplies the number that ParameterDigits and
 * the field readers measure their positions from.
 */
#include "datafiles/command_string.h"

#include "datafiles/record_fills.h"
#include "engine/command_table.h"
#include "engine/fields.h"
#include "engine/numbering.h"
#include "platform/text.h"

namespace z7 {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::vector<std::string_view> SectionItems(std::string_view text) { return CommaPieces(text); }

std::string BuildCommandString(std::string_view number, std::string_view item) {
  const bool has_address = AddressFieldsOf(number) > 0;
  // Keeps the "s" in the field instead of closing it: item "1s" of 0003 becomes "*00031s#".
  const bool status_digit = number == "0003";  // its "s" is part of the value
  const bool class_range = number == "120" || number == "121";
  std::string command = "*" + std::string(number);
  std::string field;
  bool address_taken = false;
  // Each "s" closes the field with "#", "_" or a class-range "-" closes it without one, and
  // anything else extends it: item "12s34" becomes "*NNN12#34#".
  for (char c : item) {
    switch (c) {
      case 's':
        if (status_digit) {
          field += c;
        } else {
          command += field + "#";
          field.clear();
        }
        break;
      case '_':
        command += field;
        field.clear();
        break;
      case '@':
        // Only the first "@" closes the address, and only for a command that has one.
        if (!address_taken && has_address) {
          command += field;
          field.clear();
        }
        address_taken = true;
        break;
      case '-':
        if (class_range) {
          command += field;
          field.clear();
        } else {
          field += c;
        }
        break;
      default:
        field += c;
        break;
    }
  }
  return command + field + "#";
}

std::string FillEmptyValue(std::string_view command) {
  std::string_view number = CommandNumberOf(command);
  for (int i = 0; i < kRecordFillCount; ++i) {
    const RecordFill& fill = kRecordFills[i];
    // Only the first fill entry of the command's number is tested; the break below stops at it
    // whether or not it applies.
    if (number != fill.number) continue;
    // A "#" at the tested position is filled over from the written position, even where that
    // replaces characters before it: the unit's files rely on these defaults (165 and 166 store
    // "10" over the value digit a record of theirs carries).
    if (fill.tested < command.size() && command[fill.tested] == '#') {
      return std::string(command.substr(0, fill.written_at)) + fill.fill;
    }
    break;
  }
  return std::string(command);
}

std::string_view CommandNumberOf(std::string_view command) {
  if (command.size() < 2 || command[0] != '*' || !IsDigit(command[1])) return {};
  // A leading 0 or 9 means four digits: "*0082#" gives "0082", while "*12" gives "12", which is
  // shorter than three and so yields empty.
  size_t width = command[1] == '0' || command[1] == '9' ? 4 : 3;
  std::string_view number = command.substr(kCommandNumberStart, width);
  for (char c : number) {
    if (!IsDigit(c)) return {};
  }
  return number.size() == width ? number : std::string_view();
}

std::string ParameterDigits(std::string_view command, std::string_view number) {
  std::string digits;
  if (number.empty()) return digits;
  // Keeps only the digits, so "*008201#5#" with number "0082" gives "015".
  for (char c : command.substr(kCommandNumberStart + number.size())) {
    if (IsDigit(c)) digits += c;
  }
  return digits;
}

int AddressFieldsOf(std::string_view number) {
  return kCommandAttributeTable[LookupCommandNumber(number)].AddressFields();
}

std::optional<int> NumberAt(std::string_view command, size_t position, size_t digits, int low,
                            int high) {
  if (position + digits > command.size()) return std::nullopt;
  int value = 0;
  for (char c : command.substr(position, digits)) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<int> ExtensionIndexAt(std::string_view command, size_t position) {
  if (position + 3 > command.size()) return std::nullopt;
  int index = ReadExtensionIndex(command.substr(position, 3));
  if (index < 1 || index > kExtensionIndexes) return std::nullopt;
  return index;
}

std::optional<std::string_view> ValueAt(std::string_view command, size_t position) {
  // The position check comes before substr, which would throw past the end.
  if (position > command.size() || command.empty() || command.back() != '#') return std::nullopt;
  std::string_view value = command.substr(position, command.size() - 1 - position);
  // A "#" inside means further fields, so the text is not one value.
  if (value.find('#') != std::string_view::npos) return std::nullopt;
  return value;
}

}  // namespace z7
