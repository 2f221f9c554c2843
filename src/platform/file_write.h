// Saving a whole file so that it is never seen half-written: the bytes go to a temporary file in
// the same folder, which is then renamed over the final name. A failed save leaves any earlier
// file of that name untouched and no temporary file behind.
#pragma once

#include <string>
#include <string_view>

namespace z7 {

// Writes `bytes` as the file `path`. False on failure, with `error` naming the file and the
// reason ("out/dset-000.txt: Permission denied").
bool SaveFileReplacing(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace z7
