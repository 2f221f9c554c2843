#include "platform/progress.h"

namespace z7 {

void ProgressRegistry::Register(std::string_view title, ProgressSink* sink) {
  std::lock_guard lock(mutex_);
  sinks_[std::string(title)] = sink;
}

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

}  // namespace z7
