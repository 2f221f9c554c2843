// Pacing: the fixed pauses the tool makes for the people watching it (progress windows that stay
// on screen, pauses between the link's requests, the web server's pauses). Each site names its
// pause as the main unit's tools make it; one Pacing value decides whether pauses are taken, so
// `--no-wait` (or Z7_NO_WAIT=1) removes them all for tests and the simulator. Time-outs are not
// pauses and never pass through here.
#pragma once

#include <chrono>

namespace z7 {

class Pacing {
 public:
  // The pauses as described; NoWait() takes none.
  Pacing() = default;
  static Pacing NoWait();
  // The default, or NoWait() when the environment holds Z7_NO_WAIT=1.
  static Pacing FromEnvironment();

  bool waits() const { return waits_; }

  // Sleeps for the pause unless pauses are off.
  void Pause(std::chrono::milliseconds pause) const;

 private:
  bool waits_ = true;
};

}  // namespace z7
