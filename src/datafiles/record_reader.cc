#include "datafiles/record_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "datafiles/command_string.h"
#include "datafiles/direct_writes.h"
#include "datafiles/file_command_plan.h"
#include "datafiles/file_context.h"
#include "datafiles/record_line.h"
#include "datafiles/staging.h"
#include "engine/display.h"
#include "engine/group_buttons.h"
#include "engine/key_dispatch.h"
#include "engine/system_data.h"

namespace z7 {
namespace {

constexpr int kFileTerminal = 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void Note(FileContext& state, std::string_view section, std::string_view item,
          std::string_view command, NoteReason reason) {
  DataSetReading& reading = state.reading();
  reading.notes.push_back(
      {reading.file, std::string(section), std::string(item), std::string(command), reason, {}});
}

// One command on the file terminal. As the main unit does, a button assignment that the engine
// accepts is stored at once.
bool RunOnEngine(FileContext& state, std::string_view command) {
  bool accepted = state.engine().RunCommandString(kFileTerminal, command).has_value();
  ApplyButtonFollowUp(state.data());
  return accepted;
}

// Whether the configuration already holds what the item says: the engine shows the value at
// the command's address, and that display written as a record line gives the item back. A
// command refused while its value is already in place loses nothing and is not worth a note.
bool HoldsAlready(FileContext& state, std::string_view number, std::string_view item,
                  std::string_view command) {
  SystemData& data = state.data();
  const TerminalRecord& terminal = Terminal(data, kFileTerminal);
  // Type the command up to its first data field (where its address is complete), then show.
  bool at_value = false;
  size_t typed = 0;
  while (typed < command.size() && !at_value) {
    if (!state.engine().PressKey(kFileTerminal, static_cast<uint8_t>(command[typed++]))) {
      return false;
    }
    at_value = typed > 1 && (terminal.state == kData || terminal.state == kShowOnly) &&
               terminal.digits_in_field == 0;
  }
  if (!at_value) return false;
  if (command.substr(typed) == "#") return true;  // the item carries no value: only a show
  if (!state.engine().PressKey(kFileTerminal, '#')) return false;
  std::string_view display(terminal.display, kDisplayWidth);
  size_t end_mark = display.rfind(kValueEndMark);
  if (end_mark == std::string_view::npos || display.substr(0, 3) == "--P") return false;

  StagingRow row;
  std::memset(row, kStagingBlank, sizeof row);
  std::memcpy(row + kStagingKeysOffset, command.data(),
              std::min(command.size(), kStagingKeysBytes));
  std::memcpy(row + kStagingDisplayOffset, display.data(),
              std::min(end_mark + 1, kStagingDisplayBytes));
  DataSetState scratch;
  std::string line = MakeRecordLine(row, number, scratch);
  line.erase(0, line.rfind('\n') + 1);  // prefix lines are items of their own
  std::vector<std::string_view> shown = SectionItems(line);
  return shown.size() == 1 && shown[0] == item;
}

constexpr std::string_view kNumberCommand = "0082";

// A section of 0082 whose every item gives its entity the same string of zeros (or nothing):
// the block the writer puts before 0081 so that the numbers are free when 0082 assigns them.
bool FreesNumbers(const std::vector<std::string_view>& items) {
  if (items.empty()) return false;
  std::optional<std::string_view> zeros;
  for (std::string_view item : items) {
    size_t at = item.find('@');
    if (at == std::string_view::npos || at == 0) return false;
    for (char c : item.substr(0, at)) {
      if (!IsDigit(c)) return false;
    }
    std::string_view value = item.substr(at + 1);
    if (value.find_first_not_of('0') != std::string_view::npos) return false;
    if (zeros && *zeros != value) return false;
    zeros = value;
  }
  return true;
}

}  // namespace

bool RunFileCommand(FileContext& state, std::string_view command) {
  bool took_effect = false;
  for (const FileStep& step : PlanFileCommand(command)) {
    switch (step.kind) {
      case FileStepKind::kRun:
        took_effect = RunOnEngine(state, step.text) || took_effect;
        break;
      case FileStepKind::kRunFirst:
        RunOnEngine(state, step.text);
        break;
      case FileStepKind::kRunIfRefused:
        if (!took_effect) took_effect = RunOnEngine(state, step.text);
        break;
      case FileStepKind::kClearTable:
        ClearTable(state.data(), step.text);
        break;
      case FileStepKind::kStoreButton:
        took_effect = StoreButtonDirectly(state.data(), state.reading(), step.text);
        break;
      case FileStepKind::kWriteDirect:
        took_effect = WriteDirect(state.data(), step.text);
        break;
    }
  }
  return took_effect;
}

std::string BuildAndRunCommand(FileContext& state, std::string_view number, std::string_view item) {
  if (item.find_first_of("*#") != std::string_view::npos) {
    Note(state, number, item, {}, NoteReason::kHoldsKeys);
    return {};
  }
  std::string command = BuildCommandString(number, item);
  if (!RunFileCommand(state, command) && !HoldsAlready(state, number, item, command)) {
    Note(state, number, item, command, NoteReason::kNotAccepted);
  }
  return command;
}

std::string ReadRecordSection(FileContext& state, std::string_view number, std::string_view text) {
  DataSetReading& reading = state.reading();
  if (number.empty() || CommandNumberOf("*" + std::string(number)) != number) {
    // The items would make their own command number: a section must name one.
    Note(state, number, {}, {}, NoteReason::kNoCommand);
    return {};
  }
  reading.buttons_stored.clear();
  std::string last;
  const std::vector<std::string_view> items = SectionItems(text);
  auto run_items = [&] {
    for (std::string_view item : items) {
      std::string command = BuildAndRunCommand(state, number, item);
      if (command.empty()) continue;
      if (number == "0084") reading.deferred_0084.push_back(command);
      if (number == "0085") reading.deferred_0085.push_back(command);
      last = command + "\n";
    }
  };

  if (number != kNumberCommand) {
    run_items();
  } else if (FreesNumbers(items)) {
    // The block that frees the numbers before they are assigned again (all of them become the
    // zero string, which 999 then frees). Kept undoable: see below.
    reading.numbers_before_freeing = state.data().numbering;
    run_items();
  } else if (reading.numbers_before_freeing) {
    // An assignment refused after the numbers were freed would leave its entity without a
    // number (this engine's numbering plan refuses some factory numbers, 831-846 among them):
    // the freeing is then undone and the assignments run on the numbers as they were.
    const size_t notes_before = reading.notes.size();
    run_items();
    if (reading.notes.size() > notes_before) {
      reading.notes.resize(notes_before);
      state.data().numbering = *reading.numbers_before_freeing;
      run_items();
    }
    reading.numbers_before_freeing.reset();
  } else {
    run_items();
  }

  // An empty section still sets its value: the writer leaves these sections without a record
  // when the value is empty. (A section whose items were all refused is not empty.)
  struct EmptyDefault {
    std::string_view number;
    std::string_view command;
  };
  static constexpr EmptyDefault kEmptyDefaults[] = {
      {"0083", "*008300#"}, {"163", "*1630#"}, {"164", "*16400000#"}};
  for (const EmptyDefault& empty : kEmptyDefaults) {
    if (number == empty.number && items.empty() && !RunFileCommand(state, empty.command)) {
      Note(state, number, {}, empty.command, NoteReason::kNotAccepted);
    }
  }

  if (number == "9535") {
    // Each kept command runs once more, whole, in the order it was read.
    for (std::vector<std::string>* deferred : {&reading.deferred_0084, &reading.deferred_0085}) {
      for (const std::string& command : *deferred) {
        if (!RunFileCommand(state, command)) {
          Note(state, number, {}, command, NoteReason::kNotAccepted);
        }
      }
      deferred->clear();
    }
  }
  return last;
}

}  // namespace z7
