// Reading a whole file into memory, for every reader of the tool (project files, work files,
// pages, templates). The result says which step failed so that each caller can name the fault in
// its own message; nothing is thrown. Safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace z7 {

enum class ReadFault {
  kNone,       // read whole
  kMissing,    // no file of that name
  kFolder,     // the name is a folder
  kTooLarge,   // larger than the caller's limit: not read
  kUnopened,   // there but could not be opened (`system_error` says why)
  kReadError,  // opened, but reading it failed part way
};

struct FileRead {
  ReadFault fault = ReadFault::kNone;
  int system_error = 0;     // errno when the file could not be opened
  std::uintmax_t size = 0;  // the file's size when it was known
  bool ok() const { return fault == ReadFault::kNone; }
};

// Reads the whole of `path` into `bytes` (left empty on failure). A file larger than `most` bytes
// is refused before anything is read.
FileRead ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                       std::uintmax_t most = std::numeric_limits<std::uintmax_t>::max());

}  // namespace z7
