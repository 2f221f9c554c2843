/*
 * Parses a request head held in memory. ParseRequestHead splits the head at CR LF and sends the
 * first line to ParseRequestLine and every other line to ReadHeaderLine, stopping at the first
 * refusal. The request line yields the method, the raw query and a decoded path with "\"
 * separators, which PathIsServable marks as refused or not. Header lines fill the content length,
 * the content type and four caller headers, refusing repeats that differ. FindHeadEnd tells the
 * caller where the head ends in the bytes received so far.
 */
#include "webserver/http_request.h"

#include <algorithm>
#include <cctype>

#include "platform/text.h"

namespace z7 {
namespace {

constexpr std::string_view kContentLengthPrefix = "Content-Length: ";
constexpr std::string_view kContentTypePrefix = "Content-Type: ";
constexpr std::string_view kLineEnd = "\r\n";

// Lengths must match, so "host" matches "Host" but "Hosts" does not.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// "+" a blank, "%" and two hexadecimal digits that byte; a "%" without them stays as it is.
std::string DecodeUrl(std::string_view url) {
  std::string out;
  out.reserve(url.size());
  // For example, "a%41+b" gives "aA b", while "%zz" or a "%" with fewer than two bytes after it is
  // copied as it stands.
  for (size_t i = 0; i < url.size(); ++i) {
    if (url[i] == '+') {
      out += ' ';
    } else if (url[i] == '%' && i + 2 < url.size() && HexDigitValue(url[i + 1]) >= 0 &&
               HexDigitValue(url[i + 2]) >= 0) {
      out += static_cast<char>(HexDigitValue(url[i + 1]) * 16 + HexDigitValue(url[i + 2]));
      i += 2;
    } else {
      out += url[i];
    }
  }
  return out;
}

// Whether a decoded path may be looked up under the document root at all.
bool PathIsServable(std::string_view path) {
  if (path.empty() || path.front() != kPathSeparator) return false;
  for (char c : path) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  // Segments between separators: none may be "..", and none but the last may be empty (the last
  // is empty for a folder's default page).
  size_t at = 1;
  // A path of "\a\b\" gives the segments "a", "b" and an empty last one, and passes. A path of
  // "\a\\b" is refused for its empty middle segment.
  while (at <= path.size()) {
    size_t end = path.find(kPathSeparator, at);
    bool last = end == std::string_view::npos;
    std::string_view segment = path.substr(at, last ? std::string_view::npos : end - at);
    if (segment == "..") return false;
    if (segment.empty() && !last) return false;
    if (last) break;
    at = end + 1;
  }
  return true;
}

HttpMethod MethodOf(std::string_view word) {
  if (word == "GET") return HttpMethod::kGet;
  if (word == "POST") return HttpMethod::kPost;
  if (word == "HEAD") return HttpMethod::kHead;
  return HttpMethod::kUnknown;
}

HeadVerdict ReadContentLength(std::string_view value, HttpRequest& request) {
  // A limit of 9 digits keeps the value under 10^9, so the loop below cannot overflow. Signs,
  // inner blanks and an empty value are refused.
  if (value.empty() || value.size() > kContentLengthDigits ||
      !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return HeadVerdict::Bad("Content-Length '" + std::string(value.substr(0, 40)) +
                            "' is not a number of 1 to 9 digits");
  }
  size_t length = 0;
  for (char c : value) length = length * 10 + static_cast<size_t>(c - '0');
  // A repeated line with the same value is accepted.
  if (request.content_length && *request.content_length != length) {
    return HeadVerdict::Bad("two Content-Length lines with different values");
  }
  request.content_length = length;
  return HeadVerdict::Ok();
}

HeadVerdict ReadHeaderLine(std::string_view line, HttpRequest& request) {
  // The case must match exactly, with one blank after the colon. A line such as "content-length:
  // 5" matches no table entry below, so it is ignored.
  if (line.substr(0, kContentLengthPrefix.size()) == kContentLengthPrefix) {
    return ReadContentLength(Trim(line.substr(kContentLengthPrefix.size()), " "), request);
  }
  if (line.substr(0, kContentTypePrefix.size()) == kContentTypePrefix) {
    request.content_type = std::string(Trim(line.substr(kContentTypePrefix.size()), " "));
    return HeadVerdict::Ok();
  }
  size_t colon = line.find(':');
  // Lines without a colon and names not in the table are ignored. The name is not trimmed, so
  // "Host :" matches nothing.
  if (colon == std::string_view::npos) return HeadVerdict::Ok();
  std::string_view name = line.substr(0, colon);
  std::string value(Trim(line.substr(colon + 1), " \t"));
  const struct {
    std::string_view name;
    std::optional<std::string> HttpRequest::*value;
  } kCallerHeaders[] = {{"Host", &HttpRequest::host},
                        {"Origin", &HttpRequest::origin},
                        {"Referer", &HttpRequest::referer},
                        {"Sec-Fetch-Site", &HttpRequest::fetch_site}};
  for (const auto& header : kCallerHeaders) {
    if (!SameLetters(name, header.name)) continue;
    std::optional<std::string>& kept = request.*header.value;
    if (kept && *kept != value)
      return HeadVerdict::Bad("two " + std::string(header.name) + " lines");
    kept = value;
    break;
  }
  return HeadVerdict::Ok();
}

}  // namespace

HeadVerdict ParseRequestLine(std::string_view line, HttpRequest& request) {
  request.request_line = std::string(line);
  size_t first = line.find(' ');
  size_t last = line.rfind(' ');
  // With one space or none, first equals last or is npos. For "GET / HTTP/1.1", first is 3, last
  // is 5 and the URL is "/".
  if (first == std::string_view::npos || first == last) {
    return HeadVerdict::Bad("the request line must read METHOD URL VERSION");
  }
  request.method = MethodOf(line.substr(0, first));
  std::string_view url = line.substr(first + 1, last - first - 1);
  size_t question = url.find('?');
  if (question != std::string_view::npos) {
    // The query stays undecoded; only the part before the first "?" becomes the path.
    request.query = std::string(url.substr(question + 1));
    url = url.substr(0, question);
  }
  std::string path = DecodeUrl(url);
  if (path.size() > kPathLimit) {
    return HeadVerdict::Bad("the path is longer than " + std::to_string(kPathLimit) + " bytes");
  }
  // Decoding comes first, so "%2F" becomes a separator here and "%2e%2e" a ".." segment, both seen
  // by PathIsServable.
  std::replace(path.begin(), path.end(), '/', kPathSeparator);
  request.path_refused = !PathIsServable(path);
  request.path = std::move(path);
  return HeadVerdict::Ok();
}

HeadVerdict ParseRequestHead(std::string_view head, HttpRequest& request) {
  size_t lines = 0;
  size_t at = 0;
  while (true) {
    size_t end = head.find(kLineEnd, at);
    std::string_view line = head.substr(at, end == std::string_view::npos ? head.npos : end - at);
    if (line.size() > kRequestLineLimit) {
      return HeadVerdict::Bad(
          (lines == 0 ? "request line" : "header line " + std::to_string(lines)) + " longer than " +
          std::to_string(kRequestLineLimit) + " bytes");
    }
    // The request line counts, so at most 99 header lines pass.
    if (++lines > kHeadLinesLimit) {
      return HeadVerdict::Bad("more than " + std::to_string(kHeadLinesLimit) + " head lines");
    }
    HeadVerdict verdict =
        lines == 1 ? ParseRequestLine(line, request) : ReadHeaderLine(line, request);
    if (!verdict.ok) return verdict;
    // A trailing CR LF leaves an empty last line, which ReadHeaderLine ignores because it has no
    // colon.
    if (end == std::string_view::npos) break;
    at = end + kLineEnd.size();
  }
  return HeadVerdict::Ok();
}

// The offset excludes the four bytes, so received.substr(0, offset) is the head ParseRequestHead
// expects, and the body starts at offset + 4.
size_t FindHeadEnd(std::string_view received) { return received.find("\r\n\r\n"); }

}  // namespace z7
