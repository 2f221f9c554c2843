// What every fuzz target shares: its input as text, a check that ends the run as a fault saying
// what broke, one initialised state kept for the whole run (made on the first input and never
// freed, so that no input pays for it), and the split of an input whose first byte chooses a
// variant from the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/tool_state.h"
#include "engine/system_initialise.h"

namespace z7::fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// A broken rule ends the run; the fuzzer's report then carries the stack of the check.
inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// The state of the run: SystemInitialise once, then `prepare` (when given) once.
inline ToolState& InitialisedState(void (*prepare)(ToolState&) = nullptr) {
  static ToolState* state = [prepare] {
    auto* made = new ToolState();
    SystemInitialise(made->data());
    if (prepare != nullptr) prepare(*made);
    return made;
  }();
  return *state;
}

// An input whose first byte chooses what the rest is read as; nothing for an empty input.
struct Variant {
  uint8_t choice;
  std::string_view rest;
};
inline std::optional<Variant> SplitVariant(const uint8_t* data, size_t size) {
  if (size == 0) return std::nullopt;
  return Variant{data[0], Text(data + 1, size - 1)};
}

}  // namespace z7::fuzz
