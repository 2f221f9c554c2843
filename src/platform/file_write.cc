#include "platform/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace z7 {

namespace {

// Opens a new temporary file beside the target for writing, under a name no other file has.
// It is made with the mode a new file of the user's gets (0666 less the umask, which the system
// applies), or with the mode of the file it is to replace, so a private file stays private.
int OpenTemporary(const std::string& path, const std::string& stem, std::string& temporary) {
  static std::atomic<unsigned> made{0};
  // Seeded from the system once a thread: setting up the random device for every name took a
  // twentieth of the time of writing the thirteen data-set files. A forked child shares the
  // sequence but not the process number that comes first in the name.
  thread_local std::minstd_rand random{std::random_device{}()};
  struct stat existing {};
  bool replaces = stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = stem + std::to_string(getpid()) + "-" + std::to_string(made.fetch_add(1)) + "-" +
                std::to_string(random() % 1000000);
    int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno == EEXIST) continue;
    if (descriptor >= 0 && replaces && fchmod(descriptor, existing.st_mode & 07777) != 0) {
      int number = errno;
      close(descriptor);
      unlink(temporary.c_str());
      errno = number;
      return -1;
    }
    return descriptor;
  }
  errno = EEXIST;
  return -1;
}

// Writes the bytes to a new temporary file beside `path` (see OpenTemporary); its name in
// `temporary`. False with `error` set, and nothing left behind, on failure.
bool WriteTemporary(const std::string& path, std::string_view bytes, std::string& temporary,
                    std::string& error) {
  std::filesystem::path final_path(path);
  std::filesystem::path folder = final_path.parent_path();
  std::string stem = ((folder.empty() ? std::filesystem::path(".") : folder) /
                      ("." + final_path.filename().string() + "."))
                         .string();
  auto fail = [&](int number) {
    error = path + ": " + std::strerror(number);
    return false;
  };
  if (final_path.filename().empty()) return fail(EISDIR);

  int descriptor = OpenTemporary(path, stem, temporary);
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
  if (fsync(descriptor) != 0 || close(descriptor) != 0) {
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
