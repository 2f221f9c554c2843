#include "cli/link_options.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/progress_window.h"
#include "app/unit_workflows.h"
#include "cli/command_line.h"
#include "platform/text.h"
#include "texts.h"

namespace z7::cli {

namespace {

constexpr int kBarWidth = 30;

// The transfer's progress window as a bar on the terminal (stderr, when it is one): the position
// follows the progress messages by the progress window's own rules.
class TerminalProgress : public ProgressSink {
 public:
  TerminalProgress(std::string_view status, bool shown) : status_(OneLine(status)), shown_(shown) {}
  ~TerminalProgress() override {
    if (shown_ && drawn_ >= 0) std::cerr << "\n";
  }

  void OnProgress(ProgressMessage message, int value) override {
    if (window_.OnProgress(message, value)) Draw(window_.position());
  }

 private:
  void Draw(int position) {
    if (!shown_ || position == drawn_) return;
    drawn_ = position;
    int filled = position * kBarWidth / kProgressFull;
    std::cerr << "\r[" << std::string(static_cast<size_t>(filled), '#')
              << std::string(static_cast<size_t>(kBarWidth - filled), ' ') << "] " << position
              << "% " << status_ << std::flush;
  }

  std::string status_;
  bool shown_;
  int drawn_ = -1;
  ProgressWindowModel window_;
};

// The password: Z7_PASSWORD, or typed on the terminal without echo. Nothing when neither.
std::optional<std::string> Password() {
  if (const char* value = std::getenv("Z7_PASSWORD")) return std::string(value);
  int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0) return std::nullopt;
  termios old{};
  bool terminal = tcgetattr(tty, &old) == 0;
  if (terminal) {
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(tty, TCSAFLUSH, &quiet);
  }
  std::string prompt = "Password: ";
  ssize_t ignored = ::write(tty, prompt.data(), prompt.size());
  std::string password;
  char c;
  while (::read(tty, &c, 1) == 1 && c != '\n') password += c;
  if (terminal) tcsetattr(tty, TCSAFLUSH, &old);
  ignored = ::write(tty, "\n", 1);
  (void)ignored;
  ::close(tty);
  return password;
}

}  // namespace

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

void AddLinkOptions(CLI::App* command, LinkOptions& options) {
  command->add_option("--host", options.host, "the main unit's host name or IPv4 address")
      ->required()
      ->type_name("HOST")
      ->option_text("HOST");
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

int RunTransfer(ToolState& state, const LinkOptions& options, std::string_view name,
                std::string_view status, std::string_view done, const TransferBody& body,
                std::ostream& out, std::ostream& err) {
  // A text that is not CP932 cannot be half-width: it is refused as a double-byte one would be.
  constexpr std::string_view kNotHalfWidth = "\x82\xa0";
  std::optional<std::string> host = Utf8ToCp932(options.host);
  std::string refused = CheckHost(host ? *host : kNotHalfWidth);
  if (!refused.empty()) {
    err << name << ": " << OneLine(refused) << "\n";
    return kExitMalformed;
  }
  std::optional<std::string> password = Password();
  if (!password) {
    err << name << ": no password: set Z7_PASSWORD or run on a terminal\n";
    return kExitMalformed;
  }
  std::optional<std::string> password_cp932 = Utf8ToCp932(*password);
  refused = CheckPassword(password_cp932 ? *password_cp932 : kNotHalfWidth);
  if (!refused.empty()) {
    err << name << ": " << OneLine(refused) << "\n";
    return kExitMalformed;
  }
  std::string folder = options.work_folder;
  bool temporary = folder.empty();
  if (temporary) {
    folder = (std::filesystem::temp_directory_path() / "z7-link-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
      err << name << ": no temporary folder for the transfer's files\n";
      return kExitNoResult;
    }
  } else {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      err << name << ": cannot make the folder " << folder << ": " << error.message() << "\n";
      return kExitNoResult;
    }
  }
  TerminalProgress progress(status, isatty(STDERR_FILENO) == 1);
  state.progress().Register(texts::kLinkProgressTitle, &progress);
  CTCPFileTransfer transfer(state);
  transfer.SetUnit(*host, options.port);
  transfer.set_listen_port(options.listen_port);
  transfer.set_password(*password_cp932);
  transfer.set_report([&](std::string_view message) {
    err << (isatty(STDERR_FILENO) == 1 ? "\n" : "") << name << ": " << OneLine(message) << "\n";
  });
  int result = body(state, transfer, folder);
  state.progress().Unregister(texts::kLinkProgressTitle, &progress);
  if (temporary) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  if (result != 0) {
    err << name << ": " << OneLine(texts::kCommunicationError) << "\n";
    return kExitNoResult;
  }
  if (!done.empty()) out << OneLine(done) << "\n";
  return kExitSuccess;
}

}  // namespace z7::cli
