// The button-setting files on the main-unit link: one-touch101.txt and nandemo101.txt, written
// afresh from SystemData whenever the main unit asks for nandemo101.txt, and the received
// one-touch.txt and nandemo.txt of a reading, applied to SystemData. The one place where the link
// meets the button-setting files. Engine thread only.
#pragma once

#include <string>

#include "app/tool_state.h"

namespace z7 {

inline constexpr char kOneTouchSendName[] = "one-touch101.txt";
inline constexpr char kNandemoSendName[] = "nandemo101.txt";

// Writes one-touch101.txt and nandemo101.txt into `folder`. False with `error` when they could
// not be made.
bool WriteLinkButtonFiles(ToolState& state, const std::string& folder, std::string& error);

// Applies received one-touch.txt and nandemo.txt (either path may be empty: not received); the
// lines not applied become notes of state.reading(). A reading's ApplyReceivedFiles already
// applies them with the data-set files: this is for button files received on their own.
bool ApplyReceivedButtonFiles(ToolState& state, const std::string& one_touch,
                              const std::string& nandemo, std::string& error);

}  // namespace z7
