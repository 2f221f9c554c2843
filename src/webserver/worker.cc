#include "webserver/worker.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "platform/timeouts.h"
#include "webserver/http_server.h"

namespace z7 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long one wait lasts at most, so that a stopping server is noticed.
constexpr milliseconds kWaitSlice{100};
constexpr size_t kReceivePiece = 4096;
constexpr size_t kChunkBytes = 1024;
constexpr int kChunksPerPause = 10;
constexpr milliseconds kChunkPause{100};
constexpr milliseconds kSubmissionPause{2000};
constexpr milliseconds kAfterReloadPause{200};

// Waits for more bytes until `deadline`: kOk, kClosed, kTimedOut (also when stopping) or kFailed.
IoResult ReceiveUntil(SocketHandle& connection, std::string& into, size_t most,
                      Clock::time_point deadline, const std::atomic<bool>& running) {
  while (true) {
    if (!running.load()) return IoResult::kTimedOut;
    auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return IoResult::kTimedOut;
    IoResult got = connection.ReceiveSome(into, most, std::min(left, kWaitSlice));
    if (got != IoResult::kTimedOut) return got;
  }
}

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// "127.0.0.1:PORT" or "localhost:PORT"; port 80 may be left out, as browsers do.
bool IsOwnAuthority(std::string_view authority, int port) {
  std::string suffix = ":" + std::to_string(port);
  for (std::string_view host : {"127.0.0.1", "localhost"}) {
    if (SameLetters(authority, std::string(host) + suffix)) return true;
    if (port == 80 && SameLetters(authority, host)) return true;
  }
  return false;
}

// "http://" and an own authority: the whole text for an Origin, or followed by a path, query
// or fragment for a Referer (`with_path`).
bool IsOwnUrl(std::string_view url, int port, bool with_path) {
  constexpr std::string_view kScheme = "http://";
  if (url.substr(0, kScheme.size()) != kScheme) return false;
  std::string_view rest = url.substr(kScheme.size());
  size_t end = with_path ? rest.find_first_of("/?#") : std::string_view::npos;
  return IsOwnAuthority(rest.substr(0, end), port);
}

}  // namespace

milliseconds BodyDeadline(const ServerConfig& config, size_t length) {
  size_t rate = std::max<size_t>(config.body_bytes_per_second, 1);
  auto allowance =
      milliseconds(static_cast<long long>(length / rate * 1000 + length % rate * 1000 / rate));
  return ScaledTimeout(config.body_timeout + allowance);
}

ReadOutcome ReadWholeRequest(SocketHandle& connection, const ServerConfig& config,
                             const std::atomic<bool>& running, HttpRequest& request,
                             std::string& body) {
  ReadOutcome outcome;
  std::string received;
  Clock::time_point deadline = Clock::now() + ScaledTimeout(config.head_timeout);
  size_t head_end;
  while ((head_end = FindHeadEnd(received)) == std::string::npos) {
    if (received.size() > kHeadBytesLimit) {
      outcome.kind = ReadOutcome::kRefused;
      outcome.reason = "the request head is longer than " + std::to_string(kHeadBytesLimit) +
                       " bytes or does not end with an empty line";
      return outcome;
    }
    IoResult got = ReceiveUntil(connection, received, kReceivePiece, deadline, running);
    if (got == IoResult::kOk) continue;
    // A peer that asked nothing, or a stopping server, gets no answer; a head that was begun
    // and not finished is told so.
    if (received.empty() || !running.load() || got == IoResult::kFailed) return outcome;
    outcome.kind = ReadOutcome::kRefused;
    outcome.reason = got == IoResult::kClosed ? "the request head ended without its empty line"
                                              : "the request head did not come whole in time";
    return outcome;
  }
  if (head_end > kHeadBytesLimit) {
    outcome.kind = ReadOutcome::kRefused;
    outcome.reason =
        "the request head is longer than " + std::to_string(kHeadBytesLimit) + " bytes";
    return outcome;
  }
  HeadVerdict verdict = ParseRequestHead(std::string_view(received).substr(0, head_end), request);
  if (!verdict.ok) {
    outcome.kind = ReadOutcome::kRefused;
    outcome.reason = verdict.reason;
    return outcome;
  }
  body.clear();
  if (request.content_length) {
    size_t length = *request.content_length;
    if (length > config.body_limit) {
      outcome.kind = ReadOutcome::kRefused;
      outcome.reason = "the body of " + std::to_string(length) + " bytes is longer than " +
                       std::to_string(config.body_limit);
      return outcome;
    }
    body.reserve(length + 1);  // the terminator the decoder relies on
    body.append(received, head_end + 4, std::string::npos);
    if (body.size() > length) body.resize(length);
    milliseconds pause = ScaledTimeout(config.body_timeout);
    Clock::time_point whole = Clock::now() + BodyDeadline(config, length);
    while (body.size() < length) {
      Clock::time_point until = std::min(Clock::now() + pause, whole);
      IoResult got = ReceiveUntil(connection, body, length - body.size(), until, running);
      if (got != IoResult::kOk) {
        if (!running.load()) return outcome;
        outcome.kind = ReadOutcome::kRefused;
        bool late = got == IoResult::kTimedOut && Clock::now() >= whole;
        outcome.reason =
            "the body " +
            std::string(late ? "did not come whole in time: it had sent " : "stopped after ") +
            std::to_string(body.size()) + " of " + std::to_string(length) +
            " bytes; nothing was changed";
        return outcome;
      }
    }
  }
  outcome.kind = ReadOutcome::kComplete;
  return outcome;
}

bool IsFormSubmission(const HttpRequest& request) {
  return request.content_length.has_value() && request.content_type == kFormContentType;
}

int CheckCaller(const HttpRequest& request, int port, bool submits, std::string& reason) {
  if (!request.host || !IsOwnAuthority(*request.host, port)) {
    reason = "this server answers only requests for 127.0.0.1:" + std::to_string(port) +
             " or localhost:" + std::to_string(port) +
             " (Host: " + (request.host ? request.host->substr(0, 80) : std::string("none")) + ")";
    return 403;
  }
  // A browser names the page behind a request; any page but one of ours is refused, so that
  // another site can neither read the settings through a script tag nor submit a form. A request
  // that names nothing (a client of its own, not a page) is answered.
  std::string what = submits ? "forms are taken" : "pages and scripts are served";
  if (request.fetch_site && *request.fetch_site != "same-origin" && *request.fetch_site != "none") {
    reason = what + " only for pages of this server (Sec-Fetch-Site: " +
             request.fetch_site->substr(0, 80) + ")";
    return 403;
  }
  if (request.origin && !IsOwnUrl(*request.origin, port, false)) {
    reason =
        what + " only for pages of this server (Origin: " + request.origin->substr(0, 80) + ")";
    return 403;
  }
  if (request.referer && !IsOwnUrl(*request.referer, port, true)) {
    reason =
        what + " only for pages of this server (Referer: " + request.referer->substr(0, 80) + ")";
    return 403;
  }
  return 0;
}

Answer RefusalAnswer(int status, std::string_view reason) {
  Answer answer;
  answer.status = status;
  answer.kind = ContentKind::kText;
  answer.content = std::string(ResponseStatusText(status)) + ": " + std::string(reason) + "\r\n";
  return answer;
}

bool SendAnswer(SocketHandle& connection, const Answer& answer, std::string_view server_name,
                const Pacing& pacing, bool submitted) {
  connection.set_cipher_mode(CipherMode::kNone);
  // The bytes between two pauses go out in one send: the browser sees the same stream, in the
  // pieces the pauses make, without a system call for every 1,024 bytes.
  std::string pending = FormatResponseHead(answer.status, answer.kind, answer.length(), server_name,
                                           std::time(nullptr));
  auto pause = [&](milliseconds length) {
    if (!pacing.waits() || length.count() <= 0) return true;
    bool sent = pending.empty() || connection.SendAllAtOnce(pending);
    pending.clear();
    pacing.Pause(length);
    return sent;
  };
  if (answer.status != 200 && answer.length() == 0) return connection.SendAllAtOnce(pending);
  if (submitted && !pause(kSubmissionPause)) return false;
  pending += answer.prefix;
  std::string_view content = answer.content;
  int chunks = 0;
  for (size_t at = 0; at < content.size(); at += kChunkBytes) {
    pending += content.substr(at, kChunkBytes);
    if (++chunks % kChunksPerPause == 0 && !pause(kChunkPause)) return false;
  }
  if (submitted && !pause(kSubmissionPause)) return false;
  pending += answer.suffix;
  if (!pending.empty() && !connection.SendAllAtOnce(pending)) return false;
  if (submitted) pacing.Pause(kAfterReloadPause);
  return true;
}

}  // namespace z7
