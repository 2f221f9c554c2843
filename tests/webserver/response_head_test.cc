/*
 * Checks, byte for byte, the head text the web server writes for an answer, and the look-ups
 * behind it: status texts by code, content types by kind, and content kinds taken from a file
 * name. Each case compares against literal strings, so any change to the order of header lines,
 * their spelling or the line endings shows up here first.
 */
#include "webserver/response_head.h"

#include <gtest/gtest.h>

#include <clocale>
#include <iterator>

#include "http_answers.h"

namespace z7 {
namespace {

constexpr std::time_t kSample = 1781838245;  // Friday, 19 June 2026, 03:04:05 UTC

// A full head keeps its lines in a fixed order: status, date, server, type, length and cache
// control, then the blank line that ends the head.
TEST(ResponseHead, ByteForByteWithContent) {
  EXPECT_EQ(FormatResponseHead(200, ContentKind::kHtml, 123, "EasyHttpServer/1.0", kSample),
            "HTTP/1.0 200 OK\r\n"
            "Date: Fri, 19 Jun 2026 03:04:05 GMT\r\n"
            "Server: EasyHttpServer/1.0\r\n"
            "Content-Type: text/html\r\n"
            "Content-Length: 123\r\n"
            "Cache-Control: no-cache\r\n"
            "\r\n");
}

// A script keeps every line of any other answer and adds the one that stops sniffing.
TEST(ResponseHead, ScriptIsMarkedNotToBeSniffed) {
  EXPECT_EQ(FormatResponseHead(200, ContentKind::kScript, 9, "EasyHttpServer/1.0", kSample),
            "HTTP/1.0 200 OK\r\n"
            "Date: Fri, 19 Jun 2026 03:04:05 GMT\r\n"
            "Server: EasyHttpServer/1.0\r\n"
            "Content-Type: text/javascript\r\n"
            "Content-Length: 9\r\n"
            "X-Content-Type-Options: nosniff\r\n"
            "Cache-Control: no-cache\r\n"
            "\r\n");
}

// A length of zero drops both Content-Type and Content-Length, even though a kind is passed, while
// the 404 status still gets its text.
TEST(ResponseHead, EmptyContentHasNoTypeOrLength) {
  EXPECT_EQ(FormatResponseHead(404, ContentKind::kHtml, 0, "S", kSample),
            "HTTP/1.0 404 Not Found\r\n"
            "Date: Fri, 19 Jun 2026 03:04:05 GMT\r\n"
            "Server: S\r\n"
            "Cache-Control: no-cache\r\n"
            "\r\n");
}

// The time locale is saved, switched to German (or to C.UTF-8 where that locale is missing) and
// put back before any expectation runs, so a failing check cannot leave later tests in another
// locale. The date must still come out with English day and month names.
TEST(ResponseHead, DateIsEnglishWhateverTheLocale) {
  const char* before = std::setlocale(LC_TIME, nullptr);
  std::string saved = before ? before : "C";
  if (std::setlocale(LC_TIME, "de_DE.UTF-8") == nullptr) std::setlocale(LC_TIME, "C.UTF-8");
  std::string head = FormatResponseHead(200, ContentKind::kText, 1, "S", kSample);
  std::setlocale(LC_TIME, saved.c_str());
  EXPECT_NE(head.find("Date: Fri, 19 Jun 2026 03:04:05 GMT\r\n"), std::string::npos);
}

// The table sizes are pinned, and the content type table must hold exactly as many rows as the
// numeric value of kScript. A row added to or removed from any table fails here until the count is
// changed.
TEST(ResponseHead, TablesHoldEveryCodeAndKind) {
  EXPECT_EQ(std::size(http_answers::kStatusTexts), 16u);
  EXPECT_EQ(std::size(http_answers::kContentTypes), static_cast<size_t>(ContentKind::kScript));
  EXPECT_EQ(std::size(http_answers::kExtensionKinds), 10u);
}

// A code with no text of its own, such as 418, falls back to "200 OK" rather than to an error
// text.
TEST(ResponseHead, StatusTexts) {
  const std::pair<int, const char*> cases[] = {
      {200, "200 OK"},
      {302, "302 Moved Temporarily"},
      {400, "400 Bad Request"},
      {403, "403 Forbidden"},
      {404, "404 Not Found"},
      {501, "501 Not Implemented"},
      {503, "503 Service Unavailable"},
      {418, "200 OK"},  // a code without a text of its own
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(ResponseStatusText(code), text) << code;
}

// Only the text after the last dot counts, and it must match exactly. A different case (".HTML")
// or a near spelling (".jpg") gives octet-stream, as does a name without a dot. "a.css.txt" is
// plain text. The type of kForm is checked directly by kind.
TEST(ResponseHead, ContentKindFromTheLastDotExactly) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.txt", "text/plain"},
      {"hoshu.html", "text/html"},
      {"x.htm", "text/html"},
      {"x.HTML", "application/octet-stream"},
      {"p.gif", "image/gif"},
      {"p.jpeg", "image/jpeg"},
      {"p.jpg", "application/octet-stream"},
      {"p.bmp", "image/bmp"},
      {"01hosyu_01m.js", "text/javascript"},
      {"a.class", "application/octet-stream"},
      {"a.jar", "application/octet-stream"},
      {"style.css", "text/css"},
      {"a.css.txt", "text/plain"},
      {"noextension", "application/octet-stream"},
  };
  for (const auto& [name, type] : cases) {
    EXPECT_EQ(ContentTypeOf(ContentKindOfName(name)), type) << name;
  }
  EXPECT_EQ(ContentTypeOf(ContentKind::kForm), "application/x-www-form-urlencoded");
}

}  // namespace
}  // namespace z7
