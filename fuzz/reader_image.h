// What the file-reader fuzz targets share: one initialised image for the whole run, put back
// before each input (the configuration and the engine's working state, which readers may change),
// with every part that a reader must never write held read-only while an input runs: the phone
// books and the text buffers. A write there stops the run as a fault, so the reader is shown to
// stay inside the tables its commands keep.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/tool_state.h"
#include "engine/key_dispatch.h"
#include "engine/system_initialise.h"

namespace z7 {

class ReaderImage {
 public:
  ReaderImage() {
    SystemData& data = state_.data();
    SetModelCode(data, 0);
    SystemInitialise(data);
    ClearLayerButtons(data);
    configuration_.assign(Bytes(data), Bytes(data) + kConfigurationEnd);
    working_.assign(Bytes(data) + kWorkingBegin, Bytes(data) + kWorkingEnd);
  }

  // The image as initialised, the readers' state empty, the guarded parts read-only.
  ToolState& Prepare() {
    SystemData& data = state_.data();
    std::memcpy(Bytes(data), configuration_.data(), configuration_.size());
    std::memcpy(Bytes(data) + kWorkingBegin, working_.data(), working_.size());
    state_.reading().Begin();
    Guard(PROT_READ);
    return state_;
  }

  // After the input: the guarded parts writable again, the display lines sound.
  void Finish() {
    Guard(PROT_READ | PROT_WRITE);
    for (int terminal = 1; terminal <= kTerminals; ++terminal) {
      const TerminalRecord& record = Terminal(state_.data(), terminal);
      Require(record.display[kDisplayWidth] == 0, "display line lost its terminator");
      Require(record.cursor <= kDisplayWidth, "cursor beyond the display line");
      Require(DispatchRow(record.state) >= 0, "terminal left in a state without a dispatch row");
    }
  }

 private:
  static constexpr size_t kConfigurationEnd = offsetof(SystemData, phone_book);
  static constexpr size_t kWorkingBegin = offsetof(SystemData, terminals);
  static constexpr size_t kWorkingEnd = offsetof(SystemData, staging_table);
  static uint8_t* Bytes(SystemData& data) { return reinterpret_cast<uint8_t*>(&data); }

  static void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "reader invariant broken: %s\n", what);
    std::abort();
  }

  // The whole pages inside [first, last) of the image.
  static void GuardRange(uint8_t* first, uint8_t* last, int protection) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t begin = (reinterpret_cast<uintptr_t>(first) + page - 1) & ~(page - 1);
    uintptr_t end = reinterpret_cast<uintptr_t>(last) & ~(page - 1);
    if (end > begin && mprotect(reinterpret_cast<void*>(begin), end - begin, protection) != 0) {
      std::perror("mprotect");
      std::abort();
    }
  }

  void Guard(int protection) {
    SystemData& data = state_.data();
    GuardRange(data.phone_book, Bytes(data) + kWorkingBegin, protection);
    GuardRange(Bytes(data) + kWorkingEnd, Bytes(data) + sizeof(SystemData), protection);
  }

  ToolState state_;
  std::vector<uint8_t> configuration_;
  std::vector<uint8_t> working_;
};

}  // namespace z7
