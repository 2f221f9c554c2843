// The head of every answer of the local web server: HTTP/1.0, the status text, the date, the
// server name, the content type and length (only when there is content; a script's marked not to
// be sniffed) and no caching. The
// content kind of a served file comes from the text after the last "." of its name, exactly.
// The texts, types and extensions are data/http_answers.txt; ContentKind numbers its kinds.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace z7 {

enum class ContentKind {
  kText = 1,
  kHtml = 2,
  kGif = 3,
  kJpeg = 4,
  kBmp = 5,
  kBinary = 6,
  kForm = 7,
  kCss = 8,     // a stylesheet served as anything else is refused by the browser
  kScript = 9,  // sent with "X-Content-Type-Options: nosniff"
};

// The status line's text: "404 Not Found"; a code without a text of its own reads "200 OK".
std::string_view ResponseStatusText(int status);
std::string_view ContentTypeOf(ContentKind kind);
ContentKind ContentKindOfName(std::string_view name);

// The head, its lines ended by CR LF and the empty line included. `now` is written in UTC with
// English day and month names whatever the locale.
std::string FormatResponseHead(int status, ContentKind kind, size_t length,
                               std::string_view server_name, std::time_t now);

}  // namespace z7
