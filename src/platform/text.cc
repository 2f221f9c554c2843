#include "platform/text.h"

#include <iconv.h>

#include <cerrno>

namespace z7 {
namespace {

// One conversion with iconv. On an invalid or unconvertible sequence, `replacement` (when given)
// is emitted and one input byte skipped; without one the conversion fails.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view input,
                                   std::optional<std::string_view> replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.reserve(input.size() * 2);
  char* in_ptr = const_cast<char*>(input.data());
  size_t in_left = input.size();
  char buffer[1024];
  bool ok = true;
  while (in_left > 0) {
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    size_t result = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    out.append(buffer, out_ptr - buffer);
    if (result != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    if (!replacement) {
      ok = false;
      break;
    }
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
  return Convert("UTF-8", "CP932", cp932, std::string_view("\xEF\xBF\xBD")).value_or(std::string());
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  return Convert("CP932", "UTF-8", utf8, std::nullopt);
}

}  // namespace z7
