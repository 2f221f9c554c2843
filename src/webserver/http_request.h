// The request reader of the local web server: turns the bytes of one request head (the request
// line and the header lines, without the empty line that ends them) into the method, the path it
// names and the few header values the server uses. Pure functions over bytes, so the tests and a
// fuzzer drive it without a socket. Every refusal names what was wrong.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace z7 {

enum class HttpMethod { kUnknown = 0, kGet = 1, kPost = 2, kHead = 3 };

inline constexpr size_t kRequestLineLimit = 1023;  // bytes of one line, its CR LF not counted
inline constexpr size_t kPathLimit = 259;          // bytes of the decoded path
inline constexpr size_t kContentLengthDigits = 9;
inline constexpr size_t kHeadLinesLimit = 100;  // lines of a head, the request line included
inline constexpr size_t kHeadBytesLimit = 16384;
inline constexpr char kPathSeparator = '\\';

struct HttpRequest {
  HttpMethod method = HttpMethod::kUnknown;
  std::string request_line;
  // The decoded URL with "\" separators, e.g. "\hoshu\01hosyu_01m.html".
  std::string path;
  // The text after "?", as it stands; none when the URL has no "?".
  std::optional<std::string> query;
  // A path the server must not serve (a ".." segment, a control byte, an empty segment, no
  // leading separator): answered 404 without looking at the disk.
  bool path_refused = false;
  std::optional<size_t> content_length;  // only with a "Content-Length: " line
  std::string content_type;              // the trimmed value of "Content-Type: ", or empty
  // The headers that say where a request comes from, names in any case: "Host", "Origin",
  // "Referer" and "Sec-Fetch-Site" (a browser's own mark of the page behind the request).
  std::optional<std::string> host;
  std::optional<std::string> origin;
  std::optional<std::string> referer;
  std::optional<std::string> fetch_site;
};

// Where a head could not be read: kOk, or the status the server answers with and a reason.
struct HeadVerdict {
  bool ok = true;
  std::string reason;  // for the answer's text, e.g. "request line longer than 1023 bytes"
  static HeadVerdict Ok() { return {}; }
  static HeadVerdict Bad(std::string why) { return {false, std::move(why)}; }
};

// Reads a head whose lines are separated by CR LF (a lone LF stays inside its line). Two header
// names are matched case-sensitively at the start of a line, as the pages' browser sends them:
// "Content-Length: " (1-9 digits after trimming) and "Content-Type: ".
HeadVerdict ParseRequestHead(std::string_view head, HttpRequest& request);

// The request line alone: the method from its first word, the URL between the first and the last
// space, the query after the URL's first "?", the path decoded ("+" a blank, "%XX" a byte) with
// every "/" made "\" and checked. False with a reason for a line without two spaces or a path
// longer than kPathLimit.
HeadVerdict ParseRequestLine(std::string_view line, HttpRequest& request);

// The end of the head in bytes received so far: the offset of the CR LF CR LF, or npos.
size_t FindHeadEnd(std::string_view received);

}  // namespace z7
