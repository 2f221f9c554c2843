/*
 * Maps a terminal's class to the extension group kept by the "120" setting, and checks function
 * codes against fixed allowed ranges.
 */
#include <optional>

#include "engine/group_buttons.h"
#include "engine/group_table.h"
#include "engine/system_data.h"

namespace z7 {
namespace {

// The value "120" keeps for a class (its one data field), 0 until "120" sets it.
std::optional<uint32_t> ClassGroupSetting(const SystemData& data, int class_number) {
  return ReadTableSetting(data, "120", {class_number}, 1);
}

}  // namespace

int ExtensionGroupOf(const SystemData& data, int position) {
  constexpr int kNoGroup = 255;
  if (position < 1 || position > kPositions) return kNoGroup;
  const uint8_t* attributes = data.terminals[position - 1].attributes;
  // Positions with attributes 0xA4, 1 use a paired position's class: above 228 they drop by 228,
  // then an even one steps back to the odd one, so 232 gives 4, then 3.
  if (attributes[0] == 0xA4 && attributes[1] == 1) {
    if (position > 228) position -= 228;
    position -= (position - 1) % 2;  // the odd position of its pair
  }
  int class_number = KeyLayoutOf(data, position);
  if (class_number < 1 || class_number > 15) return kNoGroup;
  std::optional<uint32_t> group = ClassGroupSetting(data, class_number);
  // Only the low three bits count, so a setting of 0x0D gives group 5.
  return group ? static_cast<int>(*group & 0x07) : kNoGroup;
}

bool FunctionCodeAllowed(int code) {
  struct Range {
    int first, last;
  };
  static constexpr Range kAllowed[] = {
      {0, 48},    {701, 707}, {710, 725}, {731, 732}, {734, 734}, {741, 755},
      {761, 761}, {769, 769}, {801, 815}, {820, 825}, {831, 846}, {850, 858},
      {861, 888}, {899, 915}, {920, 923}, {927, 927}, {932, 952}, {961, 969},
      {972, 973}, {975, 979}, {981, 990}, {992, 996}, {998, 999},
  };
  // Ranges are inclusive, and 926 lies between 923 and 927, so it is refused.
  for (const Range& range : kAllowed) {
    if (code >= range.first && code <= range.last) return true;
  }
  return false;
}

}  // namespace z7
