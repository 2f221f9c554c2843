// What the four subcommands of the main-unit link share: --host, --port, --listen-port and
// --work-dir; the password from Z7_PASSWORD or a prompt on the terminal (never an argument); the
// address checks before any connection; a progress bar on the terminal; the link's messages on
// stderr; and the run of one transfer with the menu's framing (its finish message on stdout; what
// failed and the communication error on stderr). Exit status 0 done, 1 the transfer failed, 2 a
// host, password or argument refused before any connection.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/tool_state.h"
#include "link/tcp_file_transfer.h"
#include "platform/status.h"

namespace z7::cli {

struct LinkOptions {
  std::string host;
  int port = kUnitPort;
  int listen_port = kListenPort;
  std::string work_folder;  // empty: a private temporary folder, removed afterwards
};

// Without host_option the host comes from elsewhere (an argument of the subcommand).
void AddLinkOptions(CLI::App* command, LinkOptions& options, bool host_option = true);

// A transfer body: runs a workflow on the transfer with the work folder.
using TransferBody =
    std::function<Status(ToolState& state, CTCPFileTransfer& transfer, const std::string& folder)>;

// Checks the host and the password, opens the progress bar with `status` (CP932), runs `body`
// and reports: `done` (CP932) on out after success; what failed and then the communication
// error on err after a failure, with what failed also in `ended` when given. `name` prefixes
// messages ("z7 read-unit"). Off a terminal each file sent or received is a line on err, so a log
// shows where a run stopped. SIGINT or SIGTERM during the run ends the process with kExitStopped
// after naming the files that had gone and `stop_advice` (what the stop left behind and how to
// recover); the private work folder is removed.
inline constexpr int kExitStopped = 130;
int RunTransfer(ToolState& state, const LinkOptions& options, std::string_view name,
                std::string_view status, std::string_view done, const TransferBody& body,
                std::ostream& out, std::ostream& err, std::string_view stop_advice = {},
                Status* ended = nullptr);

// A CP932 message (possibly with line breaks) as one UTF-8 line.
std::string OneLine(std::string_view cp932);

// What a failed transfer said, to end a line: ": " and the message as OneLine gives it; empty
// when it is ok or says nothing.
std::string Because(const Status& ended);

}  // namespace z7::cli
