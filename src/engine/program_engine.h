// ProgramEngine: the main unit's programming mode inside the tool. Callers drive it one key at a
// time (FeedKey, PressKey) or with whole command strings (RunCommandString); the command groups
// behind its handler tables store and show every setting in SystemData. One caller at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/group_handlers.h"
#include "engine/system_data.h"

namespace z7 {

enum FeedOutcome : int {
  kFeedAccepted = 0,  // accepted, nothing stored
  kFeedStored = 1,    // accepted and data stored
  kFeedOther = 2,     // accepted with another follow-up
  kFeedRefused = 3,
};

class ProgramEngine {
 public:
  explicit ProgramEngine(SystemData& data, HandlerTables handlers = StandardHandlers());

  // One key on terminal 1, with the other key fields cleared; the display line of terminal 1 is
  // copied into SystemData::feed_output (kFeedOutputWidth characters, space padded).
  FeedOutcome FeedKey(uint16_t key);

  // One key on any terminal 1-253 (which is also the originating terminal). False when refused.
  bool PressKey(int terminal, uint16_t key);

  // Feeds text key by key on the terminal and returns its display line (30 characters). Fails as
  // soon as a key after the first leaves the cursor where it was or moves it back, when the line
  // ends showing "--P", and for a terminal outside 1-253. The session's terminals are restored.
  std::optional<std::string> RunCommandString(int terminal, std::string_view text);

  SystemData& data() { return data_; }
  HandlerTables& handlers() { return handlers_; }

 private:
  SystemData& data_;
  HandlerTables handlers_;
};

}  // namespace z7
