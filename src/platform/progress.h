// Progress windows, found by title: a long operation posts progress messages to a title (for
// example "ファイル作成中") and whichever sink the front end registered under that title shows
// them; a post to a title nobody registered goes nowhere, as a message to a closed window would.
// Pump() lets the front end repaint and handle input during long work on its own thread.
// Posting and registering are safe from any thread; sinks are called on the posting thread.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace z7 {

// The progress messages and their meaning of `value`.
enum class ProgressMessage {
  kSet,    // position, percent
  kStart,  // first percent of the coming stage
  kEnd,    // last percent of the coming stage
  kRange,  // number of steps of the coming stage
  kStep,   // steps done so far in the stage
};

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void OnProgress(ProgressMessage message, int value) = 0;
};

// Where a progress window stands after `count` steps of a stage that runs from `start` to `end`
// percent in `range` steps: `end` when the range is 0, `start` for a negative count, else the
// share of the way truncated toward zero and never past `end`; always within 0-100.
int ProgressPositionByStep(int start, int end, int range, int count);

class ProgressRegistry {
 public:
  // The sink shows posts to `title` (CP932) until it is unregistered; one sink per title, the
  // last registration wins.
  void Register(std::string_view title, ProgressSink* sink);
  void Unregister(std::string_view title, const ProgressSink* sink);

  // Delivers the message to the sink of `title`; false when no sink has that title.
  bool Post(std::string_view title, ProgressMessage message, int value);

  // The front end's repaint hook, run by Pump(); none by default.
  void set_pump(std::function<void()> pump);
  void Pump();

 private:
  std::mutex mutex_;
  std::map<std::string, ProgressSink*, std::less<>> sinks_;
  std::function<void()> pump_;
};

}  // namespace z7
