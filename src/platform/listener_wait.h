// Waiting for connections on a listening socket that several threads accept on themselves. Each
// thread waits through its own ListenerWait; for a new connection the system wakes one waiting
// thread (an exclusive wait), so an idle thread takes the connection without a hand-over and the
// others sleep on. A wait made `watching` is woken for every connection besides. Raising a
// WakeSignal ends every wait that includes it, at once and for as long as it stays open.
#pragma once

#include <chrono>

#include "platform/socket.h"

namespace z7 {

class WakeSignal {
 public:
  WakeSignal() = default;
  ~WakeSignal();
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  // False when the system gives no event (no descriptor left).
  bool Open();
  void Close();
  // Safe from any thread while the signal is open.
  void Raise() const;
  int descriptor() const { return fd_; }

 private:
  int fd_ = -1;
};

class ListenerWait {
 public:
  enum class Kind {
    kTaking,    // woken alone for a connection: a thread that accepts it
    kWatching,  // woken for every connection: a thread that only looks, such as a gatekeeper
  };
  // Both must stay open while the wait is used. Without an exclusive wait from the system (no
  // descriptor left for it), every wait is a watching one: slower, never wrong.
  ListenerWait(const SocketHandle& listener, const WakeSignal& wake, Kind kind);
  ~ListenerWait();
  ListenerWait(const ListenerWait&) = delete;
  ListenerWait& operator=(const ListenerWait&) = delete;

  // kOk: a connection may be waiting (TryAccept says whether one still is); kClosed: the signal
  // is raised; kTimedOut; kFailed.
  IoResult Wait(std::chrono::milliseconds timeout);

 private:
  int listener_;
  int wake_;
  int poller_ = -1;  // the thread's own exclusive wait on both, or -1: poll them
};

}  // namespace z7
