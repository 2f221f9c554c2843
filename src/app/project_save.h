// What every project or work file save shares: the opening lines of a project file, the free-space
// check before anything is made, and the save through a temporary file renamed into place. Each
// check fails with the message to show (CP932).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace z7 {

// False, with the free-space message, when the volume of `path` has fewer than `needed` bytes
// free; true when it has them or cannot tell.
// The opening of every project file, each line ending CR LF: the XML declaration, <root>, the
// CHECK element holding `check_date` and the USER element holding `user_record` (its first 190
// bytes, XML-escaped).
std::string ProjectFileHead(std::string_view check_date, std::string_view user_record);

bool HasRoomFor(const std::string& path, uint64_t needed, std::string& error);

// Saves `bytes` as `path`; false with the save-failed message and the reason on a line after it.
bool SaveProjectBytes(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace z7
