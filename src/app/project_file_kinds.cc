/*
 * Maps a file name's extension to the table row that loads and saves that kind of project file,
 * and lists the known extensions for messages.
 */
#include "app/project_file_kinds.h"

#include <algorithm>
#include <cctype>

#include "app/button_project.h"
#include "app/data_settings_file.h"
#include "app/data_settings_load.h"
#include "app/phone_book_files.h"

namespace z7 {
namespace {

// A loader or saver, once built, is entered in its row.
constexpr ProjectFileKind kKinds[] = {
    {".z7d1", "data settings", LoadDataSettingsFile, SaveDataSettingsFile},
    {".z7d2", "button settings", LoadButtonSettingsFile, SaveButtonSettingsFile},
    {".qxd3", "phone book", LoadPhoneBookProject, SavePhoneBookProject},
    {".qxd4", "extension phone book", LoadExtensionProject, SaveExtensionProject},
    {".csv", "phone book or extension phone book", LoadPhoneBookCsv, SavePhoneBookCsv},
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

// The extension starts at the last dot after the last '/'. "Book.QXD3" gives ".qxd3",
// "dir.v2/file" gives nullptr, and "a.tar.csv" gives ".csv". Only '/' is taken as a separator. The
// result points into the static table.
const ProjectFileKind* ProjectFileKindOf(std::string_view path) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return nullptr;
  }
  std::string extension = Lower(path.substr(dot));
  for (const ProjectFileKind& kind : kKinds) {
    if (kind.extension == extension) return &kind;
  }
  return nullptr;
}

// Joins the extensions in table order, with ", " between them and none at the start.
std::string KnownProjectFileExtensions() {
  std::string names;
  for (const ProjectFileKind& kind : kKinds) {
    names += (names.empty() ? "" : ", ") + std::string(kind.extension);
  }
  return names;
}

}  // namespace z7
