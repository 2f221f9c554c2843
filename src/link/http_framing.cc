/*
 * Builds the request and response heads the tool sends, and parses what the peer sends back: the
 * status line, the request line and one header line at a time. ParseHeaderLine chooses which
 * header names to keep from the link state passed in, and fills a CHttpData that callers reset for
 * each exchange. It turns Content-Length into a checked number and Authorization into decoded
 * credentials, which CheckAuthorization then compares with the password. Base64 serves both
 * directions: it encodes the password in requests and decodes it from a peer's Basic header. The
 * constant tables are the only shared state.
 */
#include "link/http_framing.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/text.h"

namespace z7 {

namespace {

constexpr std::string_view kEnd = "\r\n";

// Each byte passes through unsigned char, because std::toupper of a negative char is undefined.
std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool EqualNoCase(std::string_view a, std::string_view b) { return UpperAscii(a) == UpperAscii(b); }

// name matches the key ParseHeaderLine builds (upper case, colon appended); field is the CHttpData
// string the value is stored in.
struct HeaderName {
  std::string_view name;  // upper case, with its colon
  bool opening;           // taken in state 1, else in states 2 and 3
  std::string CHttpData::*field;
};

// The table has two halves by opening. kOpening looks only at the first five entries, and states 2
// and 3 only at the last five. So CONNECTION and CONTENT-LENGTH appear in both halves, while
// AUTHORIZATION, HOST and ACCEPT-ENCODING are taken only after opening.
constexpr std::array<HeaderName, 10> kHeaderNames{{
    {"SERVER:", true, &CHttpData::server},
    {"DATE:", true, &CHttpData::date},
    {"CONNECTION:", true, &CHttpData::connection},
    {"CONTENT-LENGTH:", true, &CHttpData::content_length_text},
    {"TITLE:", true, &CHttpData::title},
    {"AUTHORIZATION:", false, &CHttpData::authorization},
    {"HOST:", false, &CHttpData::host},
    {"ACCEPT-ENCODING:", false, &CHttpData::accept_encoding},
    {"CONNECTION:", false, &CHttpData::connection},
    {"CONTENT-LENGTH:", false, &CHttpData::content_length_text},
}};

// A character's index here is its 6-bit value, which Base64Decode gets back with find.
constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// For kFile with file dset-000.txt and host h, the result is "GET /dset-000.txt HTTP/1.1" and
// "Host: h", each ending in CR LF; the caller adds the empty line. kConnection ignores file,
// unit_host and password.
std::string BuildRequest(RequestKind kind, std::string_view file, std::string_view unit_host,
                         std::string_view password, std::string_view crypto_key_hex) {
  std::string head = "GET /";
  head += kind == RequestKind::kConnection ? std::string_view("connection.xml") : file;
  head += " HTTP/1.1";
  head += kEnd;
  if (kind == RequestKind::kConnection) {
    head += "CryptoKey: ";
    head += crypto_key_hex;
    head += kEnd;
    return head;
  }
  head += "Host: ";
  head += unit_host;
  head += kEnd;
  if (kind == RequestKind::kAuthorizedFile) {
    head += "Authorization: " + Base64Encode(password);
    head += kEnd;
  }
  return head;
}

std::string_view StatusText(int status) {
  static constexpr std::array<std::string_view, 17> kTexts{"200 OK",
                                                           "201 Created",
                                                           "202 Accepted",
                                                           "204 No Content",
                                                           "300 Multiple Choices",
                                                           "301 Moved Permanently",
                                                           "302 Moved Temporarily",
                                                           "304 Not Modified",
                                                           "400 Bad Request",
                                                           "401 Unauthorized",
                                                           "403 Forbidden",
                                                           "404 Not Found",
                                                           "408 Request Time-out",
                                                           "500 Internal Server Error",
                                                           "501 Not Implemented",
                                                           "502 Bad Gateway",
                                                           "503 Service Unavailable"};
  // The blank after the digits makes the prefix test exact. 20 gives "20 ", which matches no
  // entry, so it falls back to 500; 404 gives "404 " and finds "404 Not Found".
  std::string code = std::to_string(status) + " ";
  for (std::string_view text : kTexts) {
    if (text.substr(0, code.size()) == code) return text;
  }
  return "500 Internal Server Error";
}

std::string BuildResponseHead(int status, LinkState state, long long content_length) {
  std::string head = "HTTP/1.1 ";
  head += StatusText(status);
  head += kEnd;
  head += "Accept-Encoding: gzip, deflate";
  head += kEnd;
  head += "Connection: Keep-Alive";
  head += kEnd;
  // A 401 in state 3, or a 200 in state 1, gets Content-Length: 0 whatever content_length holds.
  bool with_length =
      status == 200 && (state == LinkState::kAuthenticated || state == LinkState::kTransferring);
  head += "Content-Length: " + std::to_string(with_length ? content_length : 0);
  head += kEnd;
  head += kEnd;
  return head;
}

bool ReadStatusLine(std::string_view line, int& status) {
  // Set first, so every false return leaves -1.
  status = -1;
  size_t first = line.find(' ');
  // At least three characters must follow the first blank. "HTTP/1.1 200 OK" gives code "200";
  // "HTTP/1.1 200" has no second blank and fails.
  if (first == std::string_view::npos || line.size() - first - 1 < 3) return false;
  size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos) return false;
  std::string_view code = line.substr(first + 1, second - first - 1);
  // One to three digits only, so the value lies in 0..999; StatusClass then rejects anything
  // outside 100..599.
  if (code.empty() || code.size() > 3) return false;
  int value = 0;
  for (char c : code) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  status = value;
  return true;
}

int StatusClass(int status) {
  // 404 gives 4; 99 and 600 give -1.
  if (status < 100 || status >= 600) return -1;
  return status / 100;
}

HeaderResult ParseHeaderLine(std::string_view line, LinkState state, CHttpData& headers) {
  size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return HeaderResult::kNotTaken;
  // Blanks before the colon are dropped, so "content-length : 12" is keyed as CONTENT-LENGTH:. A
  // colon in first position does not make a header.
  std::string name = UpperAscii(TrimRight(line.substr(0, colon))) + ":";
  std::string_view value = Trim(line.substr(colon + 1));
  bool opening = state == LinkState::kOpening;
  // In kIdle no header is taken.
  if (!opening && state != LinkState::kAuthenticated && state != LinkState::kTransferring) {
    return HeaderResult::kNotTaken;
  }
  for (const HeaderName& known : kHeaderNames) {
    if (known.opening != opening || known.name != name) continue;
    // The value must start with "Basic " in any case, and the rest is Base64-decoded. If either
    // test fails, authorization keeps its earlier value and the result is kNotBasic.
    if (known.field == &CHttpData::authorization) {
      constexpr std::string_view kBasic = "BASIC ";
      if (value.size() < kBasic.size() || !EqualNoCase(value.substr(0, kBasic.size()), kBasic)) {
        return HeaderResult::kNotBasic;
      }
      std::string decoded;
      if (!Base64Decode(TrimLeft(value.substr(kBasic.size())), decoded)) {
        return HeaderResult::kNotBasic;
      }
      headers.authorization = decoded;
      return HeaderResult::kStored;
    }
    // The raw text is stored before the length checks, and a repeated header overwrites the
    // earlier one.
    headers.*known.field = std::string(value);
    if (known.field == &CHttpData::content_length_text && !value.empty()) {
      long long length = 0;
      // At most 12 characters, so the digits always fit in long long. "123" gives 123; "12a" gives
      // kBadContentLength; 70000000 is above kMostBodyBytes (67108864) and is bad too. An empty
      // value leaves content_length unchanged.
      bool digits = value.size() <= 12;
      for (char c : value) {
        if (c < '0' || c > '9') digits = false;
        if (digits) length = length * 10 + (c - '0');
      }
      headers.content_length = digits && length <= kMostBodyBytes ? length : kBadContentLength;
    }
    // A Connection value other than Keep-Alive does not reset keep_alive to false.
    if (known.field == &CHttpData::connection && EqualNoCase(value, "Keep-Alive")) {
      headers.keep_alive = true;
    }
    return HeaderResult::kStored;
  }
  return HeaderResult::kNotTaken;
}

bool ParseRequestLine(std::string_view line, RequestLine& request) {
  request = RequestLine{};
  if (line.size() < 5) return false;
  static constexpr std::array<std::pair<std::string_view, RequestMethod>, 3> kMethods{{
      {"GET ", RequestMethod::kGet},
      {"POST ", RequestMethod::kPost},
      {"HEAD ", RequestMethod::kHead},
  }};
  // A method matches without case, together with its blank; an unknown one leaves kOther and the
  // line still parses.
  for (const auto& [word, method] : kMethods) {
    if (line.size() >= word.size() && EqualNoCase(line.substr(0, word.size()), word)) {
      request.method = method;
    }
  }
  size_t first = line.find(' ');
  if (first == std::string_view::npos) return false;
  size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos) return false;
  std::string_view path = line.substr(first + 1, second - first - 1);
  // The query is cut off before decoding, so an encoded '?' stays in the path.
  path = path.substr(0, path.find('?'));
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    // '+' becomes a blank. %XX decodes only when two hex digits follow; otherwise the '%' is kept
    // as it is.
    if (c == '+') {
      request.path += ' ';
    } else if (c == '%' && i + 2 < path.size() && HexDigitValue(path[i + 1]) >= 0 &&
               HexDigitValue(path[i + 2]) >= 0) {
      request.path +=
          static_cast<char>(HexDigitValue(path[i + 1]) * 16 + HexDigitValue(path[i + 2]));
      i += 2;
    } else {
      request.path += c;
    }
  }
  // This runs after decoding, so an encoded %2F also ends up as '\'. "GET /A%20b.txt?x HTTP/1.1"
  // gives "\A b.txt".
  std::replace(request.path.begin(), request.path.end(), '/', '\\');
  return true;
}

// Missing bytes in the last group count as zero, and their characters become '=': "ab" gives group
// 0x616200 and "YWI=".
std::string Base64Encode(std::string_view bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
    text += kBase64[(group >> 18) & 63];
    text += kBase64[(group >> 12) & 63];
    text += i + 1 < bytes.size() ? kBase64[(group >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kBase64[group & 63] : '=';
  }
  return text;
}

bool Base64Decode(std::string_view text, std::string& bytes) {
  bytes.clear();
  // Empty text passes and yields no bytes.
  if (text.size() % 4 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t group = 0;
    int padding = 0;
    for (size_t k = 0; k < 4; ++k) {
      char c = text[i + k];
      size_t value = kBase64.find(c);
      // '=' counts as padding only in positions 2 and 3 of the last group, and any other character
      // after it fails. So "AB=C" and "A===" are both refused.
      if (c == '=' && k >= 2 && i + 4 == text.size()) {
        ++padding;
        value = 0;
      } else if (value == std::string_view::npos || padding > 0) {
        return false;
      }
      group = group << 6 | static_cast<uint32_t>(value);
    }
    bytes += static_cast<char>(group >> 16);
    // One '=' yields two bytes from the group; two yield one.
    if (padding < 2) bytes += static_cast<char>(group >> 8 & 0xFF);
    if (padding < 1) bytes += static_cast<char>(group & 0xFF);
  }
  return true;
}

bool CheckAuthorization(std::string_view decoded, std::string_view password) {
  std::string without;
  for (char c : decoded) {
    if (c != ':') without += c;
  }
  // ":pw" and "pw" both match password pw. Empty input never matches, not even an empty password.
  return !decoded.empty() && without == password;
}

}  // namespace z7
