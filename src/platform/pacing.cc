/*
 * Pauses are turned off only when Z7_NO_WAIT is exactly "1". Pause sleeps only when pauses are on
 * and the requested pause is positive.
 */
#include "platform/pacing.h"

#include <cstdlib>
#include <string_view>
#include <thread>

namespace z7 {

Pacing Pacing::NoWait() {
  Pacing pacing;
  pacing.waits_ = false;
  return pacing;
}

Pacing Pacing::FromEnvironment() {
  const char* value = std::getenv("Z7_NO_WAIT");
  return value != nullptr && std::string_view(value) == "1" ? NoWait() : Pacing();
}

void Pacing::Pause(std::chrono::milliseconds pause) const {
  if (waits_ && pause.count() > 0) std::this_thread::sleep_for(pause);
}

}  // namespace z7
