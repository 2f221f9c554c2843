#include "webserver/http_server.h"

#include <cstdio>
#include <system_error>

#include "platform/timeouts.h"
#include "texts.h"
#include "webserver/editor_routes.h"
#include "webserver/routing.h"
#include "webserver/submission.h"
#include "webserver/worker.h"

namespace z7 {
namespace {

constexpr char kLoopback[] = "127.0.0.1";
// How long the gatekeeper waits for a connection at a time while every worker is busy, before it
// looks again whether one has become idle (the wake signal ends it at once at a stop).
constexpr std::chrono::milliseconds kAcceptSlice{100};
// While refused connections are drained, the gatekeeper looks at them this often.
constexpr std::chrono::milliseconds kDrainSlice{20};
// An idle worker looks up this often even without a wake-up, so that a wake-up the system did not
// deliver could only delay a connection, never leave it waiting.
constexpr std::chrono::milliseconds kIdleSlice{1000};
// After a failed accept (no descriptor left) a thread waits this long before trying again, rather
// than spin on a listener that stays readable.
constexpr std::chrono::milliseconds kAcceptRetry{10};
// How long a refused connection is given to read its answer and close, how many are kept at once
// (the oldest is closed beyond that) and how much of what one sends is dropped per look.
constexpr std::chrono::milliseconds kClosingTime{2000};
constexpr size_t kMostClosing = 64;
constexpr size_t kDrainBytesPerLook = 256 * 1024;
constexpr char kBusyReason[] =
    "the editor is busy with other connections; try again in a moment (reload the page)";

std::string FormatCode(std::string_view format, int code) {
  std::string out(format);
  size_t at = out.find("%d");
  if (at != std::string::npos) out.replace(at, 2, std::to_string(code));
  return out;
}

}  // namespace

HttpServer::HttpServer(EditingContext& state, Ui* ui, ServerConfig config)
    : state_(state), ui_(ui), config_(std::move(config)) {}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::ShowError(std::string_view text) {
  if (ui_ != nullptr) ui_->ShowMessage(text, texts::kErrorCaption, MessageIcon::kWarning);
}

bool HttpServer::Start(int port) {
  if (running_.load() || gatekeeper_.joinable()) return false;
  std::vector<int> firsts;
  int tries = kPortsTried;
  if (port == kAnyFreePort) {
    firsts.push_back(0);
    tries = 1;
  } else if (port > 0) {
    firsts.push_back(port);
  } else {
    firsts.assign(std::begin(kFirstPorts), std::end(kFirstPorts));
  }
  bool bound = false;
  std::string_view failure;  // the message of the last failed try
  int last_error = 0;
  for (int first : firsts) {
    for (int candidate = first; candidate < first + tries && !bound; ++candidate) {
      if (candidate > 65535) break;
      std::string error;
      bound = listener_.Listen(kLoopback, candidate, config_.backlog, error);
      if (!bound) {
        last_error = listener_.error_code();
        // Listen names the step that failed at the start of its error.
        failure = error.rfind("listen", 0) == 0      ? texts::kServerListenFailed
                  : error.rfind("no socket", 0) == 0 ? texts::kServerSocketFailed
                                                     : texts::kServerBindFailed;
      }
    }
    if (bound) break;
  }
  if (!bound) {
    ShowError(failure == texts::kServerBindFailed ? FormatCode(failure, last_error)
                                                  : std::string(failure));
    ShowError(texts::kServerStartFailed);
    return false;
  }
  port_ = listener_.LocalPort();
  // Resolved once: the page folder does not move while the editor runs.
  std::error_code unresolved;
  canonical_root_ = std::filesystem::canonical(config_.document_root, unresolved);
  if (unresolved) canonical_root_.clear();
  {
    std::lock_guard<std::mutex> lock(state_.app_lock());
    SnapshotPhoneBook(state_.data(), 0);
    phone_book_mark_ = false;
    if (config_.take_snapshot) snapshot_ = config_.take_snapshot(state_);
  }
  running_.store(true);
  bool started = listener_.SetNonBlocking() && wake_.Open();
  if (started) {
    try {
      gatekeeper_ = std::thread(&HttpServer::GatekeeperLoop, this);
    } catch (const std::system_error&) {
      started = false;
    }
  }
  if (started && config_.worker_limit > 0) {
    std::lock_guard<std::mutex> lock(pool_lock_);
    StartWorker();
    started = !workers_.empty();
  }
  if (!started) {
    StopThreads();
    ShowError(texts::kServerThreadFailed);
    ShowError(texts::kServerStartFailed);
    return false;
  }
  return true;
}

void HttpServer::Stop() {
  if (!gatekeeper_.joinable()) return;
  StopThreads();
  std::lock_guard<std::mutex> lock(state_.app_lock());
  if (state_.bridge().duplicate_check_enabled) CommitPhoneBookEdits(state_);
  phone_book_mark_ = false;
}

void HttpServer::StopThreads() {
  running_.store(false);
  wake_.Raise();
  {
    std::lock_guard<std::mutex> lock(pool_lock_);
    workers_end_ = true;
  }
  all_busy_.notify_all();
  if (gatekeeper_.joinable()) gatekeeper_.join();
  // No worker is started any more: the list stays as it is.
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  idle_workers_ = 0;
  workers_end_ = false;
  closing_.clear();
  listener_.Close();
  wake_.Close();
}

void HttpServer::StartWorker() {
  if (workers_end_ || workers_.size() >= static_cast<size_t>(config_.worker_limit)) return;
  try {
    workers_.emplace_back(&HttpServer::WorkerLoop, this);
    ++idle_workers_;
  } catch (const std::system_error&) {
    // No thread: the workers there are go on, and the gatekeeper answers what they cannot take.
  }
}

void HttpServer::WorkerLoop() {
  ListenerWait wait(listener_, wake_, ListenerWait::Kind::kTaking);
  while (running_.load()) {
    SocketHandle connection;
    IoResult taken = listener_.TryAccept(connection);
    if (taken == IoResult::kTimedOut) {
      if (wait.Wait(kIdleSlice) == IoResult::kFailed) std::this_thread::sleep_for(kAcceptRetry);
      continue;
    }
    if (taken != IoResult::kOk) {
      std::this_thread::sleep_for(kAcceptRetry);
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(pool_lock_);
      // The last idle worker starts the next one, so that a connection arriving meanwhile finds
      // a worker waiting; at the cap, the gatekeeper takes over until one is idle again.
      if (--idle_workers_ == 0) {
        StartWorker();
        if (idle_workers_ == 0) all_busy_.notify_one();
      }
    }
    Serve(connection);
    {
      std::lock_guard<std::mutex> lock(pool_lock_);
      ++idle_workers_;
    }
    // Idle before the client sees the close: its next connection is never refused as over the
    // cap on account of the one just answered.
    connection.Close();
  }
}

void HttpServer::Refuse(SocketHandle connection) {
  // A short answer: it fits the new socket's send buffer, so sending it never waits.
  SendAnswer(connection, RefusalAnswer(503, kBusyReason), config_.server_name, Pacing::NoWait(),
             false);
  connection.ShutdownSend();
  if (closing_.size() >= kMostClosing) closing_.pop_front();
  closing_.push_back({std::move(connection), std::chrono::steady_clock::now() + kClosingTime});
}

void HttpServer::DrainClosing() {
  auto now = std::chrono::steady_clock::now();
  for (auto it = closing_.begin(); it != closing_.end();) {
    std::string dropped;
    IoResult got = IoResult::kOk;
    while (got == IoResult::kOk && dropped.size() < kDrainBytesPerLook) {
      got = it->socket.ReceiveSome(dropped, kDrainBytesPerLook, std::chrono::milliseconds(0));
    }
    bool over = got == IoResult::kClosed || got == IoResult::kFailed || now >= it->until;
    it = over ? closing_.erase(it) : std::next(it);
  }
}

void HttpServer::GatekeeperLoop() {
  // Woken for every connection while it watches, beside the one worker the system may wake.
  ListenerWait watch(listener_, wake_, ListenerWait::Kind::kWatching);
  while (running_.load()) {
    bool all_busy;
    {
      std::unique_lock<std::mutex> lock(pool_lock_);
      auto busy = [this] { return idle_workers_ == 0 || workers_end_; };
      if (closing_.empty()) {
        all_busy_.wait(lock, busy);
      } else {
        all_busy_.wait_for(lock, kDrainSlice, busy);
      }
      all_busy = idle_workers_ == 0 && !workers_end_;
    }
    DrainClosing();
    if (!all_busy) continue;
    IoResult ready = watch.Wait(closing_.empty() ? kAcceptSlice : kDrainSlice);
    if (ready == IoResult::kFailed) std::this_thread::sleep_for(kAcceptRetry);
    if (ready != IoResult::kOk) continue;
    SocketHandle connection;
    IoResult taken;
    {
      // Under the lock no worker becomes idle meanwhile: what is accepted here came while every
      // worker was busy. A worker idle by now takes the connection itself.
      std::lock_guard<std::mutex> lock(pool_lock_);
      if (idle_workers_ > 0) continue;
      taken = listener_.TryAccept(connection);
    }
    if (taken == IoResult::kOk) {
      Refuse(std::move(connection));
    } else if (taken == IoResult::kFailed) {
      std::this_thread::sleep_for(kAcceptRetry);
    }
  }
}

void HttpServer::Serve(SocketHandle& connection) {
  connection.SetSendTimeout(ScaledTimeout(config_.body_timeout));
  connection.SetNoDelay();  // what follows a pause leaves at once, not after an acknowledgement
  HttpRequest request;
  std::string body;
  ReadOutcome read = ReadWholeRequest(connection, config_, running_, request, body);
  if (read.kind == ReadOutcome::kGone) return;
  const Pacing quick = Pacing::NoWait();
  if (read.kind == ReadOutcome::kRefused) {
    SendAnswer(connection, RefusalAnswer(read.status, read.reason), config_.server_name, quick,
               false);
    return;
  }
  if (request.method == HttpMethod::kUnknown) {
    SendAnswer(connection, RefusalAnswer(501, "only GET, POST and HEAD are answered"),
               config_.server_name, quick, false);
    return;
  }
  bool submits = IsFormSubmission(request);
  std::string reason;
  int refused = CheckCaller(request, port_, submits || request.method == HttpMethod::kPost, reason);
  if (refused != 0) {
    SendAnswer(connection, RefusalAnswer(refused, reason), config_.server_name, quick, false);
    return;
  }

  std::unique_lock<std::mutex> lock(state_.app_lock(), std::defer_lock);
  for (int tries = 0; tries < config_.lock_tries && !lock.try_lock(); ++tries) {
    if (!running_.load()) return;
    std::this_thread::sleep_for(config_.lock_retry);
  }
  if (!lock.owns_lock()) {
    SendAnswer(connection, RefusalAnswer(503, "the tool is busy with another request"),
               config_.server_name, quick, false);
    return;
  }
  if (!running_.load()) return;

  RouteContext context{state_, config_.document_root, canonical_root_, port_, phone_book_mark_};
  Answer answer;
  if (submits) {
    std::string message = HandleSubmission(state_, request.path, body, phone_book_mark_);
    if (!message.empty() && ui_ != nullptr) {
      ui_->Notify(message, texts::kErrorCaption, MessageIcon::kWarning);
    }
    answer = Respond(context, request, true, message);
  } else if (std::optional<Answer> own =
                 RespondEditorPart(context, snapshot_, config_.more_differences, request)) {
    answer = std::move(*own);
  } else {
    answer = Respond(context, request);
  }
  SendAnswer(connection, answer, config_.server_name, state_.pacing(), submits);
}

}  // namespace z7
