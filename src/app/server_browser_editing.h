// The browser editing served by the local web server: what the desktop application's
// data-setting menu starts and stops.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/browser_editing.h"
#include "app/tool_state.h"
#include "webserver/http_server.h"

namespace z7 {

// The page folder of the program: the first of HTMLFiles/ and web/ (the one a build tree makes)
// found in its data folders (platform/program_folder.h); the installed layout's web/ when none
// is there, so that a message names where the pages belong.
std::filesystem::path PageFolderOf(const std::filesystem::path& program_folder);

// The phone-book, extension and button differences of `now` from `start`, for the editor's
// changes page (the data settings it compares itself).
std::vector<std::string> EditingBookDifferences(EditingContext& start, EditingContext& now);

// The editor's snapshot of `state` (webserver/editor_snapshot.h): two states of their own, each
// the size of the image, kept while the server runs.
EditorSnapshot TakeEditorSnapshot(EditingContext& state);

class ServerBrowserEditing : public BrowserEditing {
 public:
  // `ui` shows the server's start-up failures and the messages of submissions (may be null).
  // `first_port` 0 tries 80-84, then 8080-8084; another port tries it and the four after it;
  // kAnyFreePort takes one the system chooses.
  ServerBrowserEditing(ToolState& state, Ui* ui, std::filesystem::path page_folder,
                       int first_port = 0);

  // Serves on the ports above; the address is the menu page on 127.0.0.1. A failure to bind
  // has been shown by the server, so its `error` is empty; a missing page folder is named.
  bool Start(std::string& address, std::string& error) override;
  // Stops the server, which commits the phone-book page edits under AppLock.
  void Stop() override { server_.Stop(); }
  bool Running() const override { return server_.IsRunning(); }
  int Port() const { return server_.Port(); }

 private:
  std::filesystem::path page_folder_;
  int first_port_;
  HttpServer server_;
};

}  // namespace z7
