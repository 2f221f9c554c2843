// The browser editing of the data-setting menu: the local web server that serves the settings
// pages, started by "詳細設定" and stopped when the menu is left, and the browser opened on it.
// The server sits behind this interface so that the menu's workflows know nothing of sockets;
// a build without a server answers Start with the reason. Engine thread only, except where noted.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/tool_state.h"
#include "platform/ui.h"

namespace z7 {

class BrowserEditing {
 public:
  virtual ~BrowserEditing() = default;
  // Starts serving (a second Start while running is a no-op that succeeds). On success `address`
  // is the page address the browser is to open; on failure `error` says why (CP932 or ASCII).
  virtual bool Start(std::string& address, std::string& error) = 0;
  // Stops serving and lets the requests in flight finish. Called without AppLock, which those
  // requests take for themselves.
  virtual void Stop() = 0;
  virtual bool Running() const = 0;
};

// What a build without the web server offers: Start fails and says so.
class NoBrowserEditing : public BrowserEditing {
 public:
  bool Start(std::string& address, std::string& error) override;
  void Stop() override {}
  bool Running() const override { return false; }
};

// Opens `address` in the desktop's browser (xdg-open, not waited for); false with `error`.
bool LaunchBrowser(const std::string& address, std::string& error);

// "詳細設定": starts the editing and opens the browser; a failure is shown to the user (when the
// browser cannot be opened, the address is shown so that it can be typed).
bool StartBrowserEditing(
    Ui& ui, BrowserEditing& editing,
    const std::function<bool(const std::string&, std::string&)>& launch = LaunchBrowser);

// The page of one extension on the editor whose pages start at `menu_address`
// ("http://127.0.0.1:8080/hoshu/" gives "http://127.0.0.1:8080/editor/extension.html?102");
// empty for an address that is none of the editor's.
std::string ExtensionPageAddress(std::string_view menu_address, int extension);

// "内線ごとの一覧": starts the editing when it is not running and opens the page of `extension`;
// failures are shown as StartBrowserEditing shows them.
bool OpenExtensionPage(
    Ui& ui, BrowserEditing& editing, int extension,
    const std::function<bool(const std::string&, std::string&)>& launch = LaunchBrowser);

// The page edits of the phone book become the phone book, when the duplicate check is on (before
// a save, and when the menu is left); entries the submission checks flagged stay out. The caller
// holds AppLock while the editing may run.
void CommitPhoneBookPageEdits(ToolState& state);

// "戻る" of the data-setting menu: stops the editing, then commits the page edits under AppLock.
void LeaveDataSettingMenu(ToolState& state, BrowserEditing& editing);

}  // namespace z7
