// One connection of the local web server, from its first byte to its close: reading the whole
// request under a deadline and caps, the checks that keep every other site away (Host, Origin),
// and sending an answer in 1,024-byte chunks with the pauses of Pacing. The server's threads call
// these; only sending touches state (the Pacing), and that one is read-only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "platform/pacing.h"
#include "platform/socket.h"
#include "webserver/http_request.h"
#include "webserver/routing.h"

namespace z7 {

struct ServerConfig;

struct ReadOutcome {
  enum Kind {
    kComplete,  // request and body are whole
    kRefused,   // answer `status` with `reason` and close
    kGone,      // the peer went, timed out or the server stops: close without an answer
  } kind = kGone;
  int status = 400;
  std::string reason;
};

// How long a body of `length` bytes may take as a whole (scaled): the config's body time-out
// plus its allowance per byte.
std::chrono::milliseconds BodyDeadline(const ServerConfig& config, size_t length);

// Reads the head (until its empty line) and then exactly Content-Length bytes of body. A head
// over its caps or begun and not finished before the head time-out, a body over the config's
// limit, one that stops short or one not whole by its BodyDeadline is refused (400); a connection
// that sends nothing is kGone.
// `running` is looked at while waiting, so a stopping server does not wait for a silent client.
ReadOutcome ReadWholeRequest(SocketHandle& connection, const ServerConfig& config,
                             const std::atomic<bool>& running, HttpRequest& request,
                             std::string& body);

// 0 when the request may be answered; else 403 with the reason: a Host other than
// 127.0.0.1:PORT or localhost:PORT (or none); a Sec-Fetch-Site other than "same-origin" or
// "none" (another port of 127.0.0.1 is "same-site" yet another origin); an Origin other than
// http://127.0.0.1:PORT or http://localhost:PORT, or a Referer on neither. `submits` words the
// reason for a form.
int CheckCaller(const HttpRequest& request, int port, bool submits, std::string& reason);

// A request that submits a form: a body with exactly this Content-Type.
bool IsFormSubmission(const HttpRequest& request);
inline constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

// A refusal as an answer: `status` with the reason as plain text.
Answer RefusalAnswer(int status, std::string_view reason);

// Sends head and answer. After a submission (`submitted`) the pauses of the described flow are
// made: before the content, and after it.
bool SendAnswer(SocketHandle& connection, const Answer& answer, std::string_view server_name,
                const Pacing& pacing, bool submitted);

}  // namespace z7
