// Saving a whole file so that it is never seen half-written: the bytes go to a temporary file in
// the same folder, which is then renamed over the final name. A failed save leaves any earlier
// file of that name untouched and no temporary file behind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace z7 {

// Writes `bytes` as the file `path`. False on failure, with `error` naming the file and the
// reason ("out/dset-000.txt: Permission denied").
bool SaveFileReplacing(const std::string& path, std::string_view bytes, std::string& error);

// Saves several files as one: each goes to a temporary file beside its final name, and only when
// every one is written are they renamed into place, so a failure leaves all the earlier files as
// they were (the renames themselves follow one another). `error` names the file that failed.
struct FileToSave {
  std::string path;
  std::string_view bytes;
};
bool SaveFilesReplacing(const std::vector<FileToSave>& files, std::string& error);

// Bytes that a file saved into `folder` may still take on its volume; nothing when the folder
// cannot be examined (it does not exist, for example).
std::optional<uint64_t> FreeBytesOf(const std::string& folder);

}  // namespace z7
