/*
 * Checks the server's request parsing. ParseRequestLine splits "METHOD URL VERSION" into a method,
 * a percent-decoded path with "/" turned into "\", an optional query and a refusal flag for paths
 * the server does not look up, while still reporting ok. ParseRequestHead parses the request line
 * plus the header lines, keeping Content-Length, Content-Type, Host and Origin, and refusing heads
 * that are over a limit or that conflict. FindHeadEnd finds the empty line that ends a head. Both
 * parameterised suites print each case through PrintTo and name it through TestName or its index.
 */
#include "webserver/http_request.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace z7 {
namespace {

// A readable test name from a case's description: letters and digits, the rest dropped.
std::string TestName(const std::string& text) {
  std::string name;
  // Each run of letters and digits starts with a capital, and everything else only ends the run,
  // so "a lone LF stays in its line" becomes "ALoneLFStaysInItsLine". Names must stay unique and
  // alphanumeric for the parameterised suite.
  bool upper = true;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return name;
}

struct LineCase {
  const char* line;
  HttpMethod method;
  std::string path;
  const char* query;  // nullptr: none
  // Refusal is a flag on a request that parsed, not a parse failure.
  bool refused;
};

// The case as test listings and failures show it.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.line; }

class RequestLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(RequestLineTest, GivesMethodPathQueryAndRefusal) {
  const LineCase& c = GetParam();
  HttpRequest request;
  // Every line case parses as ok, including the refused ones and those with an unknown method.
  ASSERT_TRUE(ParseRequestLine(c.line, request).ok) << c.line;
  EXPECT_EQ(request.method, c.method);
  EXPECT_EQ(request.path, c.path);
  if (c.query == nullptr) {
    EXPECT_FALSE(request.query.has_value());
  } else {
    ASSERT_TRUE(request.query.has_value());
    EXPECT_EQ(*request.query, c.query);
  }
  EXPECT_EQ(request.path_refused, c.refused) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RequestLineTest,
    testing::Values(
        LineCase{"GET /hoshu/01hosyu_01m.html HTTP/1.1", HttpMethod::kGet,
                 "\\hoshu\\01hosyu_01m.html", nullptr, false},
        LineCase{"GET /a%20b.html?x=1&y HTTP/1.0", HttpMethod::kGet, "\\a b.html", "x=1&y", false},
        LineCase{"POST /hoshu/command.html HTTP/1.1", HttpMethod::kPost, "\\hoshu\\command.html",
                 nullptr, false},
        LineCase{"HEAD / HTTP/1.0", HttpMethod::kHead, "\\", nullptr, false},
        // The URL runs from the first to the last space; "+" is a blank.
        LineCase{"GET /a b+c HTTP/1.0", HttpMethod::kGet, "\\a b c", nullptr, false},
        LineCase{"GET /x.js? HTTP/1.0", HttpMethod::kGet, "\\x.js", "", false},
        LineCase{"GET /100%zz HTTP/1.0", HttpMethod::kGet, "\\100%zz", nullptr, false},
        LineCase{"PUT /x HTTP/1.0", HttpMethod::kUnknown, "\\x", nullptr, false},
        LineCase{"GETX /x HTTP/1.0", HttpMethod::kUnknown, "\\x", nullptr, false},
        // Traversal and paths the server never looks up.
        LineCase{"GET /../etc/passwd HTTP/1.0", HttpMethod::kGet, "\\..\\etc\\passwd", nullptr,
                 true},
        LineCase{"GET /hoshu/%2e%2e/%2E%2E/x HTTP/1.0", HttpMethod::kGet, "\\hoshu\\..\\..\\x",
                 nullptr, true},
        LineCase{"GET /hoshu/..%5c..%5cx HTTP/1.0", HttpMethod::kGet, "\\hoshu\\..\\..\\x", nullptr,
                 true},
        LineCase{"GET /.. HTTP/1.0", HttpMethod::kGet, "\\..", nullptr, true},
        LineCase{"GET //etc/passwd HTTP/1.0", HttpMethod::kGet, "\\\\etc\\passwd", nullptr, true},
        LineCase{"GET /hoshu//x.html HTTP/1.0", HttpMethod::kGet, "\\hoshu\\\\x.html", nullptr,
                 true},
        LineCase{"GET /x.html%00.js HTTP/1.0", HttpMethod::kGet, std::string("\\x.html\0.js", 11),
                 nullptr, true},
        LineCase{"GET /a%0d%0ab HTTP/1.0", HttpMethod::kGet, "\\a\r\nb", nullptr, true},
        LineCase{"GET x.html HTTP/1.0", HttpMethod::kGet, "x.html", nullptr, true},
        LineCase{"GET http://127.0.0.1/x HTTP/1.0", HttpMethod::kGet, "http:\\\\127.0.0.1\\x",
                 nullptr, true},
        // ".." only as a whole segment.
        LineCase{"GET /a..b/..c HTTP/1.0", HttpMethod::kGet, "\\a..b\\..c", nullptr, false}),
    [](const testing::TestParamInfo<LineCase>& info) {
      // Lines contain spaces and slashes, so these cases are named by their index instead.
      return "Line" + std::to_string(info.index);
    });

TEST(RequestLine, WithoutTwoSpacesIsRefusedWithAReason) {
  // None of these lines has a space both after the method and before the version. "GET/x HTTP/1.0"
  // has only one space.
  for (const char* line : {"", "GET", "GET /x", "GET/x HTTP/1.0"}) {
    HttpRequest request;
    HeadVerdict verdict = ParseRequestLine(line, request);
    EXPECT_FALSE(verdict.ok) << line;
    EXPECT_NE(verdict.reason.find("METHOD URL VERSION"), std::string::npos);
  }
}

TEST(RequestLine, PathLongerThanItsLimitIsRefused) {
  HttpRequest request;
  // A path of exactly kPathLimit bytes, the "/" included, is accepted, and one more byte is
  // refused.
  std::string longest = "/" + std::string(kPathLimit - 1, 'a');
  EXPECT_TRUE(ParseRequestLine("GET " + longest + " HTTP/1.0", request).ok);
  // Counted after decoding: "%61" is one byte.
  std::string encoded = "/";
  // The encoded form is about three times longer on the wire but decodes to the same length, so
  // the limit applies to the decoded path.
  for (size_t i = 0; i < kPathLimit - 1; ++i) encoded += "%61";
  EXPECT_TRUE(ParseRequestLine("GET " + encoded + " HTTP/1.0", request).ok);
  HeadVerdict verdict = ParseRequestLine("GET " + longest + "a HTTP/1.0", request);
  EXPECT_FALSE(verdict.ok);
  EXPECT_NE(verdict.reason.find("259"), std::string::npos);
}

struct HeadCase {
  const char* name;
  std::string head;
  bool ok;
  long content_length;  // -1: none
  // An absent Content-Type is expected to be an empty string.
  const char* content_type;
};

void PrintTo(const HeadCase& c, std::ostream* os) { *os << c.name; }

class RequestHeadTest : public testing::TestWithParam<HeadCase> {};

TEST_P(RequestHeadTest, KeepsTheTwoHeadersAsTheBrowserSendsThem) {
  const HeadCase& c = GetParam();
  HttpRequest request;
  HeadVerdict verdict = ParseRequestHead(c.head, request);
  ASSERT_EQ(verdict.ok, c.ok) << c.name << ": " << verdict.reason;
  if (!c.ok) {
    // For a refused head only a non-empty reason is checked, and the fields are not checked.
    EXPECT_FALSE(verdict.reason.empty());
    return;
  }
  if (c.content_length < 0) {
    EXPECT_FALSE(request.content_length.has_value()) << c.name;
  } else {
    ASSERT_TRUE(request.content_length.has_value()) << c.name;
    EXPECT_EQ(*request.content_length, static_cast<size_t>(c.content_length)) << c.name;
  }
  EXPECT_EQ(request.content_type, c.content_type) << c.name;
}

// A complete request line with its CRLF, so each header case begins on the second line.
const std::string kLine = "POST /hoshu/01hosyu_01m.html HTTP/1.1\r\n";

INSTANTIATE_TEST_SUITE_P(
    Heads, RequestHeadTest,
    testing::Values(
        HeadCase{"plain",
                 kLine + "Host: x\r\nContent-Length: 7\r\n"
                         "Content-Type: application/x-www-form-urlencoded",
                 true, 7, "application/x-www-form-urlencoded"},
        HeadCase{"trimmed", kLine + "Content-Length:    12   \r\nContent-Type:  text/plain ", true,
                 12, "text/plain"},
        HeadCase{"lower-case names are other headers",
                 kLine + "content-length: 7\r\n"
                         "content-type: text/plain",
                 true, -1, ""},
        HeadCase{"nine digits", kLine + "Content-Length: 000000012", true, 12, ""},
        HeadCase{"ten digits", kLine + "Content-Length: 0000000012", false, 0, ""},
        HeadCase{"not a number", kLine + "Content-Length: 12abc", false, 0, ""},
        HeadCase{"negative", kLine + "Content-Length: -1", false, 0, ""},
        HeadCase{"empty", kLine + "Content-Length: ", false, 0, ""},
        HeadCase{"two different lengths", kLine + "Content-Length: 1\r\nContent-Length: 2", false,
                 0, ""},
        HeadCase{"the same length twice", kLine + "Content-Length: 2\r\nContent-Length: 2", true, 2,
                 ""},
        HeadCase{"a lone LF stays in its line", kLine + "X: 1\nContent-Length: 5", true, -1, ""},
        HeadCase{"longest header line", kLine + "X: " + std::string(kRequestLineLimit - 3, 'a'),
                 true, -1, ""},
        HeadCase{"header line too long", kLine + "X: " + std::string(kRequestLineLimit - 2, 'a'),
                 false, 0, ""},
        HeadCase{"request line too long",
                 "GET /" + std::string(kRequestLineLimit, 'a') + " HTTP/1.0", false, 0, ""}),
    [](const testing::TestParamInfo<HeadCase>& info) { return TestName(info.param.name); });

TEST(RequestHead, TooManyLinesAreRefused) {
  std::string head = "GET / HTTP/1.0";
  // The request line counts toward kHeadLinesLimit, so the request line plus limit-1 headers
  // passes, and one more header is refused.
  for (size_t i = 1; i < kHeadLinesLimit; ++i) head += "\r\nX: 1";
  HttpRequest request;
  EXPECT_TRUE(ParseRequestHead(head, request).ok);
  head += "\r\nX: 1";
  EXPECT_FALSE(ParseRequestHead(head, request).ok);
}

TEST(RequestHead, HostAndOriginInAnyCase) {
  HttpRequest request;
  // Unlike the two content headers, Host and Origin are matched in any letter case, and their
  // values are trimmed.
  ASSERT_TRUE(
      ParseRequestHead(kLine + "hOsT:  127.0.0.1:18080 \r\nORIGIN: http://evil", request).ok);
  EXPECT_EQ(request.host, "127.0.0.1:18080");
  EXPECT_EQ(request.origin, "http://evil");
  HttpRequest twice;
  // A second Host header is refused.
  EXPECT_FALSE(ParseRequestHead(kLine + "Host: a\r\nHost: b", twice).ok);
}

TEST(RequestHead, EndIsTheFirstEmptyLine) {
  // The result is the offset of the CRLF that ends the last head line, which is 14, the length of
  // the request line. Bare LF pairs and a single trailing CRLF are not an end.
  EXPECT_EQ(FindHeadEnd("GET / HTTP/1.0\r\n\r\nbody"), 14u);
  EXPECT_EQ(FindHeadEnd("GET / HTTP/1.0\n\n"), std::string::npos);
  EXPECT_EQ(FindHeadEnd("GET / HTTP/1.0\r\nX: 1\r\n"), std::string::npos);
}

}  // namespace
}  // namespace z7
