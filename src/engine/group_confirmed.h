// The commands that ask "Y:1/N:0" before they store: "9361" (a digit, group 210), "169" (a value
// for a range of outside lines, group 211), "0034" (a value and a flag for a range of extensions,
// group 217, with a fields check before the question) and "9327" (yes/no, set only, group 232).
// The engine runs the question; these handlers check and store once the answer is 1.
#pragma once

#include <cstdint>

#include "engine/limits.h"

namespace z7 {

struct HandlerTables;

// Storage of these commands inside SystemData. All zero is the cleared state.
struct ConfirmedStore {
  uint8_t digit_9361;                           // 0-3
  uint8_t line_values_169[kOutsideLines + 1];   // outside line 1-48: 0-3
  uint16_t values_0034[kExtensionIndexes + 1];  // extension index 1-228: 000-999
  uint8_t flags_0034[kExtensionIndexes + 1];    // extension index 1-228: 0-3
  uint8_t confirmed_9327;                       // 1 once "9327" has been confirmed
};

void RegisterConfirmedGroups(HandlerTables& tables);

}  // namespace z7
