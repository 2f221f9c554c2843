/*
 * Connects the local web server to the desktop editing. It finds the folder of pages to serve,
 * builds the server configuration with the snapshot and book-difference hooks, and reports the
 * menu address once the server runs. The server object is built in the constructor, and Start only
 * starts it when it is not already running.
 */
#include "app/server_browser_editing.h"

#include <memory>
#include <system_error>
#include <utility>

#include "app/book_differences.h"
#include "engine/system_initialise.h"
#include "platform/program_folder.h"

namespace z7 {
namespace {

constexpr char kStartPage[] = "/hoshu/";
// The page folder as laid out beside the program, then as a build tree and the install make it.
constexpr const char* kPageFolderNames[] = {"HTMLFiles", "web"};
constexpr char kInstalledPageFolder[] = "web";

// These hooks let the editor's changes page compare the current state against the state at the
// snapshot.
ServerConfig PagesAt(std::filesystem::path page_folder) {
  ServerConfig config;
  config.document_root = std::move(page_folder);
  config.take_snapshot = TakeEditorSnapshot;
  config.more_differences = EditingBookDifferences;
  return config;
}

}  // namespace

EditorSnapshot TakeEditorSnapshot(EditingContext& state) {
  auto start = std::make_shared<ToolState>();
  auto factory = std::make_shared<ToolState>();
  start->data() = state.data();
  start->phone_book() = state.phone_book();
  factory->data() = state.data();
  // The factory copy starts from the same image and is then reset by SystemInitialise, which gives
  // a second reference beside the unchanged start copy.
  SystemInitialise(factory->data());
  return EditorSnapshot{std::move(start), std::move(factory)};
}

std::vector<std::string> EditingBookDifferences(EditingContext& start, EditingContext& now) {
  std::vector<std::string> lines = SpeedDialDifferences(start, now);
  for (auto more : {ExtensionBookDifferences(start, now), ButtonDifferences(start, now)}) {
    lines.insert(lines.end(), more.begin(), more.end());
  }
  return lines;
}

std::filesystem::path PageFolderOf(const std::filesystem::path& program_folder) {
  for (const std::filesystem::path& data : DataFolders(program_folder)) {
    for (const char* name : kPageFolderNames) {
      std::error_code error;
      if (std::filesystem::is_directory(data / name, error)) return data / name;
    }
  }
  // An empty program folder yields the relative path "web".
  if (program_folder.empty()) return kInstalledPageFolder;
  return InstalledDataFolder(program_folder) / kInstalledPageFolder;
}

// page_folder_ is declared before server_, so it is copied before the path is moved into PagesAt.
// Reordering the members would give it a moved-from path.
ServerBrowserEditing::ServerBrowserEditing(ToolState& state, Ui* ui,
                                           std::filesystem::path page_folder, int first_port)
    : page_folder_(page_folder),
      first_port_(first_port),
      server_(state, ui, PagesAt(std::move(page_folder))) {}

bool ServerBrowserEditing::Start(std::string& address, std::string& error) {
  if (!server_.IsRunning()) {
    std::error_code missing;
    if (!std::filesystem::is_directory(page_folder_, missing)) {
      error = "the page folder " + page_folder_.string() + " is missing";
      return false;
    }
    if (!server_.Start(first_port_)) {
      error.clear();
      return false;
    }
  }
  // The address is also returned when the server was already running, with its current port.
  address = "http://127.0.0.1:" + std::to_string(server_.Port()) + kStartPage;
  return true;
}

}  // namespace z7
