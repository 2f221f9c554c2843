/*
 * Builds the head of the local server's answers from the http_answers tables: a status code picks
 * its status text, a ContentKind picks its content type, and a file name picks its ContentKind.
 * FormatResponseHead puts these together with a UTC date and the server name.
 */
#include "webserver/response_head.h"

#include <cstdio>
#include <iterator>

#include "http_answers.h"

namespace z7 {
namespace {

// ContentKind counts from 1, so a kind's table index is its value minus one (kBinary, 6, is index
// 5).
constexpr size_t kBinaryIndex = static_cast<size_t>(ContentKind::kBinary) - 1;

constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string_view ResponseStatusText(int status) {
  for (const auto& [code, text] : http_answers::kStatusTexts) {
    if (code == status) return text;
  }
  // An unknown code gets the table's first entry.
  return http_answers::kStatusTexts[0].second;
}

std::string_view ContentTypeOf(ContentKind kind) {
  size_t index = static_cast<size_t>(kind) - 1;
  // An out-of-range kind gets the binary type, as does 0, which wraps to a huge index.
  if (index >= std::size(http_answers::kContentTypes)) index = kBinaryIndex;
  return http_answers::kContentTypes[index];
}

ContentKind ContentKindOfName(std::string_view name) {
  // Only the text after the last dot counts: "a.min.js" gives "js".
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return ContentKind::kBinary;
  std::string_view extension = name.substr(dot + 1);
  for (const auto& [text, kind] : http_answers::kExtensionKinds) {
    if (text == extension) return static_cast<ContentKind>(kind);
  }
  return ContentKind::kBinary;
}

std::string FormatResponseHead(int status, ContentKind kind, size_t length,
                               std::string_view server_name, std::time_t now) {
  std::tm utc{};
  gmtime_r(&now, &utc);
  char date[64];
  // The modulo keeps the name indexes inside the arrays.
  std::snprintf(date, sizeof date, "%s, %02d %s %04d %02d:%02d:%02d GMT",
                kDayNames[utc.tm_wday % 7], utc.tm_mday, kMonthNames[utc.tm_mon % 12],
                utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  std::string head = "HTTP/1.0 ";
  head += ResponseStatusText(status);
  head += "\r\nDate: ";
  head += date;
  head += "\r\nServer: ";
  head += server_name;
  head += "\r\n";
  // With no content, Content-Type and Content-Length are left out.
  if (length > 0) {
    head += "Content-Type: ";
    head += ContentTypeOf(kind);
    head += "\r\nContent-Length: ";
    head += std::to_string(length);
    head += "\r\n";
    if (kind == ContentKind::kScript) head += "X-Content-Type-Options: nosniff\r\n";
  }
  head += "Cache-Control: no-cache\r\n\r\n";
  return head;
}

}  // namespace z7
