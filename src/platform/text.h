// Text at the edges of the tool. Every byte the tool stores, shows, serves or writes is CP932
// (Shift_JIS); only the terminal and the windowing layer see UTF-8, through these two conversions.
// Both are pure functions and safe to call from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace z7 {

// CP932 bytes to UTF-8. A byte sequence with no character (a stray lead byte, an unassigned code)
// becomes U+FFFD, so the result is always valid UTF-8 and never shorter than the readable text.
std::string Cp932ToUtf8(std::string_view cp932);

// UTF-8 to CP932; nothing when the input is not valid UTF-8 or holds a character CP932 lacks.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// Whether `bytes` are well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace z7
