// z7 edit: the browser editor. Starts the local web server on the loaded state, prints its
// address, opens the browser (xdg-open) unless told not to, and runs until Ctrl-C or SIGTERM;
// then stops the server under AppLock, which commits the phone-book edits, and returns, so the
// shared --save options write what the pages changed.
#include <signal.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/browser_editing.h"
#include "app/server_browser_editing.h"
#include "cli/subcommands.h"
#include "cli/terminal_ui.h"
#include "platform/program_folder.h"
#include "webserver/http_server.h"

namespace z7::cli {
namespace {

constexpr char kStartPage[] = "/hoshu/";

}  // namespace

void AddEditCommand(CommandLine& command_line) {
  struct Options {
    int port = 0;
    bool no_browser = false;
    std::string root;
  };
  auto options = std::make_shared<Options>();
  CLI::App* command = command_line.Add(
      "edit",
      "Edit the settings in a browser: serve the settings pages on 127.0.0.1 (port N and the "
      "four after it, or 80-84 then 8080-8084), open the browser on them unless --no-browser, "
      "and run until Ctrl-C; then the phone-book edits are committed and --save writes the result",
      {"[--port N] [--no-browser] [--root DIR]"},
      [options](ToolState& state, std::ostream& out, std::ostream& err) {
        std::filesystem::path root = options->root.empty() ? PageFolderOf(ProgramFolder())
                                                           : std::filesystem::path(options->root);
        std::error_code error;
        if (!std::filesystem::is_directory(root, error)) {
          err << "z7 edit: the page folder " << root.string()
              << " is not a folder; give it with --root DIR\n";
          return kExitNoResult;
        }
        // Ctrl-C and SIGTERM are taken by sigwait below; blocked before any thread starts, so
        // no server thread receives them.
        sigset_t stop_signals;
        sigemptyset(&stop_signals);
        sigaddset(&stop_signals, SIGINT);
        sigaddset(&stop_signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

        TerminalUi ui(std::cin, err);
        ServerConfig config;
        config.document_root = root;
        config.take_snapshot = TakeEditorSnapshot;
        config.more_differences = EditingBookDifferences;
        HttpServer server(state, &ui, config);
        if (!server.Start(options->port)) {
          err << "z7 edit: the server did not start\n";
          return kExitNoResult;
        }
        std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) + kStartPage;
        out << address << std::endl;
        err << "z7 edit: serving " << root.string() << "; Ctrl-C stops and saves" << std::endl;
        std::string launch_error;
        if (!options->no_browser && !LaunchBrowser(address, launch_error)) {
          err << "z7 edit: " << launch_error << "; open " << address << " in a browser"
              << std::endl;
        }
        int signal_number = 0;
        sigwait(&stop_signals, &signal_number);
        server.Stop();
        err << "z7 edit: stopped" << std::endl;
        return kExitSuccess;
      });
  command->add_option("--port", options->port, "the first port tried (1-65535)")
      ->transform(DecimalIn(1, 65535, "1-65535"))
      ->type_name("N")
      ->option_text("N");
  command->add_flag("--no-browser", options->no_browser, "print the address only");
  command
      ->add_option("--root", options->root,
                   "the page folder (default: HTMLFiles/ or web/ beside the program, else "
                   "../share/z7/web/ from it, as installed)")
      ->type_name("DIR")
      ->option_text("DIR");
}

}  // namespace z7::cli
