// Browser editing without a server, for the menu's tests: records its starts and stops, and
// whether AppLock was held when it was stopped.
#pragma once

#include <string>

#include "app/browser_editing.h"
#include "app/tool_state.h"

namespace z7 {

class FakeEditing : public BrowserEditing {
 public:
  explicit FakeEditing(ToolState& state) : state_(state) {}
  bool Start(std::string& address, std::string& error) override {
    ++starts;
    if (!start_result) {
      error = "port taken";
      return false;
    }
    running = true;
    address = "http://127.0.0.1:18500/hoshu/hoshu.html";
    return true;
  }
  void Stop() override {
    // A real server lets its requests finish, and they take AppLock: stopping under the lock
    // would wait for them for ever.
    lock_held_at_stop = !state_.app_lock().try_lock();
    if (!lock_held_at_stop) state_.app_lock().unlock();
    running = false;
  }
  bool Running() const override { return running; }

  int starts = 0;
  bool start_result = true;
  bool running = false;
  bool lock_held_at_stop = false;

 private:
  ToolState& state_;
};

}  // namespace z7
