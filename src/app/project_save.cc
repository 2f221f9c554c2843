#include "app/project_save.h"

#include <filesystem>
#include <optional>

#include "platform/file_write.h"
#include "texts.h"

namespace z7 {

bool HasRoomFor(const std::string& path, uint64_t needed, std::string& error) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  std::optional<uint64_t> free_bytes = FreeBytesOf(folder.empty() ? "." : folder);
  if (free_bytes && *free_bytes < needed) {
    error = std::string(texts::kFreeSpaceShort);
    return false;
  }
  return true;
}

bool SaveProjectBytes(const std::string& path, std::string_view bytes, std::string& error) {
  std::string reason;
  if (!SaveFileReplacing(path, bytes, reason)) {
    error = std::string(texts::kSaveFailed) + reason;
    return false;
  }
  return true;
}

}  // namespace z7
