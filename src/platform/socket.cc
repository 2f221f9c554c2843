/*
 * SocketHandle wraps an IPv4 TCP descriptor with a read-ahead buffer and an optional link cipher.
 * Fill reads 4096-byte pieces into ahead_ and deciphers them as they arrive, and ahead_at_ marks
 * how far callers have consumed. ReceiveLine, ReceiveExact and ReceiveSome all take from that
 * buffer first, so mixing them loses no bytes. Time-outs become absolute deadlines on the steady
 * clock, so repeated waits share one budget. Failures store errno in error_code_.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace z7 {

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kReceivePiece = 4096;
// SendAll writes at most this much per send, so its progress callback is reported piece by piece.
constexpr size_t kSendPiece = 1024;

// Rounds up, so a deadline less than a millisecond away still waits 1 ms instead of spinning on
// zero-time polls. Past deadlines give 0, and long waits are capped at 2^30 ms.
int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1 << 30));
}

std::string AddressText(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return text;
}

// A dotted IPv4 literal is used directly. Any other name goes to the resolver for IPv4 stream
// addresses, and the first one is taken.
bool Resolve(const std::string& host, int port, sockaddr_in& address, std::string& error) {
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int status = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (status != 0 || found == nullptr) {
    error = "'" + host + "' has no IPv4 address (" + gai_strerror(status) + ")";
    return false;
  }
  address.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

}  // namespace

SocketHandle::SocketHandle(SocketHandle&& other) noexcept { *this = std::move(other); }

SocketHandle& SocketHandle::operator=(SocketHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
    error_code_ = other.error_code_;
    ahead_ = std::move(other.ahead_);
    ahead_at_ = other.ahead_at_;
    other.ahead_.clear();
    other.ahead_at_ = 0;
    cipher_ = std::move(other.cipher_);
    mode_ = other.mode_;
  }
  return *this;
}

SocketHandle::~SocketHandle() { Close(); }

// Also drops the read-ahead and the cipher and restores kBoth, so a reused handle starts with no
// stale bytes or keystream.
void SocketHandle::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ahead_.clear();
  ahead_at_ = 0;
  TOLK_KeyDestroy(cipher_);
  mode_ = CipherMode::kBoth;
}

// Half-closes the connection: the peer sees end of stream while this end can still receive.
void SocketHandle::ShutdownSend() {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

bool SocketHandle::Connect(const std::string& host, int port, std::chrono::milliseconds timeout,
                           std::string& error, const std::string& source) {
  Close();
  sockaddr_in address;
  if (!Resolve(host, port, address, error)) return false;
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    error_code_ = errno;
    error = std::string("no socket: ") + std::strerror(errno);
    return false;
  }
  // A non-empty source binds the local end to that address, on any port (0), before connecting.
  if (!source.empty()) {
    sockaddr_in local;
    if (!Resolve(source, 0, local, error) ||
        ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      error_code_ = errno;
      // Resolve writes `error` itself when the source name fails, so the bind message is written
      // only while `error` is still empty.
      if (error.empty()) error = "cannot bind " + source + ": " + std::strerror(errno);
      Close();
      return false;
    }
  }
  // The connect runs non-blocking so that `timeout` can bound it. The original flags come back
  // once connected, so later I/O blocks again.
  int flags = fcntl(fd_, F_GETFL, 0);
  fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  int status = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // EINPROGRESS means the handshake is under way. Writability marks its end, and SO_ERROR gives
  // the outcome (0 for success).
  if (status != 0 && errno == EINPROGRESS) {
    pollfd wait{fd_, POLLOUT, 0};
    status = ::poll(&wait, 1, static_cast<int>(timeout.count()));
    if (status == 1) {
      int problem = 0;
      socklen_t size = sizeof problem;
      getsockopt(fd_, SOL_SOCKET, SO_ERROR, &problem, &size);
      errno = problem;
      status = problem == 0 ? 0 : -1;
    } else {
      // A poll that returned 0 is reported as ETIMEDOUT, in errno and in the error text.
      errno = status == 0 ? ETIMEDOUT : errno;
      status = -1;
    }
  }
  if (status != 0) {
    error_code_ = errno;
    error = host + ":" + std::to_string(port) + ": " + std::strerror(errno);
    Close();
    return false;
  }
  fcntl(fd_, F_SETFL, flags);
  return true;
}

bool SocketHandle::Listen(const std::string& address, int port, int backlog, std::string& error) {
  Close();
  sockaddr_in local;
  if (!Resolve(address, port, local, error)) return false;
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    error_code_ = errno;
    error = std::string("no socket: ") + std::strerror(errno);
    return false;
  }
  int yes = 1;
  // Lets the port be bound again while earlier connections on it linger in TIME_WAIT.
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    error_code_ = errno;
    error = "bind " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
    Close();
    return false;
  }
  if (::listen(fd_, backlog) != 0) {
    error_code_ = errno;
    error = "listen " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
    Close();
    return false;
  }
  return true;
}

// Waits for the listener to become readable, then accepts. `accepted` is closed and replaced only
// once a descriptor is in hand, so a time-out or failure leaves it untouched.
IoResult SocketHandle::Accept(std::chrono::milliseconds timeout, SocketHandle& accepted) {
  IoResult ready = WaitReadable(Clock::now() + timeout);
  if (ready != IoResult::kOk) return ready;
  int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) {
    error_code_ = errno;
    return IoResult::kFailed;
  }
  accepted.Close();
  accepted.fd_ = fd;
  return IoResult::kOk;
}

bool SocketHandle::SetNonBlocking() {
  int flags = fd_ < 0 ? -1 : fcntl(fd_, F_GETFL, 0);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0) {
    error_code_ = fd_ < 0 ? EBADF : errno;
    return false;
  }
  return true;
}

// For a non-blocking listener: when no connection is pending, accept4 gives EAGAIN, which is
// reported as kTimedOut.
IoResult SocketHandle::TryAccept(SocketHandle& accepted) const {
  if (fd_ < 0) return IoResult::kFailed;
  int fd;
  do {
    fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // A connection reset while it waited is gone as well: nothing to take.
    bool none = errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED || errno == EPROTO;
    return none ? IoResult::kTimedOut : IoResult::kFailed;
  }
  accepted.Close();
  accepted.fd_ = fd;
  return IoResult::kOk;
}

std::string SocketHandle::LocalAddress() const {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) return "";
  return AddressText(address);
}

int SocketHandle::LocalPort() const {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
  return ntohs(address.sin_port);
}

std::string SocketHandle::PeerAddress() const {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (fd_ < 0 || getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) return "";
  return AddressText(address);
}

void SocketHandle::SetKeepAlive() {
  int yes = 1;
  if (fd_ >= 0) setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &yes, sizeof yes);
}

void SocketHandle::SetNoDelay() {
  int yes = 1;
  if (fd_ >= 0) setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

// Splits milliseconds for SO_SNDTIMEO; for example, 2500 ms becomes 2 s and 500000 us. A blocked
// send then fails after that long.
void SocketHandle::SetSendTimeout(std::chrono::milliseconds timeout) {
  if (fd_ < 0) return;
  timeval limit{};
  limit.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  limit.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// After a signal, poll restarts with the time still left to the same deadline, so interruptions do
// not lengthen the wait.
IoResult SocketHandle::WaitReadable(Clock::time_point deadline) {
  if (fd_ < 0) return IoResult::kFailed;
  for (;;) {
    pollfd wait{fd_, POLLIN, 0};
    int status = ::poll(&wait, 1, MillisecondsLeft(deadline));
    if (status > 0) return IoResult::kOk;
    if (status == 0) return IoResult::kTimedOut;
    if (errno != EINTR) {
      error_code_ = errno;
      return IoResult::kFailed;
    }
  }
}

IoResult SocketHandle::Fill(Clock::time_point deadline) {
  IoResult ready = WaitReadable(deadline);
  if (ready != IoResult::kOk) return ready;
  // Consumed bytes are dropped only here, just before appending, so ahead_at_ stays valid between
  // reads and the buffer does not grow without bound.
  if (ahead_at_ > 0) {
    ahead_.erase(0, ahead_at_);
    ahead_at_ = 0;
  }
  size_t old = ahead_.size();
  ahead_.resize(old + kReceivePiece);
  ssize_t got = ::recv(fd_, ahead_.data() + old, kReceivePiece, 0);
  if (got <= 0) {
    ahead_.resize(old);
    if (got == 0) return IoResult::kClosed;
    error_code_ = errno;
    // An interrupted recv returns kOk with nothing added, so callers loop and wait again.
    return errno == EINTR ? IoResult::kOk : IoResult::kFailed;
  }
  ahead_.resize(old + static_cast<size_t>(got));
  // Only the newly arrived bytes are deciphered, once each and in arrival order, which keeps the
  // receive keystream in step whatever the piece sizes. Receiving deciphers in any mode but kNone,
  // while sending enciphers only in kBoth.
  if (mode_ != CipherMode::kNone && cipher_.valid()) {
    TOLK_RecvDecrypt(cipher_, static_cast<size_t>(got),
                     reinterpret_cast<uint8_t*>(ahead_.data() + old));
  }
  return IoResult::kOk;
}

IoResult SocketHandle::ReceiveLine(std::string& line, std::chrono::milliseconds timeout) {
  line.clear();
  Clock::time_point deadline = Clock::now() + timeout;
  // Bytes stay in the read-ahead until a whole line is there, so a time-out loses nothing.
  for (;;) {
    size_t available = ahead_.size() - ahead_at_;
    size_t end = ahead_.find('\n', ahead_at_);
    // A newline within kLineLimit bytes ends the line. The newline is consumed and a trailing CR
    // is stripped, so CRLF and LF lines read alike.
    if (end != std::string::npos && end - ahead_at_ < kLineLimit) {
      line.assign(ahead_, ahead_at_, end - ahead_at_);
      ahead_at_ = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return IoResult::kOk;
    }
    // With kLineLimit bytes buffered and no newline among them, exactly that many are returned as
    // a line, and the rest waits for the next call.
    if (available >= kLineLimit) {
      line.assign(ahead_, ahead_at_, kLineLimit);
      ahead_at_ += kLineLimit;
      return IoResult::kOk;
    }
    IoResult filled = Fill(deadline);
    // When the peer closes mid-line, the unterminated remainder comes back as a last line, and the
    // next call sees kClosed.
    if (filled == IoResult::kClosed && ahead_at_ < ahead_.size()) {
      line.assign(ahead_, ahead_at_, std::string::npos);
      ahead_at_ = ahead_.size();
      return IoResult::kOk;
    }
    if (filled != IoResult::kOk) return filled;
  }
}

// With no deadline, only the idle limit applies: each wait for more bytes may last `idle_timeout`,
// but the whole transfer is unbounded.
IoResult SocketHandle::ReceiveExact(char* buffer, size_t count,
                                    std::chrono::milliseconds idle_timeout, size_t& received,
                                    const std::function<void(size_t)>& progress) {
  return ReceiveExact(buffer, count, idle_timeout, Clock::time_point::max(), received, progress);
}

IoResult SocketHandle::ReceiveExact(char* buffer, size_t count,
                                    std::chrono::milliseconds idle_timeout,
                                    Clock::time_point deadline, size_t& received,
                                    const std::function<void(size_t)>& progress) {
  received = 0;
  while (received < count) {
    if (ahead_at_ < ahead_.size()) {
      size_t take = std::min(count - received, ahead_.size() - ahead_at_);
      std::memcpy(buffer + received, ahead_.data() + ahead_at_, take);
      ahead_at_ += take;
      received += take;
      // `received` always counts the bytes already copied, so after a time-out or close it tells
      // how much of `buffer` is filled.
      if (progress) progress(received);
      continue;
    }
    Clock::time_point now = Clock::now();
    if (now >= deadline) return IoResult::kTimedOut;
    // Each fill waits for the idle limit or until the deadline, whichever comes sooner. For
    // example, with 5 s idle and 2 s left, the wait is 2 s.
    IoResult filled = Fill(deadline - now > idle_timeout ? now + idle_timeout : deadline);
    if (filled != IoResult::kOk) return filled;
  }
  return IoResult::kOk;
}

// Buffered bytes are returned without waiting, and only an empty buffer triggers a single Fill. At
// most `most` bytes are appended to `out`, which is not cleared.
IoResult SocketHandle::ReceiveSome(std::string& out, size_t most,
                                   std::chrono::milliseconds timeout) {
  if (ahead_at_ >= ahead_.size()) {
    IoResult filled = Fill(Clock::now() + timeout);
    if (filled != IoResult::kOk) return filled;
    if (ahead_at_ >= ahead_.size()) return IoResult::kTimedOut;  // interrupted: nothing came
  }
  size_t take = std::min(most, ahead_.size() - ahead_at_);
  out.append(ahead_, ahead_at_, take);
  ahead_at_ += take;
  return IoResult::kOk;
}

// The whole message is enciphered in one call before any piece goes out. It is then sent in
// 1024-byte pieces, with `progress` given the total sent so far.
bool SocketHandle::SendAll(std::string_view bytes, const std::function<void(size_t)>& progress) {
  if (fd_ < 0) return false;
  std::vector<char> out(bytes.begin(), bytes.end());
  if (mode_ == CipherMode::kBoth && cipher_.valid()) {
    TOLK_SendEncrypt(cipher_, out.size(), reinterpret_cast<uint8_t*>(out.data()));
  }
  size_t sent = 0;
  while (sent < out.size()) {
    size_t piece = std::min(kSendPiece, out.size() - sent);
    ssize_t done = ::send(fd_, out.data() + sent, piece, MSG_NOSIGNAL);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      error_code_ = errno;
      return false;
    }
    sent += static_cast<size_t>(done);
    if (progress) progress(sent);
  }
  return true;
}

// Works like SendAll without pieces or progress: each send offers everything still unsent, and a
// copy is made only when enciphering.
bool SocketHandle::SendAllAtOnce(std::string_view bytes) {
  if (fd_ < 0) return false;
  std::vector<char> enciphered;
  if (mode_ == CipherMode::kBoth && cipher_.valid()) {
    enciphered.assign(bytes.begin(), bytes.end());
    TOLK_SendEncrypt(cipher_, enciphered.size(), reinterpret_cast<uint8_t*>(enciphered.data()));
    bytes = std::string_view(enciphered.data(), enciphered.size());
  }
  while (!bytes.empty()) {
    ssize_t done = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      error_code_ = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(done));
  }
  return true;
}

}  // namespace z7
