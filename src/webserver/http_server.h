// HttpServer: the local web server of the browser editor. It listens on 127.0.0.1 only. Each
// idle worker thread (kept for the next connection) waits on the listening socket and accepts the
// next connection itself; it reads the whole request (with a deadline and size caps) before it
// takes AppLock, so a slow or idle client never holds up another, then answers one request and
// closes the connection (HTTP/1.0, no keep-alive). With every worker busy, a gatekeeping thread
// accepts what comes and answers it 503.
//
// Callers (the command line's `z7 edit`, the desktop application's data-setting menu) use only
// Start, Stop, IsRunning and Port, from one thread. Start refreshes the phone-book page copies;
// Stop wakes and waits for every thread, closes the listener and commits the phone-book edit copy
// under AppLock. Start-up failures are shown through the Ui (ShowMessage); the messages of
// submissions through Ui::Notify, which never waits. The Ui may be null (nothing is shown). Start
// also keeps the state as it is then (EditorSnapshot), which the pages mark their changes against.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/listener_wait.h"
#include "platform/socket.h"
#include "platform/ui.h"
#include "webserver/editing_context.h"
#include "webserver/editor_snapshot.h"

namespace z7 {

struct ServerConfig {
  std::filesystem::path document_root;  // the page folder
  int backlog = 2;
  size_t body_limit = 2024000;  // a larger Content-Length is refused unread
  std::string server_name = "EasyHttpServer/1.0";
  int worker_limit = 32;  // connections answered at once; more are told 503 and closed
  // Nominal time-outs (shortened by Z7_TIMEOUT_SCALE). The head must be whole within
  // head_timeout of the accept, however it is cut into pieces. A body may pause for body_timeout
  // at most, and must be whole within body_timeout plus one second for every body_bytes_per_second
  // of its Content-Length, counted from the end of its head: so a client that sends a byte now and
  // then holds a worker for a bounded time only. A browser on this computer sends even the largest
  // body (2,024,000 bytes) in milliseconds; at 64 KiB/s, far below any loopback or LAN rate, that
  // body still has 10 + 31 s, and a typical form of a few kilobytes about 10 s.
  std::chrono::milliseconds head_timeout{10000};
  std::chrono::milliseconds body_timeout{10000};
  size_t body_bytes_per_second = 64 * 1024;
  // AppLock is tried this often, this far apart, before a request is answered 503.
  int lock_tries = 701;
  std::chrono::milliseconds lock_retry{10};
  // The editor's start and factory states, which its marks and changes scripts compare with
  // (none: those scripts are answered 404), and the phone-book and button differences the
  // changes page lists beside the data settings.
  SnapshotMaker take_snapshot;
  MoreDifferences more_differences;
};

// The ports tried when Start is given none: these, then the second range (ports below 1024 are
// refused to an ordinary user).
inline constexpr int kFirstPorts[] = {80, 8080};
inline constexpr int kPortsTried = 5;  // the given port and the four after it
// Start(kAnyFreePort) binds a port the system chooses, read back with Port(): for tests, which
// run side by side, and for callers that show the address they got.
inline constexpr int kAnyFreePort = -1;

class HttpServer {
 public:
  HttpServer(EditingContext& state, Ui* ui, ServerConfig config);
  ~HttpServer();  // stops the server when running
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds 127.0.0.1 at `port` or one of the four after it (port 0: 80-84, then 8080-8084),
  // (kAnyFreePort: one the system chooses), starts the gatekeeper and the first worker and
  // refreshes the phone-book page copies. False, with the message shown, when already running or
  // nothing could be bound.
  bool Start(int port = 0);
  // Stops accepting, lets the workers finish (requests not yet answered are closed), then takes
  // AppLock and commits the phone-book edit copy. Nothing when not running.
  void Stop();
  bool IsRunning() const { return running_.load(); }
  // The bound port (0 before a successful Start).
  int Port() const { return port_; }

 private:
  // A connection refused over the worker cap: its answer is out and its sending side closed; what
  // the client still sends is read and dropped until it closes or `until`, so that closing never
  // resets the connection before the client has read the answer.
  struct Closing {
    SocketHandle socket;
    std::chrono::steady_clock::time_point until;
  };
  // The gatekeeper: sleeps while a worker is idle; with every worker busy it accepts what comes,
  // refuses it (Refuse) and drains the refused connections.
  void GatekeeperLoop();
  void Refuse(SocketHandle connection);
  void DrainClosing();
  void Serve(SocketHandle& connection);  // answers one request; the caller closes
  // A worker thread: accepts a connection, answers it, and waits for the next until the server
  // stops (so a request pays neither for starting a thread nor for a hand-over between threads).
  void WorkerLoop();
  // Under pool_lock_: one more idle worker, unless the cap is reached or the server stops.
  void StartWorker();
  void StopThreads();
  void ShowError(std::string_view text);

  EditingContext& state_;
  Ui* ui_;
  ServerConfig config_;
  std::filesystem::path canonical_root_;  // the page folder resolved by Start (empty: unknown)
  SocketHandle listener_;                 // does not block: the workers wait through ListenerWait
  WakeSignal wake_;                       // raised by Stop: ends the waits of every thread
  int port_ = 0;
  std::atomic<bool> running_{false};
  std::thread gatekeeper_;
  // The workers, how many of them answer no connection now (one that has just accepted counts
  // until it says so), and whether Stop has begun (no worker starts after it): under pool_lock_.
  // all_busy_ tells the gatekeeper that idle_workers_ became 0, or that the server stops.
  std::mutex pool_lock_;
  std::condition_variable all_busy_;
  std::vector<std::thread> workers_;
  int idle_workers_ = 0;
  bool workers_end_ = false;
  std::list<Closing> closing_;    // the gatekeeper's
  bool phone_book_mark_ = false;  // under AppLock
  EditorSnapshot snapshot_;       // taken by Start, under AppLock
};

}  // namespace z7
