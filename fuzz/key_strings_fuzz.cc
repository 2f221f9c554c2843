// Key strings on random terminals, through every way keys enter the engine. Whatever the keys,
// the engine must stay inside the image (the sanitizers watch that), keep every display line
// terminated with its cursor on the line, and leave every terminal in a state it can dispatch.
//
// Input: one byte choosing the model, then runs of keys, each as
//   entry (byte % 3: 0 PressKey, 1 RunCommandString, 2 FeedKey), terminal (the byte itself, so
//   0, 254 and 255 try the refusal of terminals outside 1-253), count, then up to count keys.
// In PressKey and FeedKey runs the key byte 0xFF takes the next two bytes as one 16-bit key
// (high byte first), which reaches the keys beyond the character range.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/tool_state.h"
#include "engine/key_dispatch.h"
#include "engine/system_initialise.h"

namespace z7 {
namespace {

// One model code of every model class, and an unknown code.
constexpr uint8_t kModelCodes[] = {13, 15, 8, 9, 14, 0};

enum Entry : uint8_t { kPressKey, kRunCommandString, kFeedKey, kEntries };
constexpr uint8_t kWideKeyEscape = 0xFF;

// Reads the fuzzer's bytes front to back; past the end it gives nothing.
class Input {
 public:
  Input(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  bool AtEnd() const { return at_ == size_; }
  uint8_t Byte() { return at_ < size_ ? bytes_[at_++] : 0; }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
};

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "engine invariant broken: %s\n", what);
  std::abort();
}

void CheckTerminals(SystemData& data) {
  for (int terminal = 1; terminal <= kTerminals; ++terminal) {
    const TerminalRecord& record = Terminal(data, terminal);
    Require(record.display[kDisplayWidth] == 0, "display line lost its terminator");
    Require(record.cursor <= kDisplayWidth, "cursor beyond the display line");
    Require(DispatchRow(record.state) >= 0, "terminal left in a state without a dispatch row");
  }
}

// The engine and an initialised image for one model. Initialising costs far more than a run of
// keys, so between inputs of the same model only the bytes keys can reach are put back: the
// configuration and the engine's working state (no command writes the phone books or the text
// buffers). A new model initialises afresh, which gives the same image whatever came before.
class Engine {
 public:
  ToolState& Prepare(uint8_t model_code) {
    SystemData& data = state_.data();
    if (!prepared_ || model_code != model_code_) {
      data.model_code = model_code;
      SystemInitialise(data);
      configuration_.assign(Bytes(data), Bytes(data) + kConfigurationEnd);
      working_.assign(Bytes(data) + kWorkingBegin, Bytes(data) + kWorkingEnd);
      model_code_ = model_code;
      prepared_ = true;
    } else {
      std::memcpy(Bytes(data), configuration_.data(), configuration_.size());
      std::memcpy(Bytes(data) + kWorkingBegin, working_.data(), working_.size());
    }
    return state_;
  }

 private:
  static constexpr size_t kConfigurationEnd = offsetof(SystemData, phone_book);
  static constexpr size_t kWorkingBegin = offsetof(SystemData, terminals);
  static constexpr size_t kWorkingEnd = offsetof(SystemData, staging_table);
  static uint8_t* Bytes(SystemData& data) { return reinterpret_cast<uint8_t*>(&data); }

  ToolState state_;
  std::vector<uint8_t> configuration_;
  std::vector<uint8_t> working_;
  uint8_t model_code_ = 0;
  bool prepared_ = false;
};

uint16_t NextKey(Input& input) {
  uint8_t key = input.Byte();
  if (key != kWideKeyEscape) return key;
  uint16_t high = input.Byte();
  return static_cast<uint16_t>(high << 8 | input.Byte());
}

void RunKeys(ToolState& state, Input& input) {
  const Entry entry = static_cast<Entry>(input.Byte() % kEntries);
  const int terminal = input.Byte();
  const int count = input.Byte();
  ProgramEngine& engine = state.engine();
  if (entry == kRunCommandString) {
    std::string text;
    for (int i = 0; i < count && !input.AtEnd(); ++i) text += static_cast<char>(input.Byte());
    std::optional<std::string> line = engine.RunCommandString(terminal, text);
    Require(!line || line->size() == static_cast<size_t>(kDisplayWidth),
            "RunCommandString answered a line that is not the display width");
    return;
  }
  for (int i = 0; i < count && !input.AtEnd(); ++i) {
    const uint16_t key = NextKey(input);
    if (entry == kPressKey) {
      engine.PressKey(terminal, key);
    } else {
      engine.FeedKey(key);
    }
  }
}

}  // namespace
}  // namespace z7

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static z7::Engine* engine = new z7::Engine();  // one image for the whole run, never freed
  z7::Input input(bytes, size);
  const uint8_t model_code = z7::kModelCodes[input.Byte() % std::size(z7::kModelCodes)];
  z7::ToolState& state = engine->Prepare(model_code);
  while (!input.AtEnd()) {
    z7::RunKeys(state, input);
    z7::CheckTerminals(state.data());
  }
  return 0;
}
