#include "datafiles/sections.h"

#include "datafiles/record_line.h"
#include "datafiles/staging.h"
#include "engine/group_buttons.h"
#include "engine/numbering.h"

namespace z7 {
namespace {

constexpr std::string_view kHeldCommand = "830";  // waits for the end of 831
constexpr std::string_view kHolderCommand = "831";
constexpr std::string_view kFirstRememberedCommand = "0084";
constexpr std::string_view kSecondRememberedCommand = "0085";
constexpr std::string_view kRepeatingCommand = "9452";  // 0084 and 0085 again after it
constexpr std::string_view kSpecialNumberSection = "0082";
constexpr std::string_view kRefusedDisplay = "--P";
constexpr std::string_view kButtonCommand = "0030";
constexpr int kVolumeUp = 932;
constexpr int kFirstUpperButton = 31;  // 932 is never put on buttons 31-36

std::string_view CommandOf(const StagingRow& row, int width) {
  return StagingField(row, kStagingKeysOffset + 1, width);
}

int DigitsAt(const StagingRow& row, size_t offset, size_t count) {
  int value = 0;
  for (char digit : StagingField(row, kStagingKeysOffset + offset, count)) {
    if (digit < '0' || digit > '9') return -1;
    value = value * 10 + (digit - '0');
  }
  return value;
}

// Whether the record of a "0030" row ("*0030101#04#") gives its button back when it is read. The
// show writes any assignment as two hexadecimal digits of its argument, and the record keeps the
// decimal digits alone: an extension key, a line key, a speed dial or a code the command does not
// take would come back as another function, or be refused. Those buttons travel in the button
// files only, so their records are left out, and the button is added to `left_out`.
bool ButtonRecordCarries(const SystemData& data, const StagingRow& row,
                         std::vector<std::pair<int, int>>& left_out) {
  int position = PositionOfExtension(DigitsAt(row, 5, 3));
  int button = DigitsAt(row, 9, 2);
  if (position < 1 || position > kPositions || button < 1 || button > kButtons) return true;
  const uint8_t* bytes = data.extension_table[position - 1].buttons[button - 1];
  int code = DecodeFunctionCode({bytes[0], bytes[1]});
  if (code >= 0 && FunctionCodeAllowed(code) && (code != kVolumeUp || button < kFirstUpperButton)) {
    return true;
  }
  left_out.emplace_back(position, button);
  return false;
}

Section SpecialNumberSection(int zero_fill_width) {
  Section section{std::string(kSpecialNumberSection), {}, true};
  std::string block = MakeSpecialNumberBlock(zero_fill_width);
  for (size_t start = 0; start < block.size();) {
    size_t end = block.find('\n', start);
    section.lines.push_back(block.substr(start, end - start));
    start = end + 1;
  }
  return section;
}

}  // namespace

PlacedSections PlaceSections(FileContext& state, const CommandKeyTable& table,
                             DataSetState& remembered, const SectionWalkHooks& hooks) {
  PlacedSections placed;
  Section held;
  bool split_done = false;
  const auto& staging = state.data().staging_table;
  for (int i = 0; i < kStagingRows && !IsEndOfStaging(staging[i]);) {
    Section section{std::string(CommandOf(staging[i], table.width)), {}, false};
    if (section.command == kSpecialNumberCommand) {
      placed.sections.push_back(SpecialNumberSection(state.dataset().zero_fill_width));
    }
    const RecordLineRules rules = RecordLineRulesOf(section.command);
    for (; i < kStagingRows && !IsEndOfStaging(staging[i]) &&
           CommandOf(staging[i], table.width) == section.command;
         ++i) {
      if (hooks.record_handled) hooks.record_handled();
      if (StagingField(staging[i], kStagingDisplayOffset, kRefusedDisplay.size()) ==
          kRefusedDisplay)
        continue;
      if (section.command == kButtonCommand &&
          !ButtonRecordCarries(state.data(), staging[i], placed.buttons_left_out)) {
        continue;
      }
      AppendRecordLine(section.lines.emplace_back(), staging[i], rules, state.dataset());
    }
    if (section.lines.size() == 1 && section.lines[0].ends_with(',')) section.lines[0].pop_back();

    if (section.command == kHeldCommand) {
      held = std::move(section);
    } else {
      if (section.command == kFirstRememberedCommand) remembered.remembered_0084 = section;
      if (section.command == kSecondRememberedCommand) remembered.remembered_0085 = section;
      bool repeats = section.command == kRepeatingCommand;
      bool releases = section.command == kHolderCommand;
      bool splits = section.command == table.split_after;
      placed.sections.push_back(std::move(section));
      if (releases && !held.command.empty()) {
        placed.sections.push_back(std::move(held));
        held = Section{};
      }
      if (repeats) {
        for (const Section* again : {&remembered.remembered_0084, &remembered.remembered_0085}) {
          if (!again->command.empty()) placed.sections.push_back(*again);
        }
      }
      if (splits && !split_done) {
        placed.first_file_sections = placed.sections.size();
        split_done = true;
      }
    }
    if (hooks.section_done) hooks.section_done(i);
  }
  if (!split_done) placed.first_file_sections = placed.sections.size();
  return placed;
}

}  // namespace z7
