// Text at the edges of the tool and the small text helpers every layer shares. Every byte the tool
// stores, shows, serves or writes is CP932 (Shift_JIS); only the terminal and the windowing layer
// see UTF-8, through the two conversions here. All are pure functions, safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Whether `byte` opens a CP932 double-byte character: 0x81-0x9F or 0xE0-0xFC. 0x80, 0xA0 and
// 0xFD-0xFF open none, so a byte after them is read as a character of its own.
constexpr bool IsCp932LeadByte(uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
inline bool IsCp932LeadByte(char byte) { return IsCp932LeadByte(static_cast<uint8_t>(byte)); }

// The blanks that Trim removes unless told otherwise.
inline constexpr std::string_view kBlanks = " \t\r\n";

// `text` without the bytes of `blanks` at its start, its end or both.
std::string_view Trim(std::string_view text, std::string_view blanks = kBlanks);
std::string_view TrimLeft(std::string_view text, std::string_view blanks = kBlanks);
std::string_view TrimRight(std::string_view text, std::string_view blanks = kBlanks);

// Whether every byte of `text` is 0-9; an empty text passes (nothing in it is not a digit).
bool AllDigits(std::string_view text);
// Whether `text` holds at least one byte and every byte is 0-9: a number as typed.
bool NonEmptyDigits(std::string_view text);
// Whether every byte of `text` is 0-9 or A-F (upper case only, as the main unit shows them); an
// empty text passes.
bool AllUpperHexDigits(std::string_view text);

// The value of one hexadecimal digit of either case (0-15); -1 for any other byte.
int HexDigitValue(char c);

// The value of a run of decimal digits the caller has checked (AllDigits). More digits than the
// type holds wrap around, so the caller bounds the length where the value matters.
uint64_t DecimalValue(std::string_view digits);
// The value of a run of upper-case hexadecimal digits the caller has checked.
uint64_t HexadecimalValue(std::string_view digits);

// The pieces of `text` between its commas, each trimmed of kBlanks, without the empty ones.
std::vector<std::string_view> CommaPieces(std::string_view text);
// Every piece of `text` between its commas as it stands, the empty ones too: one more than the
// commas (one empty piece for an empty text). The fields of a record line.
std::vector<std::string_view> CommaFields(std::string_view text);

// Appends `value` to `out` as the inside of a double-quoted JavaScript string that may stand in an
// HTML page: `"` and `\` take a backslash; control bytes, DEL, `<` and `>` become \xNN, so no
// value can close the string or the script element. A CP932 double-byte character passes whole:
// its trail byte may be 0x5C and is no escape.
void AppendScriptString(std::string& out, std::string_view value);

// Every line end of `text` (CR, LF or CR LF) as CR LF.
std::string CrLfLineEnds(std::string_view text);
// `text` with a CR before every LF that has none; a lone CR stays as it is.
std::string CrBeforeBareLf(std::string_view text);

// `format` (one of the tool's texts) with each "%s" replaced by the next of `values`; a "%s" past
// the last value stays as it is. CP932 needs no care: no trail byte is "%".
std::string FillText(std::string_view format, std::initializer_list<std::string_view> values);

}  // namespace z7
