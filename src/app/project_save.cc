/*
 * Builds the opening lines of a project file, checks free space before a save, and saves bytes
 * through the replacing writer, turning failures into the messages to show.
 */
#include "app/project_save.h"

#include <filesystem>
#include <optional>

#include "datafiles/user_information.h"
#include "platform/file_write.h"
#include "platform/xml_access.h"
#include "texts.h"

namespace z7 {

std::string ProjectFileHead(std::string_view check_date, std::string_view user_record) {
  std::string head = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n<CHECK>\r\n";
  head += check_date;
  head += "\r\n</CHECK>\r\n<USER>\r\n";
  // A longer record is cut to its first kUserRecordText bytes before escaping, and a shorter one
  // is taken whole.
  head += EscapeXmlText(user_record.substr(0, kUserRecordText));
  head += "\r\n</USER>\r\n";
  return head;
}

bool HasRoomFor(const std::string& path, uint64_t needed, std::string& error) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  // A path without a folder is checked against the current folder. When the free space cannot be
  // read, the save goes ahead.
  std::optional<uint64_t> free_bytes = FreeBytesOf(folder.empty() ? "." : folder);
  if (free_bytes && *free_bytes < needed) {
    error = std::string(texts::kFreeSpaceShort);
    return false;
  }
  return true;
}

// The message is kSaveFailed followed directly by the writer's reason.
bool SaveProjectBytes(const std::string& path, std::string_view bytes, std::string& error) {
  std::string reason;
  if (!SaveFileReplacing(path, bytes, reason)) {
    error = std::string(texts::kSaveFailed) + reason;
    return false;
  }
  return true;
}

}  // namespace z7
