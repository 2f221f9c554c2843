// A button string, whatever its bytes, stored by the button writer in page and in file mode: the
// writer must never crash or read past the string, and may change only the one button the string
// names (an extension button or a layer button) and that button's fixed mark.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "app/tool_state.h"
#include "datafiles/button_writer.h"
#include "engine/system_initialise.h"
#include "fuzz_harness.h"

namespace z7 {
namespace {

using z7::fuzz::Check;

// The buttons and marks of every position, to compare before and after a write.
struct Buttons {
  ExtensionRow rows[kPositions];
  uint8_t layers[kPositions][kLayers][kLayerButtons][2];
  uint32_t marks[kPositions][kButtons];
  uint8_t layer_marks[kPositions][kLayers * kLayerButtons];
};

void Take(const SystemData& data, Buttons& buttons) {
  std::memcpy(buttons.rows, data.extension_table, sizeof buttons.rows);
  std::memcpy(buttons.layers, data.layer_buttons, sizeof buttons.layers);
  std::memcpy(buttons.marks, data.button_fixed_marks, sizeof buttons.marks);
  std::memcpy(buttons.layer_marks, data.layer_fixed_marks, sizeof buttons.layer_marks);
}

int Differences(const Buttons& a, const Buttons& b) {
  int count = 0;
  for (int p = 0; p < kPositions; ++p) {
    for (int n = 0; n < kButtons; ++n) {
      if (std::memcmp(a.rows[p].buttons[n], b.rows[p].buttons[n], 2) != 0) ++count;
      if (a.marks[p][n] != b.marks[p][n]) ++count;
    }
    if (std::memcmp(a.rows[p].lamps, b.rows[p].lamps, sizeof a.rows[p].lamps) != 0 ||
        std::memcmp(a.rows[p].settings, b.rows[p].settings, sizeof a.rows[p].settings) != 0) {
      count += 100;
    }
    for (int l = 0; l < kLayers; ++l) {
      for (int n = 0; n < kLayerButtons; ++n) {
        if (std::memcmp(a.layers[p][l][n], b.layers[p][l][n], 2) != 0) ++count;
        if (a.layer_marks[p][l * kLayerButtons + n] != b.layer_marks[p][l * kLayerButtons + n]) {
          ++count;
        }
      }
    }
  }
  return count;
}

}  // namespace
}  // namespace z7

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace z7;
  if (size == 0) return 0;
  static auto before = std::make_unique<Buttons>();
  static auto after = std::make_unique<Buttons>();
  SystemData& image = fuzz::InitialisedState().data();
  constexpr ButtonWriteMode kModes[] = {ButtonWriteMode::kPage, ButtonWriteMode::kFile,
                                        ButtonWriteMode::kUnitReading};
  const ButtonWriteMode mode = kModes[data[0] % 3];
  // The string in a buffer of its own size, so that a read past it is caught.
  auto text = std::make_unique<char[]>(size - 1);
  std::memcpy(text.get(), data + 1, size - 1);
  Take(image, *before);
  ButtonWriteResult result = WriteButtonString(image, std::string_view(text.get(), size - 1), mode);
  Take(image, *after);
  const int changed = Differences(*before, *after);
  Check(changed <= 2, "more than one button (and its mark) changed");
  if (result == ButtonWriteResult::kMalformed || result == ButtonWriteResult::kNoPosition ||
      result == ButtonWriteResult::kFixedKey) {
    Check(changed == 0, "a string the writer refused changed a button");
  }
  return 0;
}
