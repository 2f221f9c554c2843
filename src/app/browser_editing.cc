/*
 * Starts the data-setting menu's browser editing and opens the desktop browser on it, showing
 * failures through the Ui. StartBrowserEditing and OpenExtensionPage both ask
 * BrowserEditing::Start for the address. They then hand that address, or the extension page
 * ExtensionPageAddress derives from it, to the launch function (LaunchBrowser by default). A
 * browser that cannot be opened is reported with the address but still returns true, since the
 * server is running. LeaveDataSettingMenu stops the editing before it takes AppLock, then commits
 * the page edits.
 */
#include "app/browser_editing.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "texts.h"
#include "webserver/submission.h"

extern char** environ;

namespace z7 {

bool NoBrowserEditing::Start(std::string& /*address*/, std::string& error) {
  error = "the browser editing is not available in this build of the tool";
  return false;
}

bool LaunchBrowser(const std::string& address, std::string& error) {
  const char* program = "xdg-open";
  std::string copy = address;
  // posix_spawnp takes non-const char* arguments, so a copy of the address supplies writable bytes
  // that stay alive for the call.
  char* argv[] = {const_cast<char*>(program), copy.data(), nullptr};
  pid_t child = 0;
  // The opener starts with no signal blocked, whatever the caller blocks for itself (z7 edit
  // takes its stop signals with sigwait).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  // The signal mask set above is applied only when this flag is set.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  int failed = posix_spawnp(&child, program, nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    error = std::string("xdg-open could not be started: ") + std::strerror(failed);
    return false;
  }
  // xdg-open hands the address to the browser and ends; reap it without holding up the caller.
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool StartBrowserEditing(Ui& ui, BrowserEditing& editing,
                         const std::function<bool(const std::string&, std::string&)>& launch) {
  std::string address;
  std::string error;
  if (!editing.Start(address, error)) {
    // An empty reason: the editing has already shown its own message.
    if (!error.empty()) ui.ShowMessage(error, texts::kErrorCaption, MessageIcon::kWarning);
    return false;
  }
  // A failed launch still returns true because the server is running: the message gives the
  // address so the user can type it.
  if (!launch(address, error)) {
    ui.ShowMessage(error + "\nOpen " + address + " in a browser.", texts::kErrorCaption,
                   MessageIcon::kWarning);
  }
  return true;
}

std::string ExtensionPageAddress(std::string_view menu_address, int extension) {
  constexpr std::string_view kMenuFolder = "/hoshu/";
  size_t folder = menu_address.rfind(kMenuFolder);
  if (folder == std::string_view::npos) return {};
  return std::string(menu_address.substr(0, folder)) + "/editor/extension.html?" +
         std::to_string(extension);
}

bool OpenExtensionPage(Ui& ui, BrowserEditing& editing, int extension,
                       const std::function<bool(const std::string&, std::string&)>& launch) {
  std::string address;
  std::string error;
  if (!editing.Start(address, error)) {
    if (!error.empty()) ui.ShowMessage(error, texts::kErrorCaption, MessageIcon::kWarning);
    return false;
  }
  std::string page = ExtensionPageAddress(address, extension);
  // An address outside the editor's layout falls back to the menu page itself.
  if (page.empty()) page = address;
  if (!launch(page, error)) {
    ui.ShowMessage(error + "\nOpen " + page + " in a browser.", texts::kErrorCaption,
                   MessageIcon::kWarning);
  }
  return true;
}

void CommitPhoneBookPageEdits(ToolState& state) {
  if (state.bridge().duplicate_check_enabled) CommitPhoneBookEdits(state);
}

void LeaveDataSettingMenu(ToolState& state, BrowserEditing& editing) {
  // Requests in flight take AppLock themselves, so Stop runs before the lock is taken; otherwise
  // Stop could wait on requests that wait on the lock.
  editing.Stop();
  std::lock_guard lock(state.app_lock());
  CommitPhoneBookPageEdits(state);
}

}  // namespace z7
