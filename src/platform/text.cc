/*
 * Implements the shared text helpers: conversions between CP932 and UTF-8 through iconv, a UTF-8
 * well-formedness check, escaping for terminals and for scripts, trimming, digit checks and
 * values, comma splitting, line-end rewriting and "%s" filling. Cp932ToTerminal chains Cp932ToUtf8
 * into VisibleControls, which falls back to PrintableBytes byte by byte when its input is not
 * valid UTF-8. Every function works only on its arguments. The views from the Trim family and the
 * comma splitters point into the caller's text and live only as long as it does.
 */
#include "platform/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace z7 {
namespace {

// One conversion with iconv. On an invalid or unconvertible sequence, `replacement` (when given)
// is emitted and one input byte skipped; without one the conversion fails.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view input,
                                   std::optional<std::string_view> replacement) {
  // iconv_open returns (iconv_t)-1 when the pair of encodings is not available; the conversion
  // then fails as a whole, and Cp932ToUtf8 turns that into an empty string.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  // The reserve is only a hint; append grows the string past it when the output is longer.
  out.reserve(input.size() * 2);
  // iconv takes a non-const char** but only advances the pointer over the input; it does not write
  // through it.
  char* in_ptr = const_cast<char*>(input.data());
  size_t in_left = input.size();
  // Output goes through this fixed buffer, and its contents are appended after each call, so input
  // of any length is converted in rounds.
  char buffer[1024];
  bool ok = true;
  while (in_left > 0) {
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    size_t result = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    // Appends what this call produced before the result is looked at, so bytes converted ahead of
    // an error or a full buffer are kept.
    out.append(buffer, out_ptr - buffer);
    if (result != static_cast<size_t>(-1)) continue;
    // E2BIG only means the buffer filled; the loop runs again with an empty buffer, and the input
    // stays where iconv left it.
    if (errno == E2BIG) continue;
    if (!replacement) {
      ok = false;
      break;
    }
    // Each failure consumes at least one input byte, so the loop always ends. Example: CP932 0x41
    // 0x81 gives 'A', then a truncated sequence at 0x81; the replacement is appended, the byte is
    // skipped, and in_left reaches 0.
    out.append(*replacement);
    ++in_ptr;  // EILSEQ or EINVAL (truncated sequence at the end): skip one byte
    --in_left;
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  // With a replacement given, Convert fails only when iconv_open does, and value_or then yields an
  // empty string.
  return Convert("UTF-8", "CP932", cp932, std::string_view("\xEF\xBF\xBD")).value_or(std::string());
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  // With no replacement, the first sequence iconv cannot convert makes the whole result nullopt.
  return Convert("CP932", "UTF-8", utf8, std::nullopt);
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    unsigned char lead = static_cast<unsigned char>(bytes[at]);
    size_t length;
    uint32_t code;
    if (lead < 0x80) {
      ++at;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the input is invalid.
    if (at + length > bytes.size()) return false;
    for (size_t i = 1; i < length; ++i) {
      unsigned char next = static_cast<unsigned char>(bytes[at + i]);
      // Each following byte must have the form 10xxxxxx; its six low bits are shifted into the
      // code point.
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // kShortest gives, by sequence length, the smallest code point that needs that many bytes.
    // Example: E0 80 80 decodes to 0, below 0x800, and is refused as overlong; ED A0 80 decodes to
    // 0xD800, a surrogate, and is refused too.
    constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    at += length;
  }
  return true;
}

namespace {

void AppendEscape(std::string& out, std::string_view prefix, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += prefix;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

}  // namespace

// substr clamps `most` to the size, so the default npos shows every byte. Tab and every byte of a
// multibyte character are escaped as well.
std::string PrintableBytes(std::string_view bytes, size_t most) {
  std::string shown;
  for (char c : bytes.substr(0, most)) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      AppendEscape(shown, "\\x", byte, 2);
    }
  }
  return shown;
}

std::string VisibleControls(std::string_view utf8) {
  // Invalid UTF-8 has no dependable character boundaries, so it is shown byte by byte instead.
  if (!IsValidUtf8(utf8)) return PrintableBytes(utf8);
  std::string shown;
  shown.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size(); ++at) {
    unsigned char byte = static_cast<unsigned char>(utf8[at]);
    // next is 0 at the last byte, and 0 never matches the C1 test below.
    unsigned char next = at + 1 < utf8.size() ? static_cast<unsigned char>(utf8[at + 1]) : 0;
    if (byte < 0x20 || byte == 0x7F) {
      AppendEscape(shown, "\\x", byte, 2);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      AppendEscape(shown, "\\u", next, 4);
      ++at;
    } else {
      // In valid UTF-8, 0xC2 never occurs as a continuation byte, so the test above cannot split a
      // character; the bytes of other characters are copied unchanged.
      shown += utf8[at];
    }
  }
  return shown;
}

std::string Cp932ToTerminal(std::string_view cp932) { return VisibleControls(Cp932ToUtf8(cp932)); }

// An empty text, or one made only of blanks, gives an empty view; otherwise the result is a view
// into `text`.
std::string_view TrimLeft(std::string_view text, std::string_view blanks) {
  size_t first = text.find_first_not_of(blanks);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimRight(std::string_view text, std::string_view blanks) {
  size_t last = text.find_last_not_of(blanks);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
  return TrimRight(TrimLeft(text, blanks), blanks);
}

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpperHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }
}  // namespace

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

bool NonEmptyDigits(std::string_view text) { return !text.empty() && AllDigits(text); }

bool AllUpperHexDigits(std::string_view text) {
  for (char c : text) {
    if (!IsUpperHexDigit(c)) return false;
  }
  return true;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Example: "305" gives ((0*10+3)*10+0)*10+5 = 305.
uint64_t DecimalValue(std::string_view digits) {
  uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<uint64_t>(c - '0');
  return value;
}

// Any byte above '9' is taken as an upper-case letter, so the caller's check is what makes the
// value meaningful. Example: "1F" gives (1<<4)|15 = 31.
uint64_t HexadecimalValue(std::string_view digits) {
  uint64_t value = 0;
  for (char c : digits)
    value = value << 4 | static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'A' + 10);
  return value;
}

std::vector<std::string_view> CommaPieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  // The loop runs while start <= size so that the piece after the last comma is looked at too.
  // Example: " a, ,b," gives "a" and "b", and the final step finds start at size + 1.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view piece = Trim(text.substr(start, comma - start));
    if (!piece.empty()) pieces.push_back(piece);
    start = comma + 1;
  }
  return pieces;
}

std::vector<std::string_view> CommaFields(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  // Nothing is trimmed or dropped. Example: "a,,b" gives "a", "", "b"; for "a,", find from the end
  // returns npos, so the last field is empty.
  while (true) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

void AppendScriptString(std::string& out, std::string_view value) {
  for (size_t i = 0; i < value.size(); ++i) {
    uint8_t byte = static_cast<uint8_t>(value[i]);
    // A lead byte carries its next byte along without any test, so a trail byte such as 0x5C is
    // never escaped. A lead byte at the very end has no partner and falls through to the tests
    // below, where it is copied as it is.
    if (IsCp932LeadByte(byte) && i + 1 < value.size()) {
      out += value[i];
      out += value[++i];
    } else if (byte == '"' || byte == '\\') {
      out += '\\';
      out += value[i];
    } else if (byte < 0x20 || byte == 0x7F || byte == '<' || byte == '>') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else {
      out += value[i];
    }
  }
}

std::string CrLfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR directly followed by LF is one line end: the CR writes CR LF, and the LF is skipped.
    // Example: "a\rb\nc\r\n" becomes "a\r\nb\r\nc\r\n".
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string CrBeforeBareLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // The test looks at the input rather than the output, so an LF that already follows a CR is
    // left alone. Example: "a\nb\r\n" becomes "a\r\nb\r\n".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// The search resumes in the format after each marker, so a "%s" inside a value is never expanded.
// Example: "%s of %s: %s" with {"3", "10"} gives "3 of 10: %s", because the loop stops when the
// values run out and the rest is copied unchanged.
std::string FillText(std::string_view format, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  size_t at = 0;
  for (size_t field = format.find("%s"); field != std::string_view::npos && next != values.end();
       field = format.find("%s", at)) {
    out.append(format, at, field - at);
    out += *next++;
    at = field + 2;
  }
  out.append(format.substr(at));
  return out;
}

}  // namespace z7
