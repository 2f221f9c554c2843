#include "webserver/response_head.h"

#include <cstdio>
#include <utility>

namespace z7 {
namespace {

constexpr std::pair<int, std::string_view> kStatusTexts[] = {
    {200, "200 OK"},
    {201, "201 Created"},
    {202, "202 Accepted"},
    {204, "204 No Content"},
    {300, "300 Multiple Choices"},
    {301, "301 Moved Permanently"},
    {302, "302 Moved Temporarily"},
    {304, "304 Not Modified"},
    {400, "400 Bad Request"},
    {401, "401 Unauthorized"},
    {403, "403 Forbidden"},
    {404, "404 Not Found"},
    {500, "500 Internal Server Error"},
    {501, "501 Not Implemented"},
    {502, "502 Bad Gateway"},
    {503, "503 Service Unavailable"},
};

constexpr std::pair<std::string_view, ContentKind> kExtensionKinds[] = {
    {"txt", ContentKind::kText},     {"html", ContentKind::kHtml},  {"htm", ContentKind::kHtml},
    {"gif", ContentKind::kGif},      {"jpeg", ContentKind::kJpeg},  {"bmp", ContentKind::kBmp},
    {"class", ContentKind::kBinary}, {"jar", ContentKind::kBinary}, {"js", ContentKind::kBinary},
    {"css", ContentKind::kCss},
};

constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string_view ResponseStatusText(int status) {
  for (const auto& [code, text] : kStatusTexts) {
    if (code == status) return text;
  }
  return kStatusTexts[0].second;
}

std::string_view ContentTypeOf(ContentKind kind) {
  switch (kind) {
    case ContentKind::kText:
      return "text/plain";
    case ContentKind::kHtml:
      return "text/html";
    case ContentKind::kGif:
      return "image/gif";
    case ContentKind::kJpeg:
      return "image/jpeg";
    case ContentKind::kBmp:
      return "image/bmp";
    case ContentKind::kForm:
      return "application/x-www-form-urlencoded";
    case ContentKind::kCss:
      return "text/css";
    case ContentKind::kBinary:
      break;
  }
  return "application/octet-stream";
}

ContentKind ContentKindOfName(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return ContentKind::kBinary;
  std::string_view extension = name.substr(dot + 1);
  for (const auto& [text, kind] : kExtensionKinds) {
    if (text == extension) return kind;
  }
  return ContentKind::kBinary;
}

std::string FormatResponseHead(int status, ContentKind kind, size_t length,
                               std::string_view server_name, std::time_t now) {
  std::tm utc{};
  gmtime_r(&now, &utc);
  char date[64];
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
  if (length > 0) {
    head += "Content-Type: ";
    head += ContentTypeOf(kind);
    head += "\r\nContent-Length: ";
    head += std::to_string(length);
    head += "\r\n";
  }
  head += "Cache-Control: no-cache\r\n\r\n";
  return head;
}

}  // namespace z7
