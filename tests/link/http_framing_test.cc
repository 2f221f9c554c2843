// The framing of the link, line by line: what the tool sends byte for byte, and how it takes the
// peer's status lines, header lines, request lines and credentials, including what it refuses.
#include "link/http_framing.h"

#include <gtest/gtest.h>

namespace z7 {
namespace {

TEST(HttpFraming, RequestHeadsAreSentAsTheUnitExpects) {
  // The connection request carries the key material but no Host line, while a file request carries
  // Host; each head ends after its last header line with a single CR LF.
  EXPECT_EQ(BuildRequest(RequestKind::kConnection, "", "10.0.0.5", "abcd", "00FF"),
            "GET /connection.xml HTTP/1.1\r\nCryptoKey: 00FF\r\n");
  EXPECT_EQ(BuildRequest(RequestKind::kFile, "dset-000.txt", "10.0.0.5", "abcd", ""),
            "GET /dset-000.txt HTTP/1.1\r\nHost: 10.0.0.5\r\n");
  // Credentials are the password in Base64 with no scheme word in front.
  EXPECT_EQ(BuildRequest(RequestKind::kAuthorizedFile, "nandemo.txt", "unit", "abcd", ""),
            "GET /nandemo.txt HTTP/1.1\r\nHost: unit\r\nAuthorization: YWJjZA==\r\n");
}

TEST(HttpFraming, ResponseHeadsCarryALengthOnlyForAFileAfterTheHandshake) {
  // In the transferring state the given length is written; in the opening state the same 1234 is
  // sent as 0.
  EXPECT_EQ(BuildResponseHead(200, LinkState::kTransferring, 1234),
            "HTTP/1.1 200 OK\r\nAccept-Encoding: gzip, deflate\r\nConnection: Keep-Alive\r\n"
            "Content-Length: 1234\r\n\r\n");
  EXPECT_EQ(BuildResponseHead(200, LinkState::kOpening, 1234),
            "HTTP/1.1 200 OK\r\nAccept-Encoding: gzip, deflate\r\nConnection: Keep-Alive\r\n"
            "Content-Length: 0\r\n\r\n");
  struct Case {
    int status;
    std::string_view line;
  };
  // Codes the framing does not know, such as 418 and 999, become 500. In the authenticated state
  // each head has Content-Length 0, even though 7 is passed.
  for (Case c :
       {Case{401, "HTTP/1.1 401 Unauthorized\r\n"}, Case{408, "HTTP/1.1 408 Request Time-out\r\n"},
        Case{501, "HTTP/1.1 501 Not Implemented\r\n"},
        Case{302, "HTTP/1.1 302 Moved Temporarily\r\n"},
        Case{418, "HTTP/1.1 500 Internal Server Error\r\n"},
        Case{999, "HTTP/1.1 500 Internal Server Error\r\n"}}) {
    std::string head = BuildResponseHead(c.status, LinkState::kAuthenticated, 7);
    EXPECT_EQ(head.substr(0, c.line.size()), c.line) << c.status;
    EXPECT_NE(head.find("Content-Length: 0\r\n\r\n"), std::string::npos) << c.status;
  }
}

TEST(HttpFraming, StatusLinesNeedACodeBetweenTwoBlanks) {
  struct Case {
    std::string_view line;
    bool taken;
    int status;
  };
  // "HTTP/1.1 200" is refused because no blank follows the code, while "401 " with nothing after
  // the blank is taken. The two-digit "20" is taken but the four-digit "2000" is not, and a
  // refused line leaves the status at -1.
  for (Case c :
       {Case{"HTTP/1.1 200 OK", true, 200}, Case{"HTTP/1.1 404 Not Found", true, 404},
        Case{"HTTP/1.1 401 ", true, 401}, Case{"HTTP/1.1 200", false, -1},
        Case{"HTTP/1.1 20 OK", true, 20}, Case{"HTTP/1.1 2x0 OK", false, -1},
        Case{"HTTP/1.1 2000 OK", false, -1}, Case{"", false, -1}, Case{"garbage", false, -1}}) {
    int status = 0;
    EXPECT_EQ(ReadStatusLine(c.line, status), c.taken) << c.line;
    EXPECT_EQ(status, c.status) << c.line;
  }
  // The class is the hundreds digit for codes from 100 to 599 (299 gives 2), and -1 outside that
  // range.
  EXPECT_EQ(StatusClass(99), -1);
  EXPECT_EQ(StatusClass(100), 1);
  EXPECT_EQ(StatusClass(299), 2);
  EXPECT_EQ(StatusClass(599), 5);
  EXPECT_EQ(StatusClass(600), -1);
}

TEST(HttpFraming, HeaderNamesAreTakenByStateWithoutRegardToCase) {
  CHttpData headers;
  // The name is matched without regard to case and with blanks around it ignored; the value is
  // trimmed too, so "unit-1 " is stored as "unit-1".
  EXPECT_EQ(ParseHeaderLine("server : unit-1 ", LinkState::kOpening, headers),
            HeaderResult::kStored);
  EXPECT_EQ(headers.server, "unit-1");
  EXPECT_EQ(ParseHeaderLine("CONTENT-LENGTH: 120", LinkState::kOpening, headers),
            HeaderResult::kStored);
  EXPECT_EQ(headers.content_length, 120);
  EXPECT_EQ(ParseHeaderLine("Connection: keep-alive", LinkState::kOpening, headers),
            HeaderResult::kStored);
  EXPECT_TRUE(headers.keep_alive);
  // Names of the other state, and lines without a name, are passed over.
  EXPECT_EQ(ParseHeaderLine("Host: x", LinkState::kOpening, headers), HeaderResult::kNotTaken);
  EXPECT_EQ(ParseHeaderLine("Server: x", LinkState::kTransferring, headers),
            HeaderResult::kNotTaken);
  EXPECT_EQ(ParseHeaderLine(": value", LinkState::kTransferring, headers), HeaderResult::kNotTaken);
  EXPECT_EQ(ParseHeaderLine("no colon", LinkState::kTransferring, headers),
            HeaderResult::kNotTaken);
}

TEST(HttpFraming, ContentLengthIsBoundedBeforeAnyoneAllocates) {
  struct Case {
    std::string_view value;
    long long length;
  };
  // 67108864, equal to kMostBodyBytes, is accepted and one byte more is refused. A minus sign, a
  // trailing letter, a value too large for the type and an inner blank all give kBadContentLength
  // instead of a length.
  for (Case c :
       {Case{"0", 0}, Case{"67108864", kMostBodyBytes}, Case{"67108865", kBadContentLength},
        Case{"-1", kBadContentLength}, Case{"12a", kBadContentLength},
        Case{"99999999999999999999", kBadContentLength}, Case{"1 2", kBadContentLength}}) {
    CHttpData headers;
    ParseHeaderLine("Content-Length: " + std::string(c.value), LinkState::kAuthenticated, headers);
    EXPECT_EQ(headers.content_length, c.length) << c.value;
  }
}

TEST(HttpFraming, CredentialsNeedTheBasicSchemeAndValidBase64) {
  struct Case {
    std::string_view line;
    HeaderResult result;
    std::string_view stored;
  };
  // The scheme word is matched without regard to case and may be followed by several blanks, and
  // the decoded text is what gets stored. A missing scheme, a missing value or a character outside
  // Base64 gives kNotBasic and stores nothing.
  for (Case c : {Case{"Authorization: Basic OmFiY2Q=", HeaderResult::kStored, ":abcd"},
                 Case{"authorization: BASIC    YWJjZA==", HeaderResult::kStored, "abcd"},
                 Case{"Authorization: YWJjZA==", HeaderResult::kNotBasic, ""},
                 Case{"Authorization: Basic", HeaderResult::kNotBasic, ""},
                 Case{"Authorization: Basic YW*jZA==", HeaderResult::kNotBasic, ""}}) {
    CHttpData headers;
    EXPECT_EQ(ParseHeaderLine(c.line, LinkState::kAuthenticated, headers), c.result) << c.line;
    EXPECT_EQ(headers.authorization, c.stored) << c.line;
  }
  // Every colon is removed before comparing: an empty user name works, the case counts.
  EXPECT_TRUE(CheckAuthorization(":abcd", "abcd"));
  // "ab:cd" loses its colon and becomes "abcd", which matches; "user:abcd" becomes "userabcd",
  // which does not.
  EXPECT_TRUE(CheckAuthorization("ab:cd", "abcd"));
  EXPECT_FALSE(CheckAuthorization("ABCD", "abcd"));
  // An empty password is never matched, not even by empty credentials.
  EXPECT_FALSE(CheckAuthorization("", ""));
  EXPECT_FALSE(CheckAuthorization("user:abcd", "abcd"));
}

TEST(HttpFraming, Base64RoundTripsAndRefusesWhatIsNotBase64) {
  // Lengths from zero to four cover every padding case, and the last text has bytes above 0x7F.
  for (std::string_view text : {"", "a", "ab", "abc", "abcd", "\x82\xa0\xff\x00z"}) {
    std::string decoded;
    ASSERT_TRUE(Base64Decode(Base64Encode(text), decoded));
    EXPECT_EQ(decoded, text);
  }
  EXPECT_EQ(Base64Encode("abcd"), "YWJjZA==");
  std::string decoded;
  // Refused are a length that is not a multiple of four, padding at the start or between data,
  // data after padding, and a line break inside the text.
  for (std::string_view bad : {"YWJ", "YW=j", "=AAA", "YWJjZA=A", "YWJj\nZA=="}) {
    EXPECT_FALSE(Base64Decode(bad, decoded)) << bad;
  }
}

TEST(HttpFraming, RequestLinesGiveMethodAndDecodedPath) {
  struct Case {
    std::string_view line;
    bool taken;
    RequestMethod method;
    std::string_view path;
  };
  // The leading slash and a decoded %2F both become backslashes, + becomes a blank and the query
  // is dropped. The method is matched without regard to case, an unknown method gives kOther, a
  // bad escape such as %4 is kept as written, and a line with no version is refused.
  for (Case c : {Case{"GET /dset-000.txt HTTP/1.1", true, RequestMethod::kGet, "\\dset-000.txt"},
                 Case{"get /a%2Fb+c?x=/y HTTP/1.1", true, RequestMethod::kGet, "\\a\\b c"},
                 Case{"POST /x HTTP/1.1", true, RequestMethod::kPost, "\\x"},
                 Case{"HEAD /x HTTP/1.1", true, RequestMethod::kHead, "\\x"},
                 Case{"PUT /%4 HTTP/1.1", true, RequestMethod::kOther, "\\%4"},
                 Case{"GET /x", false, RequestMethod::kGet, ""},
                 Case{"GET", false, RequestMethod::kOther, ""}}) {
    RequestLine request;
    EXPECT_EQ(ParseRequestLine(c.line, request), c.taken) << c.line;
    // Method and path are checked only for a line that was taken.
    if (!c.taken) continue;
    EXPECT_EQ(request.method, c.method) << c.line;
    EXPECT_EQ(request.path, c.path) << c.line;
  }
}

}  // namespace
}  // namespace z7
