/*
 * Looks up names by binary search in the sorted tables declared in command_names.h; a number or
 * item with no row gives an empty view.
 */
#include "engine/command_names.h"

#include <algorithm>
#include <string_view>

namespace z7 {
namespace {

const CommandNameRow* FindCommand(std::string_view number) {
  const CommandNameRow* end = kCommandNameRows + kCommandNameRowCount;
  const CommandNameRow* row = std::lower_bound(
      kCommandNameRows, end, number,
      [](const CommandNameRow& r, std::string_view n) { return std::string_view(r.number) < n; });
  return row != end && row->number == number ? row : nullptr;
}

}  // namespace

std::string_view CommandName(std::string_view number) {
  const CommandNameRow* row = FindCommand(number);
  return row == nullptr ? std::string_view() : row->name;
}

std::string_view CommandFieldName(std::string_view number, int field) {
  const CommandNameRow* row = FindCommand(number);
  if (row == nullptr) return {};
  // A field outside 1..field_count, including any field of a row whose field_count is 0, falls
  // back to the command's name.
  if (field >= 1 && field <= row->field_count) return row->fields[field - 1];
  return row->name;
}

std::string_view MemoryItemName(int item) {
  const MemoryItemNameRow* end = kMemoryItemNameRows + kMemoryItemNameRowCount;
  const MemoryItemNameRow* row = std::lower_bound(
      kMemoryItemNameRows, end, item, [](const MemoryItemNameRow& r, int i) { return r.item < i; });
  return row != end && row->item == item ? row->name : std::string_view();
}

}  // namespace z7
