// What the parts of a run (link/tcp_file_transfer.cc, unit_handshake.cc, file_serving.cc,
// file_fetching.cc) share beside CTCPFileTransfer's members: the status the main unit's first
// request is answered with, and how what the unit sent is quoted in a detail. Pure.
#pragma once

#include <string>
#include <string_view>

#include "platform/text.h"

namespace z7 {

inline constexpr int kStatusUnauthorized = 401;

// What the unit sent, quoted in a detail: its first bytes, each unprintable one as \xNN.
inline constexpr size_t kQuotedBytes = 80;
inline std::string Printable(std::string_view text) { return PrintableBytes(text, kQuotedBytes); }

}  // namespace z7
