/*
 * Implements the wake signal and the per-thread wait. WakeSignal wraps a non-blocking eventfd
 * whose count only grows. ListenerWait either builds its own epoll set, holding the listener
 * exclusively and the signal shared, or falls back to poll on both descriptors. Wait turns what
 * woke it into an IoResult, and a raised signal outranks a ready listener.
 */
#include "platform/listener_wait.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace z7 {
namespace {

// Converts a time-out to poll's int milliseconds. Negatives become 0, so the wait returns at once
// rather than forever, and values above 2^30 are capped so the cast cannot overflow.
int WaitMilliseconds(std::chrono::milliseconds timeout) {
  return static_cast<int>(std::clamp<long long>(timeout.count(), 0, 1 << 30));
}

}  // namespace

WakeSignal::~WakeSignal() { Close(); }

bool WakeSignal::Open() {
  Close();
  // The counter starts at 0, so the descriptor stays unreadable until the first Raise.
  fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return fd_ >= 0;
}

void WakeSignal::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void WakeSignal::Raise() const {
  // The count only grows, so the event stays readable: every wait, now and later, ends.
  uint64_t one = 1;
  if (fd_ >= 0) {
    while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }
}

ListenerWait::ListenerWait(const SocketHandle& listener, const WakeSignal& wake, Kind kind)
    : listener_(listener.descriptor()), wake_(wake.descriptor()) {
  // A watching wait keeps poller_ at -1 and so uses poll, which is woken for every connection.
  if (kind != Kind::kTaking) return;
  poller_ = ::epoll_create1(EPOLL_CLOEXEC);
  if (poller_ < 0) return;
  epoll_event on_listener{};
  on_listener.events = EPOLLIN | EPOLLEXCLUSIVE;
  on_listener.data.fd = listener_;
  // Not exclusive: a raised signal must end the wait of every thread.
  epoll_event on_wake{};
  on_wake.events = EPOLLIN;
  on_wake.data.fd = wake_;
  // If either registration fails, the epoll set is dropped and this wait falls back to poll,
  // becoming a watching one.
  if (::epoll_ctl(poller_, EPOLL_CTL_ADD, listener_, &on_listener) != 0 ||
      ::epoll_ctl(poller_, EPOLL_CTL_ADD, wake_, &on_wake) != 0) {
    ::close(poller_);
    poller_ = -1;
  }
}

ListenerWait::~ListenerWait() {
  if (poller_ >= 0) ::close(poller_);
}

IoResult ListenerWait::Wait(std::chrono::milliseconds timeout) {
  if (listener_ < 0 || wake_ < 0) return IoResult::kFailed;
  bool listener_ready = false;
  bool woken = false;
  int status;
  if (poller_ >= 0) {
    epoll_event events[2];
    status = ::epoll_wait(poller_, events, 2, WaitMilliseconds(timeout));
    for (int i = 0; i < status; ++i) {
      (events[i].data.fd == wake_ ? woken : listener_ready) = true;
    }
  } else {
    pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
    status = ::poll(waits, 2, WaitMilliseconds(timeout));
    listener_ready = status > 0 && waits[0].revents != 0;
    woken = status > 0 && waits[1].revents != 0;
  }
  // An interrupted wait is reported as a time-out, so callers simply wait again.
  if (status < 0) return errno == EINTR ? IoResult::kTimedOut : IoResult::kFailed;
  // Checked before the listener, so a raised signal ends the wait even when a connection is also
  // ready.
  if (woken) return IoResult::kClosed;
  return listener_ready ? IoResult::kOk : IoResult::kTimedOut;
}

}  // namespace z7
