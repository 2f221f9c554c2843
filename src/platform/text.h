// Text at the edges of the tool. Every byte the tool stores, shows, serves or writes is CP932
// (Shift_JIS); only the terminal and the windowing layer see UTF-8, through these two conversions.
// Both are pure functions and safe to call from any thread.
#pragma once

#include <cstddef>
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

// Text quoted from a file or a peer, made safe to print on a terminal: every control character
// (C0 including tab and line feed, DEL, and C1 U+0080-U+009F) is shown as \x1b or \u009b, so a
// file can neither retitle, clear nor move around in the terminal. Other characters, kanji and
// kana among them, stay as they are. Input that is not valid UTF-8 is shown as PrintableBytes.
std::string VisibleControls(std::string_view utf8);

// CP932 text for the terminal: Cp932ToUtf8, then VisibleControls.
std::string Cp932ToTerminal(std::string_view cp932);

// Bytes of unknown encoding (a peer's line, a value off the wire) as printable ASCII: the first
// `most` bytes, each outside space-tilde shown as \xNN.
std::string PrintableBytes(std::string_view bytes, size_t most = std::string_view::npos);

}  // namespace z7
