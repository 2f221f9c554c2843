#include "platform/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace z7 {

namespace {

// Writes the bytes to a new private temporary file beside `path` and makes it readable by all;
// its name in `temporary`. False with `error` set, and nothing left behind, on failure.
bool WriteTemporary(const std::string& path, std::string_view bytes, std::string& temporary,
                    std::string& error) {
  std::filesystem::path final_path(path);
  std::filesystem::path folder = final_path.parent_path();
  temporary = ((folder.empty() ? std::filesystem::path(".") : folder) /
               ("." + final_path.filename().string() + ".XXXXXX"))
                  .string();
  auto fail = [&](int number) {
    error = path + ": " + std::strerror(number);
    return false;
  };
  if (final_path.filename().empty()) return fail(EISDIR);

  int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return fail(errno);
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(descriptor, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int number = errno;
      close(descriptor);
      unlink(temporary.c_str());
      return fail(number);
    }
    written += static_cast<size_t>(n);
  }
  // mkstemp makes the file private; a saved file is readable by all, as a new file usually is
  // (umask is not consulted: reading it means changing it, which would race with other threads).
  constexpr mode_t kSavedFileMode = 0644;
  if (fchmod(descriptor, kSavedFileMode) != 0 || fsync(descriptor) != 0 || close(descriptor) != 0) {
    int number = errno;
    unlink(temporary.c_str());
    return fail(number);
  }
  return true;
}

}  // namespace

bool SaveFileReplacing(const std::string& path, std::string_view bytes, std::string& error) {
  return SaveFilesReplacing({{path, bytes}}, error);
}

bool SaveFilesReplacing(const std::vector<FileToSave>& files, std::string& error) {
  // A folder in the way would only fail at its rename, after the files before it are in place.
  for (const FileToSave& file : files) {
    std::error_code ignored;
    if (std::filesystem::is_directory(file.path, ignored)) {
      error = file.path + ": " + std::strerror(EISDIR);
      return false;
    }
  }
  std::vector<std::string> temporaries;
  auto discard = [&] {
    for (const std::string& temporary : temporaries) unlink(temporary.c_str());
  };
  for (const FileToSave& file : files) {
    std::string temporary;
    if (!WriteTemporary(file.path, file.bytes, temporary, error)) {
      discard();
      return false;
    }
    temporaries.push_back(temporary);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (rename(temporaries[i].c_str(), files[i].path.c_str()) != 0) {
      error = files[i].path + ": " + std::strerror(errno);
      for (size_t j = i; j < temporaries.size(); ++j) unlink(temporaries[j].c_str());
      return false;
    }
  }
  return true;
}

std::optional<uint64_t> FreeBytesOf(const std::string& folder) {
  struct statvfs volume;
  if (statvfs(folder.empty() ? "." : folder.c_str(), &volume) != 0) return std::nullopt;
  return static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize;
}

}  // namespace z7
