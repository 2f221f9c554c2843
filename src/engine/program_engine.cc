#include "engine/program_engine.h"

#include <cstring>

#include "engine/display.h"
#include "engine/key_dispatch.h"
#include "engine/key_step.h"

namespace z7 {
namespace {

uint64_t Word(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Whether the 30 characters of the line hold a zero byte: four word loads checked together. A
// scan that stops at the first zero (strnlen) and a copy of the length it found were a quarter
// of a key; a line practically never holds a zero, so the fixed copy is the one that runs.
bool HoldsZero(const char* line) {
  constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  uint64_t zero = 0;
  for (int at : {0, 8, 16, kDisplayWidth - 8}) {
    uint64_t word = Word(line + at);
    zero |= (word - kOnes) & ~word & kHighs;
  }
  return zero != 0;
}

// The line up to its first zero byte (all 30 characters when it has none), then spaces.
void CopyFeedLine(const char* line, char* output) {
  std::memcpy(output, line, kDisplayWidth);
  std::memset(output + kDisplayWidth, ' ', kFeedOutputWidth - kDisplayWidth);
  if (HoldsZero(line)) {
    size_t length = strnlen(line, kDisplayWidth);
    std::memset(output + length, ' ', kDisplayWidth - length);
  }
}

}  // namespace

ProgramEngine::ProgramEngine(SystemData& data, HandlerTables handlers)
    : data_(data), handlers_(handlers) {}

FeedOutcome ProgramEngine::FeedKey(uint16_t key) {
  InputSession& input = data_.input;
  input.current_terminal = 1;
  input.originating_terminal = 1;
  input.key = key;
  input.follow_up_first = input.follow_up_last = input.follow_up_button = 0;
  input.follow_up_value = 0;
  std::memset(input.changed_terminals, 0, sizeof input.changed_terminals);
  dispatch::StepKey(data_, handlers_, Terminal(data_, 1), key);

  CopyFeedLine(Terminal(data_, 1).display, data_.feed_output);

  if (input.key_accepted == 0) return kFeedRefused;
  switch (input.follow_up_code) {
    case kFollowUpNone:
      return kFeedAccepted;
    case kFollowUpStored:
    case kFollowUpTerminalCleared:
    case kFollowUpButton:
    case kFollowUpOptionTable:
      return kFeedStored;
    default:
      return kFeedOther;
  }
}

bool ProgramEngine::PressKey(int terminal, uint16_t key) {
  if (terminal < 1 || terminal > kTerminals) return false;
  data_.input.current_terminal = static_cast<uint8_t>(terminal);
  data_.input.originating_terminal = static_cast<uint8_t>(terminal);
  data_.input.key = key;
  ProcessKey(data_, handlers_);
  return data_.input.key_accepted != 0;
}

std::optional<std::string> ProgramEngine::RunCommandString(int terminal, std::string_view text) {
  if (terminal < 1 || terminal > kTerminals) return std::nullopt;
  InputSession& input = data_.input;
  uint8_t saved_current = input.current_terminal;
  uint8_t saved_originating = input.originating_terminal;
  input.current_terminal = static_cast<uint8_t>(terminal);
  input.originating_terminal = static_cast<uint8_t>(terminal);
  TerminalRecord& record = Terminal(data_, terminal);

  bool failed = false;
  for (size_t i = 0; i < text.size() && !failed; ++i) {
    uint8_t before = record.cursor;
    input.key = static_cast<uint8_t>(text[i]);
    ProcessKey(data_, handlers_);
    if (i > 0 && record.cursor <= before) failed = true;
  }
  input.current_terminal = saved_current;
  input.originating_terminal = saved_originating;

  std::string line = DisplayLine(record);
  if (failed || line.find("--P") != std::string::npos) return std::nullopt;
  return line;
}

}  // namespace z7
