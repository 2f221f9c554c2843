/*
 * Bridges the main-unit link and the button-setting files. Writing hands the work to
 * WriteButtonFiles and turns its Status into a bool and a message. Applying received files parses
 * every given path first, then applies each document in turn, with the file's name set on the
 * reading so its notes name it.
 */
#include "app/link_button_files.h"

#include <filesystem>

#include "datafiles/button_files.h"
#include "platform/xml_access.h"

namespace z7 {

// The names the link sends must equal the names the button files are written under; a mismatch
// stops the build.
static_assert(std::string_view(kOneTouchSendName) == kOneTouchFileName);
static_assert(std::string_view(kNandemoSendName) == kNandemoFileName);

bool WriteLinkButtonFiles(ToolState& state, const std::string& folder, std::string& error) {
  Status written = WriteButtonFiles(state, folder);
  if (!written.ok()) error = written.message();
  return written.ok();
}

bool ApplyReceivedButtonFiles(ToolState& state, const std::string& one_touch,
                              const std::string& nandemo, std::string& error) {
  // Both files are parsed before either is applied, as the reading does with its files.
  CXMLAccess documents[2];
  const std::string* paths[2] = {&one_touch, &nandemo};
  for (int i = 0; i < 2; ++i) {
    if (paths[i]->empty()) continue;
    if (!documents[i].Load(*paths[i]).ok()) {
      // A load that fails without a message of its own still gives one that names the path.
      error = documents[i].error().empty() ? *paths[i] + ": cannot be read" : documents[i].error();
      return false;
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (paths[i]->empty()) continue;
    state.reading().file = std::filesystem::path(*paths[i]).filename().string();
    ApplyButtonDocument(state, documents[i]);
  }
  // Cleared afterwards so that later notes are not put down to the last button file.
  state.reading().file.clear();
  return true;
}

}  // namespace z7
