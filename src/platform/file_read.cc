#include "platform/file_read.h"

#include <cerrno>
#include <fstream>

namespace z7 {

FileRead ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::uintmax_t most) {
  bytes.clear();
  FileRead result;
  std::error_code code;
  std::filesystem::file_status status = std::filesystem::status(path, code);
  if (!std::filesystem::exists(status)) {
    result.fault = ReadFault::kMissing;
    return result;
  }
  if (std::filesystem::is_directory(status)) {
    result.fault = ReadFault::kFolder;
    return result;
  }
  std::uintmax_t size = std::filesystem::file_size(path, code);
  if (!code) {
    result.size = size;
    if (size > most) {
      result.fault = ReadFault::kTooLarge;
      return result;
    }
  }
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    result.fault = ReadFault::kUnopened;
    result.system_error = errno;
    return result;
  }
  // Read in blocks, not a character at a time: a file that grew since its size was taken is
  // still read to its end.
  size_t want = static_cast<size_t>(result.size) + 1;
  while (true) {
    size_t had = bytes.size();
    bytes.resize(had + want);
    file.read(bytes.data() + had, static_cast<std::streamsize>(want));
    bytes.resize(had + static_cast<size_t>(file.gcount()));
    if (!file) break;
    want = 64 * 1024;
  }
  if (file.bad()) {
    bytes.clear();
    result.fault = ReadFault::kReadError;
  }
  return result;
}

}  // namespace z7
