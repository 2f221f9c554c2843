#include "platform/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace z7 {

bool SaveFileReplacing(const std::string& path, std::string_view bytes, std::string& error) {
  std::filesystem::path final_path(path);
  std::filesystem::path folder = final_path.parent_path();
  std::string pattern = ((folder.empty() ? std::filesystem::path(".") : folder) /
                         ("." + final_path.filename().string() + ".XXXXXX"))
                            .string();
  auto fail = [&](int number) {
    error = path + ": " + std::strerror(number);
    return false;
  };
  if (final_path.filename().empty()) return fail(EISDIR);

  int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) return fail(errno);
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(descriptor, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int number = errno;
      close(descriptor);
      unlink(pattern.c_str());
      return fail(number);
    }
    written += static_cast<size_t>(n);
  }
  // mkstemp makes the file private; a saved file is readable by all, as a new file usually is
  // (umask is not consulted: reading it means changing it, which would race with other threads).
  constexpr mode_t kSavedFileMode = 0644;
  if (fchmod(descriptor, kSavedFileMode) != 0 || fsync(descriptor) != 0 || close(descriptor) != 0) {
    int number = errno;
    unlink(pattern.c_str());
    return fail(number);
  }
  if (rename(pattern.c_str(), path.c_str()) != 0) {
    int number = errno;
    unlink(pattern.c_str());
    return fail(number);
  }
  return true;
}

std::optional<uint64_t> FreeBytesOf(const std::string& folder) {
  struct statvfs volume;
  if (statvfs(folder.empty() ? "." : folder.c_str(), &volume) != 0) return std::nullopt;
  return static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize;
}

}  // namespace z7
