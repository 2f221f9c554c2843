// SocketHandle: one IPv4 TCP socket of the link or of the web server, closed when the
// handle goes. Every wait has a time-out; reads never block past it. Each socket carries its own
// cipher context and cipher mode, so two connections never share a keystream or a mode. Bytes
// read ahead while a line is looked for are kept (already deciphered) for the next read. One
// owner at a time; distinct handles may be used from distinct threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/cipher.h"

namespace z7 {

// Which directions the socket's cipher works on (the tool sends its first request in clear).
enum class CipherMode {
  kBoth = 0,         // sends enciphered, receives deciphered
  kReceiveOnly = 1,  // sends in clear, receives deciphered
  kNone = 2,         // neither
};

enum class IoResult { kOk, kClosed, kTimedOut, kFailed };

inline constexpr size_t kLineLimit = 1024;  // a longer line is handed over in pieces

class SocketHandle {
 public:
  SocketHandle() = default;
  SocketHandle(SocketHandle&& other) noexcept;
  SocketHandle& operator=(SocketHandle&& other) noexcept;
  ~SocketHandle();

  bool valid() const { return fd_ >= 0; }
  void Close();
  // Ends the sending direction (the peer reads the end after what was sent); receiving goes on.
  void ShutdownSend();

  // Connects to host:port (a dotted address or a name with an IPv4 address) within `timeout`,
  // from `source` when not empty. False with `error` naming the host and the reason.
  bool Connect(const std::string& host, int port, std::chrono::milliseconds timeout,
               std::string& error, const std::string& source = "");
  // Binds address:port and listens. False with `error` and error_code() set.
  bool Listen(const std::string& address, int port, int backlog, std::string& error);
  // Waits up to `timeout` for one connection.
  IoResult Accept(std::chrono::milliseconds timeout, SocketHandle& accepted);
  // For a listener that several threads accept on: accepting never waits (SetNonBlocking), and
  // TryAccept takes a waiting connection or says that none is there (kTimedOut; another thread
  // may have taken it). TryAccept touches nothing of the handle but the socket itself, so any
  // number of threads may call it at once; the connections it gives wait as usual.
  bool SetNonBlocking();
  IoResult TryAccept(SocketHandle& accepted) const;
  // The system's number of the socket, for a wait on several at once (-1 when none).
  int descriptor() const { return fd_; }

  // The errno of the last failed call.
  int error_code() const { return error_code_; }
  std::string LocalAddress() const;
  int LocalPort() const;
  std::string PeerAddress() const;
  void SetKeepAlive();
  // Small sends leave at once instead of waiting for the peer's acknowledgement (Nagle).
  void SetNoDelay();
  // A send that cannot go on for `timeout` (a peer that reads nothing) fails instead of waiting.
  void SetSendTimeout(std::chrono::milliseconds timeout);

  void AttachCipher(CipherHandle handle) { cipher_ = std::move(handle); }
  CipherHandle& cipher() { return cipher_; }
  void set_cipher_mode(CipherMode mode) { mode_ = mode; }

  // One line without its line end (CR LF, or a bare LF), within `timeout` for the whole line.
  // A line of kLineLimit bytes ends there. The peer closing after some bytes ends the line (kOk);
  // closing before any byte gives kClosed.
  IoResult ReceiveLine(std::string& line, std::chrono::milliseconds timeout);
  // Receives `count` bytes into `buffer`; `received` tells how many came. Ends early when the peer
  // closes (kClosed), no byte arrives for `idle_timeout` (kTimedOut) or a receive fails.
  // `progress` (optional) is told the running count after each receive.
  IoResult ReceiveExact(char* buffer, size_t count, std::chrono::milliseconds idle_timeout,
                        size_t& received, const std::function<void(size_t)>& progress = {});
  // The same, and ends with kTimedOut at `deadline` too, however often bytes come before it.
  IoResult ReceiveExact(char* buffer, size_t count, std::chrono::milliseconds idle_timeout,
                        std::chrono::steady_clock::time_point deadline, size_t& received,
                        const std::function<void(size_t)>& progress = {});
  // Appends what is there, at most `most` bytes (read-ahead first), waiting up to `timeout` for
  // the first byte: kOk with at least one byte, kClosed, kTimedOut or kFailed.
  IoResult ReceiveSome(std::string& out, size_t most, std::chrono::milliseconds timeout);
  // Sends every byte (enciphered when the mode says so); false when not all went out. `progress`
  // (optional) is told the running total after each piece.
  bool SendAll(std::string_view bytes, const std::function<void(size_t)>& progress = {});
  // The same bytes, each system call given all that is left instead of 1,024 bytes: an answer
  // leaves in as few packets as the system makes, so the peer is woken once rather than per piece.
  bool SendAllAtOnce(std::string_view bytes);

 private:
  // Waits until readable: kOk, kTimedOut or kFailed.
  IoResult WaitReadable(std::chrono::steady_clock::time_point deadline);
  // Reads what is there (at most `room` bytes) into the read-ahead, deciphered.
  IoResult Fill(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  int error_code_ = 0;
  std::string ahead_;  // received, deciphered, not yet handed over
  size_t ahead_at_ = 0;
  CipherHandle cipher_;
  CipherMode mode_ = CipherMode::kBoth;
};

}  // namespace z7
