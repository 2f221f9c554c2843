/*
 * The command-line side of a transfer with the main unit. It provides the shared link options, a
 * password read from the environment or the terminal, a progress bar on stderr, and a watch for
 * stop signals. RunTransfer checks the host and password, makes the work folder, sends the
 * transfer's reports and file events to err under one mutex, runs the body, then removes a
 * temporary folder. OneLine and Because flatten CP932 messages into one UTF-8 line.
 */
#include "cli/link_options.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "app/progress_window.h"
#include "app/unit_workflows.h"
#include "cli/command_line.h"
#include "platform/text.h"
#include "texts.h"

namespace z7::cli {

namespace {

// The number of cells in the bar between the brackets.
constexpr int kBarWidth = 30;

// The transfer's progress window as a bar on the terminal (stderr, when it is one): the position
// follows the progress messages by the progress window's own rules.
class TerminalProgress : public ProgressSink {
 public:
  TerminalProgress(std::string_view status, bool shown) : status_(OneLine(status)), shown_(shown) {}
  // Ends the bar's line only if something was drawn, so later output starts on a fresh line.
  ~TerminalProgress() override {
    if (shown_ && drawn_ >= 0) std::cerr << "\n";
  }

  // window_ decides whether a message moves the position, and the bar is redrawn only when it
  // does.
  void OnProgress(ProgressMessage message, int value) override {
    if (window_.OnProgress(message, value)) Draw(window_.position());
  }

 private:
  // Skips the redraw when the bar is hidden or the position has not changed, which avoids
  // rewriting the same line.
  void Draw(int position) {
    if (!shown_ || position == drawn_) return;
    drawn_ = position;
    // Scales the position to bar cells. For example, a position at half of kProgressFull fills 15
    // of the 30 cells.
    int filled = position * kBarWidth / kProgressFull;
    // The carriage return redraws over the same terminal line.
    std::cerr << "\r[" << std::string(static_cast<size_t>(filled), '#')
              << std::string(static_cast<size_t>(kBarWidth - filled), ' ') << "] " << position
              << "% " << status_ << std::flush;
  }

  std::string status_;
  bool shown_;
  // -1 means nothing has been drawn yet, so the first Draw always draws.
  int drawn_ = -1;
  ProgressWindowModel window_;
};

// The password: Z7_PASSWORD, or typed on the terminal without echo. Nothing when neither.
std::optional<std::string> Password() {
  // Z7_PASSWORD, when set, is used as it stands and the terminal is not asked.
  if (const char* value = std::getenv("Z7_PASSWORD")) return std::string(value);
  // Opening /dev/tty instead of stdin lets the prompt work when stdin is piped. With no
  // controlling terminal, there is no password.
  int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0) return std::nullopt;
  termios old{};
  // Echo is turned off, and later restored, only when the tty's attributes can be read.
  bool terminal = tcgetattr(tty, &old) == 0;
  if (terminal) {
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH discards any input already pending, so earlier typing is not read as the password.
    tcsetattr(tty, TCSAFLUSH, &quiet);
  }
  std::string prompt = "Password: ";
  ssize_t ignored = ::write(tty, prompt.data(), prompt.size());
  std::string password;
  char c;
  while (::read(tty, &c, 1) == 1 && c != '\n') password += c;
  // Echo is restored before the newline is written. Reading stops at the newline or at end of
  // input.
  if (terminal) tcsetattr(tty, TCSAFLUSH, &old);
  ignored = ::write(tty, "\n", 1);
  (void)ignored;
  ::close(tty);
  return password;
}

}  // namespace

// Converts from CP932, strips leading and trailing newlines, and turns each inner newline into a
// space. For example, "\nA\nB\n" gives "A B", and text made only of newlines gives "".
std::string OneLine(std::string_view cp932) {
  std::string line = Cp932ToUtf8(cp932);
  size_t first = line.find_first_not_of('\n');
  if (first == std::string::npos) return "";
  line = line.substr(first, line.find_last_not_of('\n') - first + 1);
  for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at)) {
    line.replace(at, 1, " ");
  }
  return line;
}

// Gives ": reason" for a failure that carries a message, and "" otherwise, so it can be appended
// to a sentence as it stands.
std::string Because(const Status& ended) {
  return ended.ok() || ended.message().empty() ? "" : ": " + OneLine(ended.message());
}

// host_option is false for commands that take HOST as a positional, as restore does.
void AddLinkOptions(CLI::App* command, LinkOptions& options, bool host_option) {
  if (host_option) {
    command->add_option("--host", options.host, "the main unit's host name or IPv4 address")
        ->required()
        ->type_name("HOST")
        ->option_text("HOST");
  }
  // Both ports are limited to 1-65535 at parse time.
  command->add_option("--port", options.port, "the main unit's port (default 9000)")
      ->transform(DecimalIn(1, 65535, "1-65535"))
      ->type_name("N")
      ->option_text("N");
  command
      ->add_option("--listen-port", options.listen_port,
                   "the port the main unit calls back (default 9000)")
      ->transform(DecimalIn(1, 65535, "1-65535"))
      ->type_name("N")
      ->option_text("N");
  command
      ->add_option("--work-dir", options.work_folder,
                   "keep the files of the transfer in DIR (default: a private temporary folder, "
                   "removed afterwards)")
      ->type_name("DIR")
      ->option_text("DIR");
}

namespace {

// Watches for SIGINT and SIGTERM while a transfer runs (they are blocked in every thread made
// meanwhile and taken here with sigtimedwait): on one, `stopped` runs and the process ends with
// kExitStopped, since the transfer's waits cannot be cut short from another thread.
class StopWatch {
 public:
  explicit StopWatch(std::function<void(int signal_number)> stopped)
      : stopped_(std::move(stopped)) {
    // Blocks SIGINT and SIGTERM in the calling thread. Threads made afterwards inherit the mask,
    // so only sigtimedwait in the watcher receives these signals.
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals_, &before_);
    // Waits in 100 ms slices, so that the destructor's done_ is noticed within one slice.
    watcher_ = std::thread([this] {
      while (!done_.load()) {
        timespec pause{0, 100'000'000};
        int signal_number = sigtimedwait(&signals_, nullptr, &pause);
        if (signal_number > 0) {
          // stopped_ runs on the watcher thread. _exit then skips destructors and atexit handlers,
          // so any cleanup has to happen inside stopped_.
          stopped_(signal_number);
          _exit(kExitStopped);
        }
      }
    });
  }
  // Stops and joins the watcher before restoring the earlier mask.
  ~StopWatch() {
    done_.store(true);
    watcher_.join();
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  StopWatch(const StopWatch&) = delete;
  StopWatch& operator=(const StopWatch&) = delete;

 private:
  std::function<void(int)> stopped_;
  sigset_t signals_;
  sigset_t before_;
  std::atomic<bool> done_{false};
  std::thread watcher_;
};

}  // namespace

// Checks the host and password, prepares the work folder, runs body under the stop watch and
// progress bar, then reports the outcome. The exit status is kExitMalformed for a refused input,
// kExitNoResult for a folder or transfer failure, and kExitSuccess otherwise.
int RunTransfer(ToolState& state, const LinkOptions& options, std::string_view name,
                std::string_view status, std::string_view done, const TransferBody& body,
                std::ostream& out, std::ostream& err, std::string_view stop_advice, Status* ended) {
  // Every way out before the run names what stopped it (CP932) on err and in `ended`.
  auto stop = [&](int exit_status, const std::string& why) {
    err << name << ": " << OneLine(why) << "\n";
    if (ended != nullptr) *ended = Status::Failure(why);
    return exit_status;
  };
  // A text that is not CP932 cannot be half-width: it is refused as a double-byte one would be.
  constexpr std::string_view kNotHalfWidth = "\x82\xa0";
  std::optional<std::string> host = Utf8ToCp932(options.host);
  std::string refused = CheckHost(host ? *host : kNotHalfWidth);
  if (!refused.empty()) return stop(kExitMalformed, refused);
  // The password is read after the host check and before any folder exists, so a refusal leaves
  // nothing behind.
  std::optional<std::string> password = Password();
  if (!password) return stop(kExitMalformed, "no password: set Z7_PASSWORD or run on a terminal");
  std::optional<std::string> password_cp932 = Utf8ToCp932(*password);
  refused = CheckPassword(password_cp932 ? *password_cp932 : kNotHalfWidth);
  if (!refused.empty()) return stop(kExitMalformed, refused);
  // Decides between the progress bar and plain per-file lines on err.
  const bool terminal = isatty(STDERR_FILENO) == 1;
  std::mutex err_mutex;  // the transfer's thread and the stop watch both write to err
  // The file_done callback fills these lists, and the stop callback reads them, both under
  // err_mutex.
  std::vector<std::string> sent;
  std::vector<std::string> received;
  std::string folder = options.work_folder;
  // Only a folder made here is temporary and removed; a folder given with --work-dir is kept.
  const bool temporary = folder.empty();
  // Atomic because the watcher thread reads it in remove_folder.
  std::atomic<bool> folder_made{false};  // the private folder exists and is to be removed
  auto remove_folder = [&] {
    if (!temporary || !folder_made.load()) return;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  };
  Status result;
  {
    // From here on a stop signal is taken by the watch, so no work folder outlives it.
    StopWatch stop_watch([&](int signal_number) {
      std::lock_guard<std::mutex> lock(err_mutex);
      auto list = [](const std::vector<std::string>& files) {
        std::string text;
        for (const std::string& file : files) text += (text.empty() ? "" : ", ") + file;
        return text.empty() ? std::string("none") : text;
      };
      // On a terminal, the leading newline ends the bar's line first.
      err << (terminal ? "\n" : "") << name << ": stopped by "
          << (signal_number == SIGINT ? "SIGINT (Ctrl-C)" : "SIGTERM") << " before the end\n";
      if (!sent.empty()) err << name << ": sent to the main unit: " << list(sent) << "\n";
      if (!received.empty()) err << name << ": received: " << list(received) << "\n";
      if (!stop_advice.empty()) err << name << ": " << stop_advice << "\n";
      err << std::flush;
      // The folder is removed here because _exit follows and the code after the block never runs.
      remove_folder();
    });
    if (temporary) {
      // mkdtemp replaces the XXXXXX in place in the string's buffer.
      folder = (std::filesystem::temp_directory_path() / "z7-link-XXXXXX").string();
      if (mkdtemp(folder.data()) == nullptr) {
        // Leaving the block runs StopWatch's destructor; no folder exists yet.
        return stop(kExitNoResult, "no temporary folder for the transfer's files");
      }
      folder_made.store(true);
    } else {
      std::error_code error;
      std::filesystem::create_directories(folder, error);
      if (error) {
        // The folder name is converted to CP932, because stop passes it through OneLine, which
        // reads CP932. The raw name is used when it cannot be converted.
        return stop(kExitNoResult, "cannot make the folder " +
                                       Utf8ToCp932(folder).value_or(folder) + ": " +
                                       error.message());
      }
    }
    // The bar is registered under kLinkProgressTitle for the body's run and unregistered before it
    // goes out of scope.
    TerminalProgress progress(status, terminal);
    state.progress().Register(texts::kLinkProgressTitle, &progress);
    CTCPFileTransfer transfer(state.pacing(), state.progress());
    transfer.SetUnit(*host, options.port);
    transfer.set_listen_port(options.listen_port);
    transfer.set_password(*password_cp932);
    // On a terminal, a report starts on a new line so it does not join the bar.
    transfer.set_report([&](std::string_view message) {
      std::lock_guard<std::mutex> lock(err_mutex);
      err << (terminal ? "\n" : "") << name << ": " << OneLine(message) << "\n";
    });
    transfer.set_file_done([&](const std::string& file, bool was_sent, size_t bytes) {
      std::lock_guard<std::mutex> lock(err_mutex);
      (was_sent ? sent : received).push_back(file);
      // Per-file lines appear only when the bar is hidden.
      if (!terminal) {
        err << name << ": " << (was_sent ? "sent " : "received ") << file << " (" << bytes
            << " bytes)" << std::endl;
      }
    });
    result = body(state, transfer, folder);
    state.progress().Unregister(texts::kLinkProgressTitle, &progress);
  }
  // The folder is removed after the watcher has been joined, so the two cannot race to remove it.
  remove_folder();
  if (ended != nullptr) *ended = result;
  if (!result.ok()) {
    // A failure prints the body's own message, if any, and then the general communication error.
    if (!result.message().empty()) err << name << ": " << OneLine(result.message()) << "\n";
    err << name << ": " << OneLine(texts::kCommunicationError) << "\n";
    return kExitNoResult;
  }
  // The done text goes to stdout, and only after a successful transfer.
  if (!done.empty()) out << OneLine(done) << "\n";
  return kExitSuccess;
}

}  // namespace z7::cli
