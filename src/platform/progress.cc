/*
 * The registry keeps title-to-sink pointers under one mutex, but it releases the mutex before
 * calling a sink or the pump. A sink or pump may therefore register, unregister or post without
 * deadlocking.
 */
#include "platform/progress.h"

#include <algorithm>
#include <cmath>

namespace z7 {

void ProgressRegistry::Register(std::string_view title, ProgressSink* sink) {
  std::lock_guard lock(mutex_);
  sinks_[std::string(title)] = sink;
}

// The entry is removed only when it still points to this sink, so a window closing after another
// took its title leaves the newer sink registered.
void ProgressRegistry::Unregister(std::string_view title, const ProgressSink* sink) {
  std::lock_guard lock(mutex_);
  auto found = sinks_.find(title);
  if (found != sinks_.end() && found->second == sink) sinks_.erase(found);
}

bool ProgressRegistry::Post(std::string_view title, ProgressMessage message, int value) {
  ProgressSink* sink = nullptr;
  {
    std::lock_guard lock(mutex_);
    auto found = sinks_.find(title);
    if (found != sinks_.end()) sink = found->second;
  }
  if (sink == nullptr) return false;
  sink->OnProgress(message, value);
  return true;
}

void ProgressRegistry::set_pump(std::function<void()> pump) {
  std::lock_guard lock(mutex_);
  pump_ = std::move(pump);
}

void ProgressRegistry::Pump() {
  std::function<void()> pump;
  {
    std::lock_guard lock(mutex_);
    pump = pump_;
  }
  if (pump) pump();
}

int ProgressPositionByStep(int start, int end, int range, int count) {
  int position;
  if (range == 0) {
    position = end;
  } else if (count < 0) {
    position = start;
  } else {
    // With start 20, end 60 and range 8, a count of 3 gives 20 + 40*3/8 = 35. A count of 10 gives
    // 70, which is held at 60.
    double at = start + static_cast<double>(end - start) * count / range;
    position = at >= static_cast<double>(end) ? end : static_cast<int>(std::trunc(at));
  }
  return std::clamp(position, 0, 100);
}

}  // namespace z7
