// The kinds of project file, told apart by their extension, with the function that loads each
// into the tool's state and the one that saves the state as it. Every kind has both.
#pragma once

#include <string>
#include <string_view>

#include "app/tool_state.h"

namespace z7 {

// Loads or saves the file at path; false with error holding the message to show (CP932; may
// hold the tool's Japanese message and a line naming the file and the reason).
using ProjectFileAction = bool (*)(ToolState& state, const std::string& path, std::string& error);

struct ProjectFileKind {
  std::string_view extension;  // lower case, with the dot: ".z7d1"
  std::string_view content;    // what the kind holds, for messages: "data settings"
  ProjectFileAction load;      // never nullptr
  ProjectFileAction save;      // never nullptr
};

// The kind of a file name by its extension (compared without regard to case); nullptr for a
// name whose extension no kind has.
const ProjectFileKind* ProjectFileKindOf(std::string_view path);

// The extensions the table knows, for messages: ".z7d1, .z7d2, ...".
std::string KnownProjectFileExtensions();

}  // namespace z7
