/*
 * Runs a live HttpServer on loopback and checks its answers by sending raw request text through
 * Exchange and reading the parsed Reply. It covers static files and default pages under root, page
 * and check scripts built from the in-memory state, form posts that change settings, and refusals
 * for foreign hosts or origins, path escapes, malformed, oversized, slow or excess requests. The
 * ServerTest fixture supplies root, port, state, ui, config and server. HttpServerTest starts the
 * server in SetUp with the default config, so tests that need other limits derive from ServerTest
 * and set config before StartServer. Settings are read back with a show command under app_lock,
 * which proves whether a request changed anything.
 */
#include "webserver/http_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>

#include "bridge/page_data.h"
#include "datafiles/phone_book_entry.h"
#include "platform/text.h"
#include "server_fixture.h"

namespace z7 {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so bodies compare byte for byte, CR LF included. A file that cannot be
// opened leaves the stream failed, the iterator range is empty, and the result is "".
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The server is already listening when each test body starts, so config changes made inside these
// tests come too late to affect it.
class HttpServerTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    StartServer();
  }
  // The display line of a show command, trimmed, taken under AppLock like a request.
  std::string Show(const std::string& keys) {
    // Requests take this same mutex, so holding it keeps a request thread from running the engine
    // at the same time as this command.
    std::lock_guard<std::mutex> lock(state.app_lock());
    std::optional<std::string> line = state.engine().RunCommandString(1, keys);
    std::string text = line.value_or("");
    // Drops trailing spaces, e.g. "0002=0c   " becomes "0002=0c". On empty or all-space text,
    // find_last_not_of gives npos, npos + 1 wraps to 0, and the result is "".
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // Reads entry `index` straight from the phone book table at index * kPhoneBookEntrySize bytes,
  // not from any edit copy, so it shows only what has been written back. The index must lie inside
  // the table.
  SpeedDialText TableEntry(int index) {
    std::lock_guard<std::mutex> lock(state.app_lock());
    return ReadSpeedDialEntry(state.data().phone_book + index * kPhoneBookEntrySize);
  }
};

// Builds the six urlencoded fields of one phone book row. Index 7 gives
// m070_0007n1=0312&m070_0007n2=N&m070_0007n3=R&m070_0007n4=<use>&m070_0007n5=01&m070_0007n6=0.
std::string Entry(int index, const std::string& number, const std::string& use) {
  char prefix[16];
  // %04d pads to four digits, giving a ten-character prefix. snprintf truncates to the 16-byte
  // buffer rather than writing past it.
  std::snprintf(prefix, sizeof prefix, "m070_%04dn", index);
  std::string p = prefix;
  return p + "1=" + number + "&" + p + "2=N&" + p + "3=R&" + p + "4=" + use + "&" + p + "5=01&" +
         p + "6=0";
}

// Checks the Content-Type taken from the extension, the folder's default page (hoshu.html inside
// /hoshu/, hoshu.html at root for /), that a query string is ignored, and 404 for a missing file
// or a folder named without its trailing slash.
TEST_F(HttpServerTest, ServesFilesWithTheirKindAndDefaultPages) {
  // Only the page files come from the fixture, so the css file and root default page are made
  // here.
  fs::create_directories(root / "common");
  std::ofstream(root / "common" / "style.css") << "p { color: red }";
  std::ofstream(root / "hoshu.html") << "<html>root</html>";
  struct Case {
    std::string target;
    int status;
    std::string type;
    fs::path file;  // expected body; empty: none
  };
  const Case cases[] = {
      {"/hoshu/01hosyu_01m.html", 200, "text/html", root / "hoshu" / "01hosyu_01m.html"},
      {"/hoshu/", 200, "text/html", root / "hoshu" / "hoshu.html"},
      {"/", 200, "text/html", root / "hoshu.html"},
      {"/hoshu/01hosyu_01m.html?x=1", 200, "text/html", root / "hoshu" / "01hosyu_01m.html"},
      {"/common/page.js", 200, "text/javascript", root / "common" / "page.js"},
      {"/common/style.css", 200, "text/css", root / "common" / "style.css"},
      {"/hoshu/missing.html", 404, "", ""},
      {"/hoshu", 404, "", ""},  // a folder named without its separator
  };
  for (const Case& c : cases) {
    Reply reply = Exchange(port, Get(c.target));
    EXPECT_EQ(reply.status, c.status) << c.target;
    EXPECT_EQ(reply.Header("Content-Type"), c.type) << c.target;
    // These two headers are expected on every reply, the 404s included.
    EXPECT_EQ(reply.Header("Server"), "EasyHttpServer/1.0");
    EXPECT_EQ(reply.Header("Cache-Control"), "no-cache");
    // A 404 carries neither a body nor a Content-Length header.
    if (c.file.empty()) {
      EXPECT_EQ(reply.body, "") << c.target;
      EXPECT_EQ(reply.Header("Content-Length"), "") << c.target;
    } else {
      std::string expected = ReadFile(c.file);
      EXPECT_EQ(reply.body, expected) << c.target;
      EXPECT_EQ(reply.Header("Content-Length"), std::to_string(expected.size()));
    }
  }
}

// A page's .js is built by MakePageScript from the current state on every request, never read from
// or written to disk.
TEST_F(HttpServerTest, PageScriptIsMadeFromMemoryEachTime) {
  Reply first = Exchange(port, Get("/hoshu/01hosyu_01m.js"));
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.Header("Content-Type"), "text/javascript");
  EXPECT_EQ(first.Header("X-Content-Type-Options"), "nosniff");
  {
    // Built under the lock, as the server builds it, so nothing changes the state between the two
    // reads.
    std::lock_guard<std::mutex> lock(state.app_lock());
    EXPECT_EQ(first.body, MakePageScript(state, "01hosyu_01m.js"));
  }
  EXPECT_FALSE(fs::exists(root / "hoshu" / "01hosyu_01m.js"));
  // The post changes setting 0002, so a script built afterwards must differ from the first.
  Exchange(port, Post("/hoshu/01hosyu_01m.html", "h0002=0"));
  Reply second = Exchange(port, Get("/hoshu/01hosyu_01m.js"));
  EXPECT_NE(second.body, first.body) << "made again from the current data";
  // A script that comes out empty, and HEAD answered like GET.
  EXPECT_EQ(Exchange(port, Get("/hoshu/01hosyu_00m.js")).status, 404);
  EXPECT_EQ(Exchange(port, Get("/hoshu/nosuchpage.js")).status, 404);
  Reply head = Exchange(port, "HEAD /hoshu/01hosyu_01m.js HTTP/1.0\r\n" + HostLine() + "\r\n");
  EXPECT_EQ(head.status, 200);
  // The HEAD reply is expected to carry the same body as the GET.
  EXPECT_EQ(head.body, second.body);
}

// check.js lists the findings of a check run on the current settings, and its summary line counts
// errors and warnings.
TEST_F(HttpServerTest, CheckScriptIsTheCheckOfTheCurrentConfiguration) {
  Reply clean = Exchange(port, Get("/hoshu/check.js"));
  ASSERT_EQ(clean.status, 200);
  EXPECT_EQ(clean.Header("Content-Type"), "text/javascript");
  // The server answers in CP932, so the expected text is converted first. The dereference assumes
  // the conversion succeeds.
  EXPECT_EQ(
      clean.body,
      *Utf8ToCp932("var z7Findings = [];\r\nvar z7CheckSummary = \"エラー 0 件、警告 0 件\";\r\n"));
  // A subnet mask with a hole, set through its page, is in the next answer.
  Exchange(port, Post("/hoshu/14hosyu_01m.html", "h9400_1=255000255000"));
  Reply broken = Exchange(port, Get("/hoshu/check.js"));
  // The finding carries its kind, a code, then 9400 and 1, which match the posted field h9400_1.
  EXPECT_NE(broken.body.find("[\"error\",\"lan-mask\",\"9400\",\"1\","), std::string::npos)
      << broken.body;
  EXPECT_NE(broken.body.find(*Utf8ToCp932("\"エラー 1 件、警告 0 件\"")), std::string::npos)
      << broken.body;
  // Like page scripts, check.js is generated and never written to disk.
  EXPECT_FALSE(fs::exists(root / "hoshu" / "check.js"));
}

TEST_F(HttpServerTest, SubmissionChangesTheSettingAndAnswersThePage) {
  // Precondition: the setting must not already hold the posted value, or the later equality would
  // prove nothing.
  ASSERT_NE(Show("*0002#"), "0002=0c");
  Reply reply = Exchange(port, Post("/hoshu/01hosyu_01m.html", "h0002=0"));
  EXPECT_EQ(reply.status, 200);
  // A successful post is answered with the page file exactly as it is on disk.
  EXPECT_EQ(reply.body, ReadFile(root / "hoshu" / "01hosyu_01m.html"));
  EXPECT_EQ(Show("*0002#"), "0002=0c");
  // Another content type is answered as a GET and changes nothing.
  Exchange(port, Post("/hoshu/01hosyu_01m.html", "h0002=1", "text/plain"));
  EXPECT_EQ(Show("*0002#"), "0002=0c");
  // Even with a charset parameter added, the form is not decoded: the setting stays as before.
  Exchange(port, Post("/hoshu/01hosyu_01m.html", "h0002=1",
                      "application/x-www-form-urlencoded; charset=Shift_JIS"));
  EXPECT_EQ(Show("*0002#"), "0002=0c");
}

TEST_F(HttpServerTest, FailedCommandRedirectsTheCommandPageWithItsMask) {
  // "00021." is a command the engine rejects. "0002*1." below is accepted.
  Reply reply = Exchange(port, Post("/hoshu/command.html", "cmd=00021."));
  ASSERT_EQ(reply.status, 200);
  // The error mask is left in the bridge by the failed command and is what the redirect carries.
  uint32_t mask = state.bridge().command_error_mask;
  ASSERT_NE(mask, 0u);
  std::string page = ReadFile(root / "hoshu" / "command.html");
  std::string redirect = "location.replace(\"http://127.0.0.1:" + std::to_string(port) +
                         "/hoshu/command.html?e" + std::to_string(mask) + "\");";
  // The reply opens with a wrapper HTML head holding the redirect script, and the page file
  // follows inside the same body.
  EXPECT_EQ(reply.body.find("<HTML>\r\n<HEAD>\r\n"), 0u);
  EXPECT_NE(reply.body.find(redirect), std::string::npos) << reply.body.substr(0, 200);
  EXPECT_NE(reply.body.find(page), std::string::npos);
  // Content-Length counts the wrapper as well, not only the page file.
  EXPECT_EQ(reply.Header("Content-Length"), std::to_string(reply.body.size()));
  // A command that works sends the page alone; no script names a file of the disk.
  Reply fine = Exchange(port, Post("/hoshu/command.html", "cmd=0002*1."));
  EXPECT_EQ(fine.body, page);
  // No reply, wrapper or not, reveals where root lies on disk.
  EXPECT_EQ(fine.body.find(root.string()), std::string::npos);
}

// A refused value is named by the next script of the page it was posted to, after the script's
// own bytes, and only there; the command page after its redirect gets its text and refusals in
// the scripts that carry the mask.
TEST_F(HttpServerTest, RefusalsFollowTheAnsweredPageScriptOnce) {
  const std::string page = "/hoshu/06hosyu_04m";
  // n2=77 is out of range, so it is refused while the other fields of the row are taken.
  Exchange(port, Post(page + ".html", "h614_01_01n1=03&h614_01_01n2=77&h614_01_01n3=07"));
  Reply answered = Exchange(port, Get(page + ".js"));
  // The second fetch is the plain script. The refusal list is handed out once, to the first script
  // of that page.
  Reply again = Exchange(port, Get(page + ".js"));
  ASSERT_EQ(answered.status, 200);
  EXPECT_EQ(again.body.find("arRefused"), std::string::npos);
  // The answered body begins with exactly the plain script's bytes, so refusals are only appended.
  ASSERT_EQ(answered.body.substr(0, again.body.size()), again.body);
  // 36 characters: CR LF (2), var arRefused=[[ (16), the quoted field name (14), the comma (1),
  // then the opening quote and 77 (3).
  EXPECT_EQ(answered.body.substr(again.body.size(), 36),
            "\r\nvar arRefused=[[\"h614_01_01n2\",\"77");
  EXPECT_NE(answered.body.find(*Utf8ToCp932("「77」 範囲外です (0-12)")), std::string::npos);
  EXPECT_EQ(answered.Header("Content-Length"), std::to_string(answered.body.size()));

  // The last part, 999*1., names no known command, so the post fails and leaves a mask.
  Exchange(port, Post("/hoshu/command.html", "cmd=0082*101-202.999*1."));
  // This is the script address the command page reaches after its redirect.
  std::string marked =
      "/hoshu/30command_01m.js?e" + std::to_string(state.bridge().command_error_mask);
  // Without the mask the command script carries no refusals, and fetching it does not use them up.
  EXPECT_EQ(Exchange(port, Get("/hoshu/30command_01m.js")).body.find("arRefused"),
            std::string::npos);
  Reply command = Exchange(port, Get(marked));
  EXPECT_NE(command.body.find("var arCommandText=\"0082*101-202.999*1.\";"), std::string::npos)
      << command.body;
  EXPECT_NE(command.body.find(*Utf8ToCp932("「999*1.」: このコマンド番号はありません")),
            std::string::npos);
  // Another page's script never receives this page's refusals.
  EXPECT_EQ(Exchange(port, Get("/hoshu/01hosyu_01m.js")).body.find("arRefused"), std::string::npos);
  // A second fetch with the same mask finds the refusals already consumed.
  EXPECT_EQ(Exchange(port, Get(marked)).body.find("arRefused"), std::string::npos);
}

TEST_F(HttpServerTest, PhoneBookMessageIsShownInThePageAndNotified) {
  // A use of "0" is accepted but raises a message naming the entry.
  Reply reply = Exchange(port, Post("/hoshu/16tansyuku_01m.html", Entry(7, "0312", "0")));
  ASSERT_EQ(reply.status, 200);
  std::string message = "短縮番号 0007 の用途が「0」または範囲外に設定されています。";
  std::optional<std::string> cp932 = Utf8ToCp932(message);
  ASSERT_TRUE(cp932);
  // The message is put into the page body under the z7message marker, so Content-Length is
  // recomputed for the longer body.
  EXPECT_NE(reply.body.find("z7message"), std::string::npos);
  EXPECT_NE(reply.body.find(*cp932), std::string::npos);
  EXPECT_EQ(reply.Header("Content-Length"), std::to_string(reply.body.size()));
  // The same CP932 text also goes once to the UI's notification.
  ASSERT_EQ(ui.notified().size(), 1u);
  EXPECT_EQ(ui.notified()[0], *cp932);
  // A clean submission shows nothing.
  Reply clean = Exchange(port, Post("/hoshu/16tansyuku_01m.html", Entry(8, "0313", "1")));
  EXPECT_EQ(clean.body, ReadFile(root / "hoshu" / "16tansyuku_01m.html"));
  // A clean entry leaves the page untouched and adds no notification.
  EXPECT_EQ(ui.notified().size(), 1u);
}

// Posted phone book rows go to an edit copy first and reach the table when a page script is next
// built, or when the server stops.
TEST_F(HttpServerTest, PhoneBookEditsReachTheTableAtTheNextScriptOrAtStop) {
  Exchange(port, Post("/hoshu/16tansyuku_01m.html", Entry(30, "0330", "1")));
  EXPECT_EQ(TableEntry(30).number, "") << "only the edit copy until the next script";
  Exchange(port, Get("/hoshu/16tansyuku_01m.js"));
  EXPECT_EQ(TableEntry(30).number, "0330");
  Exchange(port, Post("/hoshu/16tansyuku_01m.html", Entry(31, "0331", "1")));
  // Stop writes back the pending edit even though no script was requested.
  server->Stop();
  EXPECT_EQ(TableEntry(31).number, "0331");
}

// A name posted for extension 101 must still be there after its own script and another page's
// script have been built, i.e. later write-backs do not overwrite it.
TEST_F(HttpServerTest, ExtensionNameSurvivesTheNextPageScript) {
  Exchange(port, Post("/hoshu/17tel_14m.html", "m072_101n1=101&m072_101n2=NEWNAME&m072_101n3=NR"));
  Exchange(port, Get("/hoshu/17tel_14m.js"));
  Exchange(port, Get("/hoshu/01hosyu_01m.js"));
  Reply script = Exchange(port, Get("/hoshu/17tel_14m.js"));
  EXPECT_NE(script.body.find("NEWNAME"), std::string::npos);
}

TEST_F(HttpServerTest, ForeignHostOrOriginIsForbidden) {
  struct Case {
    const char* name;
    std::string request;
    int status;
  };
  std::string own = "127.0.0.1:" + std::to_string(port);
  std::string local = "localhost:" + std::to_string(port);
  std::string body = "h0002=0";
  // Content-Length 7 matches the seven bytes of body ("h0002=0").
  auto post = [&](const std::string& host, const std::string& origin) {
    return "POST /hoshu/01hosyu_01m.html HTTP/1.1\r\n" + host +
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n" + origin +
           "\r\n" + body;
  };
  const Case cases[] = {
      {"no Host", "GET /hoshu/ HTTP/1.0\r\n\r\n", 403},
      {"foreign Host",
       "GET /hoshu/ HTTP/1.1\r\nHost: evil.example:" + std::to_string(port) + "\r\n\r\n", 403},
      {"rebinding Host", "GET /hoshu/01hosyu_01m.js HTTP/1.1\r\nHost: evil.example\r\n\r\n", 403},
      {"other port", "GET /hoshu/ HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n", 403},
      {"localhost", "GET /hoshu/ HTTP/1.1\r\nHost: " + local + "\r\n\r\n", 200},
      {"LOCALHOST", "GET /hoshu/ HTTP/1.1\r\nHost: LOCALHOST:" + std::to_string(port) + "\r\n\r\n",
       200},
      {"foreign Origin", post("Host: " + own + "\r\n", "Origin: http://evil.example\r\n"), 403},
      {"null Origin", post("Host: " + own + "\r\n", "Origin: null\r\n"), 403},
      {"https Origin", post("Host: " + own + "\r\n", "Origin: https://" + own + "\r\n"), 403},
      {"foreign Host on a POST", post("Host: evil.example\r\n", ""), 403},
  };
  for (const Case& c : cases) {
    Reply reply = Exchange(port, c.request);
    EXPECT_EQ(reply.status, c.status) << c.name;
    if (c.status == 403) {
      EXPECT_NE(reply.body.find("403 Forbidden: "), std::string::npos);
    }
  }
  // Every refused post here was stopped before its form was decoded.
  EXPECT_NE(Show("*0002#"), "0002=0c") << "no refused form was decoded";
  // Both own spellings of Origin are accepted, and only then does the setting change.
  for (const std::string& origin : {"http://" + own, "http://" + local}) {
    EXPECT_EQ(Exchange(port, post("Host: " + own + "\r\n", "Origin: " + origin + "\r\n")).status,
              200)
        << origin;
  }
  EXPECT_EQ(Show("*0002#"), "0002=0c");
}

// A page of another origin must not read the settings through a script tag or send a form, even
// without an Origin: the browser's Sec-Fetch-Site and Referer name the page behind the request.
TEST_F(HttpServerTest, RequestsFromPagesOfOtherOriginsAreForbidden) {
  std::string port_text = std::to_string(port);
  std::string own = "http://127.0.0.1:" + port_text;
  // The phone book script contains arVals, so a 200 here means the settings would be readable by
  // the requesting page.
  auto get = [&](const std::string& headers) {
    return "GET /hoshu/16tansyuku_01m.js HTTP/1.1\r\nHost: 127.0.0.1:" + port_text + "\r\n" +
           headers + "\r\n";
  };
  auto post = [&](const std::string& headers) {
    return "POST /hoshu/01hosyu_01m.html HTTP/1.1\r\nHost: 127.0.0.1:" + port_text +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n" +
           headers + "\r\nh0002=0";
  };
  struct Case {
    const char* name;
    std::string request;
    int status;
  };
  // Sec-Fetch-Site of none or same-origin passes, while same-site and cross-site fail even beside
  // an own Referer. A Referer must be http with the exact own host and port, so a prefix match or
  // a match inside the query is not enough. Two different Sec-Fetch-Site values are a 400.
  const Case cases[] = {
      {"no marks at all (a client of its own)", get(""), 200},
      {"same-origin", get("Sec-Fetch-Site: same-origin\r\n"), 200},
      {"typed into the address bar", get("Sec-Fetch-Site: none\r\n"), 200},
      {"own page as Referer", get("Referer: " + own + "/hoshu/16tansyuku_01m.html\r\n"), 200},
      {"localhost page as Referer", get("Referer: http://localhost:" + port_text + "/\r\n"), 200},
      {"own Origin", get("Origin: " + own + "\r\n"), 200},
      {"all three of our own",
       get("Sec-Fetch-Site: same-origin\r\nOrigin: " + own + "\r\nReferer: " + own + "/\r\n"), 200},
      {"cross-site", get("Sec-Fetch-Site: cross-site\r\n"), 403},
      {"same-site: another port of 127.0.0.1", get("sec-fetch-site: same-site\r\n"), 403},
      {"cross-site beside an own Referer",
       get("Sec-Fetch-Site: cross-site\r\nReferer: " + own + "/\r\n"), 403},
      {"foreign Origin on a GET", get("Origin: http://127.0.0.1:1\r\n"), 403},
      {"foreign Referer", get("Referer: http://evil.example/page.html\r\n"), 403},
      {"Referer of another port", get("Referer: http://127.0.0.1:1/page.html\r\n"), 403},
      {"Referer whose host only begins like ours", get("Referer: " + own + ".evil.example/\r\n"),
       403},
      {"own address in a foreign Referer's query",
       get("Referer: http://evil.example/?" + own + "/\r\n"), 403},
      {"https Referer", get("Referer: https://127.0.0.1:" + port_text + "/\r\n"), 403},
      {"two different marks", get("Sec-Fetch-Site: none\r\nSec-Fetch-Site: cross-site\r\n"), 400},
      {"form with a foreign Referer and no Origin", post("Referer: http://evil.example/\r\n"), 403},
      {"form marked cross-site with no Origin", post("Sec-Fetch-Site: cross-site\r\n"), 403},
      {"form marked same-site with no Origin", post("Sec-Fetch-Site: same-site\r\n"), 403},
  };
  for (const Case& c : cases) {
    Reply reply = Exchange(port, c.request);
    EXPECT_EQ(reply.status, c.status) << c.name;
    if (c.status == 200) {
      // Refused answers must not carry the script body at all.
      EXPECT_NE(reply.body.find("arVals"), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(reply.body.find("arVals"), std::string::npos) << c.name;
    }
  }
  EXPECT_NE(Show("*0002#"), "0002=0c") << "no refused form was decoded";
  // An own form carrying all three marks is decoded, which shows the refusals above came from the
  // marks and not from the form.
  Reply own_form = Exchange(port, post("Sec-Fetch-Site: same-origin\r\nOrigin: " + own +
                                       "\r\nReferer: " + own + "/hoshu/01hosyu_01m.html\r\n"));
  EXPECT_EQ(own_form.status, 200);
  EXPECT_EQ(Show("*0002#"), "0002=0c");
}

TEST_F(HttpServerTest, TraversalAndOddPathsAreNotFound) {
  // A sibling of root, outside the served tree, whose body "secret" must never appear.
  fs::path outside = root.parent_path() / (root.filename().string() + "-secret.txt");
  std::ofstream(outside) << "secret";
  // A file link inside hoshu that points out of root.
  fs::create_symlink(outside, root / "hoshu" / "link.txt");
  std::string name = outside.filename().string();
  // Raw and percent-encoded dot segments, backslashes, doubled and encoded slashes, encoded NUL
  // and newline, and the outward link must all be 404.
  for (const std::string& target : std::vector<std::string>{
           "/../" + name,
           "/hoshu/../../" + name,
           "/hoshu/%2e%2e/%2e%2e/" + name,
           "/hoshu/%2E%2E%2F%2E%2E%2F" + name,
           "/hoshu/..%5c..%5c" + name,
           "/hoshu/..\\..\\" + name,
           "//etc/passwd",
           "/%2fetc/passwd",
           "/hoshu/01hosyu_01m.html%00",
           "/hoshu/01hosyu_01m.html%00.js",
           "/hoshu/%0a01hosyu_01m.html",
           "/hoshu/link.txt",
           "/hoshu//01hosyu_01m.html",
       }) {
    Reply reply = Exchange(port, Get(target));
    EXPECT_EQ(reply.status, 404) << target;
    EXPECT_EQ(reply.body.find("secret"), std::string::npos) << target;
  }
  // Deleted here because it lies outside root.
  fs::remove(outside);
}

// Links are served when their target resolves inside root, whether a folder alias or a file link.
// A link leading outside is 404, even when reached through the alias.
TEST_F(HttpServerTest, LinksInThePageFolderAreFollowedOnlyWhileTheyStayInside) {
  fs::path outside = root.parent_path() / (root.filename().string() + "-outside");
  fs::create_directory(outside);
  std::ofstream(outside / "secret.html") << "secret";
  fs::create_directory_symlink(root / "hoshu", root / "alias");
  fs::create_symlink(root / "hoshu" / "01hosyu_01m.html", root / "hoshu" / "page-link.html");
  fs::create_directory_symlink(outside, root / "hoshu" / "out");
  Reply direct = Exchange(port, Get("/hoshu/01hosyu_01m.html"));
  ASSERT_EQ(direct.status, 200);
  for (const char* target : {"/alias/01hosyu_01m.html", "/hoshu/page-link.html"}) {
    Reply reply = Exchange(port, Get(target));
    EXPECT_EQ(reply.status, 200) << target;
    EXPECT_EQ(reply.body, direct.body) << target;
  }
  for (const char* target : {"/hoshu/out/secret.html", "/alias/out/secret.html", "/hoshu/out/",
                             "/hoshu", "/hoshu/no-such-page.html", "/hoshu/01hosyu_01m.html/x"}) {
    Reply reply = Exchange(port, Get(target));
    EXPECT_EQ(reply.status, 404) << target;
    EXPECT_EQ(reply.body.find("secret"), std::string::npos) << target;
  }
  fs::remove_all(outside);
}

TEST_F(HttpServerTest, MalformedRequestsGetAClearAnswer) {
  struct Case {
    const char* name;
    std::string request;
    int status;
    const char* reason;
  };
  // Each refusal body names its reason. A 1100-character line exceeds the 1023 line limit, a
  // 300-character path exceeds 259, and DELETE gets 501 listing GET and POST. The first two cases
  // send no Host and still get 400, not 403, so these checks run before the host check.
  const Case cases[] = {
      {"no URL", "GET\r\n" + HostLine() + "\r\n", 400, "METHOD URL VERSION"},
      {"other method", "DELETE /hoshu/ HTTP/1.0\r\n" + HostLine() + "\r\n", 501, "GET, POST"},
      {"long request line", "GET /" + std::string(1100, 'a') + " HTTP/1.0\r\n\r\n", 400,
       "longer than 1023"},
      {"long path", "GET /" + std::string(300, 'a') + " HTTP/1.0\r\n\r\n", 400, "259"},
      {"bad length", "POST / HTTP/1.0\r\n" + HostLine() + "Content-Length: 1x\r\n\r\n", 400,
       "Content-Length"},
      {"ten-digit length",
       "POST / HTTP/1.0\r\n" + HostLine() + "Content-Length: 1234567890\r\n\r\n", 400,
       "1 to 9 digits"},
      {"endless head", "GET / HTTP/1.0\r\n" + std::string(20000, 'x'), 400, "head"},
  };
  for (const Case& c : cases) {
    Reply reply = Exchange(port, c.request);
    EXPECT_EQ(reply.status, c.status) << c.name;
    EXPECT_NE(reply.body.find(c.reason), std::string::npos) << c.name << ": " << reply.body;
  }
}

TEST_F(HttpServerTest, BodyAboveTheLimitIsRefusedAndTheLimitItselfIsAnswered) {
  // A body of exactly body_limit bytes is accepted; text/plain makes it be answered like a GET.
  std::string at_limit(config.body_limit, 'a');
  Reply whole = Exchange(port, Post("/hoshu/01hosyu_01m.html", at_limit, "text/plain"));
  EXPECT_EQ(whole.status, 200);
  // Refused from the head alone: the body is never sent.
  Reply over = Exchange(port, "POST /hoshu/01hosyu_01m.html HTTP/1.0\r\n" + HostLine() +
                                  "Content-Type: application/x-www-form-urlencoded\r\n"
                                  "Content-Length: " +
                                  std::to_string(config.body_limit + 1) + "\r\n\r\n");
  // One byte over the limit is refused from the Content-Length alone, before any body is read.
  EXPECT_EQ(over.status, 400);
  EXPECT_NE(over.body.find("2024000"), std::string::npos);
}

TEST_F(HttpServerTest, IdleConnectionDoesNotHoldUpOthers) {
  SocketHandle idle;
  std::string error;
  ASSERT_TRUE(idle.Connect("127.0.0.1", port, std::chrono::seconds(5), error));
  idle.SendAll("GET /hoshu/ HTTP/1.0\r\n");  // and then nothing: its head never ends
  // Answered while the idle one is still waiting for its head (10 s and more).
  Reply reply = Exchange(port, Get("/hoshu/01hosyu_01m.js"), std::chrono::seconds(8));
  EXPECT_EQ(reply.status, 200);
}

TEST_F(HttpServerTest, ParallelClientsAllGetAnswers) {
  constexpr int kClients = 24;
  std::vector<std::thread> clients;
  std::atomic<int> answered{0};
  for (int i = 0; i < kClients; ++i) {
    // Even threads request the script and odd threads the page, so both kinds of answer run at the
    // same time.
    clients.emplace_back([&, i] {
      std::string target = i % 2 == 0 ? "/hoshu/01hosyu_01m.js" : "/hoshu/01hosyu_01m.html";
      if (Exchange(port, Get(target)).status == 200) answered.fetch_add(1);
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(answered.load(), kClients);
}

TEST_F(HttpServerTest, StopClosesWaitingConnectionsAndTheListener) {
  SocketHandle idle;
  std::string error;
  ASSERT_TRUE(idle.Connect("127.0.0.1", port, std::chrono::seconds(5), error));
  server->Stop();  // returns although the idle connection never finishes its head
  EXPECT_FALSE(server->IsRunning());
  std::string raw;
  // Either a close or a failed read counts, as long as no bytes arrive.
  IoResult closed = idle.ReceiveSome(raw, 100, std::chrono::seconds(5));
  EXPECT_TRUE(closed == IoResult::kClosed || closed == IoResult::kFailed);
  EXPECT_EQ(raw, "");
  SocketHandle late;
  // The listener is gone too, so a new connection to the port fails.
  EXPECT_FALSE(late.Connect("127.0.0.1", port, std::chrono::seconds(2), error));
  // Started again, it serves again.
  ASSERT_TRUE(server->Start(port));
  EXPECT_EQ(Exchange(port, Get("/hoshu/")).status, 200);
}

// This fixture does not start a server, so its tests build their own HttpServer objects.
class ServerStartTest : public ServerTest {};

TEST_F(ServerStartTest, TakenPortMovesToTheNextAndFiveTakenFail) {
  // Ports this test holds itself: `taken`, then the five after it.
  std::vector<SocketHandle> held = HoldPortRun(1 + kPortsTried);
  ASSERT_EQ(held.size(), 1u + kPortsTried) << "no run of free ports in 20000-25999";
  int taken = held[0].LocalPort();
  // Frees taken+1, so Start(taken) finds taken busy and binds the next port.
  held[1].Close();
  HttpServer second(state, &ui, config);
  ASSERT_TRUE(second.Start(taken));
  EXPECT_EQ(second.Port(), taken + 1);
  // Start on a running server returns false.
  EXPECT_FALSE(second.Start(taken)) << "already running";
  second.Stop();
  std::string error;
  // Takes taken+1 back, so starting at taken+1 finds every port it tries held.
  ASSERT_TRUE(held[1].Listen("127.0.0.1", taken + 1, 1, error)) << error;
  size_t before = ui.shown().size();
  HttpServer third(state, &ui, config);
  EXPECT_FALSE(third.Start(taken + 1));
  std::vector<std::string> shown = ui.shown();
  // A failed start shows two CP932 messages: the bind error with its err detail, then the start
  // failure.
  ASSERT_EQ(shown.size(), before + 2);
  EXPECT_EQ(Cp932ToUtf8(shown[before]).find("\nバインドに失敗しました。\nerr:"), 0u);
  EXPECT_EQ(Cp932ToUtf8(shown[before + 1]), "\nサーバの起動に失敗しました。\n");
}

TEST_F(ServerTest, ShortBodyIsRefusedAndChangesNothing) {
  // body_timeout must be set before StartServer reads the config.
  config.body_timeout = std::chrono::milliseconds(1000);
  StartServer();
  std::string request = "POST /hoshu/01hosyu_01m.html HTTP/1.0\r\n" + HostLine() +
                        "Content-Type: application/x-www-form-urlencoded\r\n"
                        "Content-Length: 20\r\n\r\nh0002=0";
  Reply reply = Exchange(port, request);
  EXPECT_EQ(reply.status, 400);
  // Only 7 of the 20 promised bytes arrive. After the timeout the reply names both counts.
  EXPECT_NE(reply.body.find("7 of 20"), std::string::npos) << reply.body;
  std::lock_guard<std::mutex> lock(state.app_lock());
  // Compares the first seven characters instead of trimming, which is enough to tell the posted
  // value apart.
  EXPECT_NE(state.engine().RunCommandString(1, "*0002#").value_or("").substr(0, 7), "0002=0c");
}

}  // namespace
}  // namespace z7

namespace z7 {
namespace {

TEST_F(ServerTest, ConnectionsBeyondTheWorkerCapAreToldToComeBack) {
  // Two idle connections take both workers, so a third connection is refused with 503.
  config.worker_limit = 2;
  StartServer();
  std::vector<SocketHandle> idle(2);
  std::string error;
  for (SocketHandle& connection : idle) {
    ASSERT_TRUE(connection.Connect("127.0.0.1", port, std::chrono::seconds(5), error));
  }
  Reply refused = Exchange(port, Get("/hoshu/"));
  EXPECT_EQ(refused.status, 503);
  // Destroying the handles closes the connections. Their workers are freed asynchronously, so the
  // loop below retries up to 50 times, 100 ms apart, about 5 s in all.
  idle.clear();  // their workers end when they see the close
  bool served = false;
  for (int tries = 0; tries < 50 && !served; ++tries) {
    served = Exchange(port, Get("/hoshu/")).status == 200;
    if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(served);
}

TEST_F(ServerTest, OneWorkerAnswersOneClientAfterAnotherWithoutRefusingAny) {
  // The gatekeeper refuses only while the one worker answers: once that worker is idle (which
  // it is again before its client sees the close), the next connection is the worker's.
  config.worker_limit = 1;
  StartServer();
  // Fifty sequential requests through one worker: none may be refused, since each finishes before
  // the next connects.
  for (int i = 0; i < 50; ++i) {
    Reply reply = Exchange(port, Get(i % 2 == 0 ? "/hoshu/01hosyu_01m.js" : "/hoshu/"));
    ASSERT_EQ(reply.status, 200) << "request " << i << ": " << reply.body;
  }
}

TEST_F(ServerTest, ClientsBeyondTheCapAreEachAnsweredOrToldToComeBack) {
  // More clients at once than workers: every connection gets an answer, a page or the busy
  // page, none is dropped or left waiting, and the workers serve on afterwards.
  config.worker_limit = 2;
  StartServer();
  constexpr int kClients = 6;
  constexpr int kRequests = 10;
  std::atomic<int> served{0};
  std::atomic<int> refused{0};
  std::atomic<int> other{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&] {
      for (int request = 0; request < kRequests; ++request) {
        int status = Exchange(port, Get("/hoshu/01hosyu_01m.js")).status;
        (status == 200 ? served : status == 503 ? refused : other).fetch_add(1);
      }
    });
  }
  for (std::thread& client : clients) client.join();
  // Every request gets either 200 or 503. Nothing is dropped or answered otherwise, and at least
  // one request is served.
  EXPECT_EQ(other.load(), 0);
  EXPECT_EQ(served.load() + refused.load(), kClients * kRequests);
  EXPECT_GT(served.load(), 0);
  // After the burst the workers still serve.
  EXPECT_EQ(Exchange(port, Get("/hoshu/")).status, 200);
}

TEST_F(ServerTest, RequestThatCannotGetTheLockIsAnsweredBusyAndChangesNothing) {
  // With lock_tries 3, a request that keeps finding the lock taken gives up after three tries.
  config.lock_tries = 3;
  StartServer();
  {
    // The test holds app_lock across the whole request, so the server cannot get it and answers
    // 503 busy without decoding the form.
    std::lock_guard<std::mutex> held(state.app_lock());
    Reply reply = Exchange(port, Post("/hoshu/01hosyu_01m.html", "h0002=0"));
    EXPECT_EQ(reply.status, 503);
    EXPECT_NE(reply.body.find("busy"), std::string::npos);
  }
  std::lock_guard<std::mutex> lock(state.app_lock());
  EXPECT_NE(state.engine().RunCommandString(1, "*0002#").value_or("").substr(0, 7), "0002=0c");
}

TEST_F(ServerTest, HeadThatNeverEndsIsToldSoAfterItsTimeOut) {
  // The head below never ends with a blank line. After head_timeout the server answers 400 instead
  // of waiting on.
  config.head_timeout = std::chrono::milliseconds(1000);
  StartServer();
  Reply reply = Exchange(port, "GET /hoshu/ HTTP/1.0\r\n" + HostLine());
  EXPECT_EQ(reply.status, 400);
  EXPECT_NE(reply.body.find("did not come whole"), std::string::npos) << reply.body;
}

}  // namespace
}  // namespace z7

namespace z7 {
namespace {

// A client that sends a head and then its body a byte at a time, each byte well inside the pause
// the server allows, until the server answers or closes (or `give_up` has passed).
struct Dripper {
  // Request head plus the start of the body, sent in one piece.
  std::string head;
  // Both the receive wait and the pause between body bytes.
  std::chrono::milliseconds between{300};
  // Total time before Run stops on its own, even if the server has neither answered nor closed.
  std::chrono::seconds give_up{20};
  std::string raw;  // what the server sent back
  bool closed = false;

  // Connects, sends the head, then alternates waiting for a reply and sending one body byte. Once
  // any reply bytes have arrived it only reads, until the server closes or give_up passes. Failing
  // to connect returns with closed still false.
  void Run(int port) {
    SocketHandle client;
    std::string error;
    if (!client.Connect("127.0.0.1", port, std::chrono::seconds(5), error)) return;
    client.set_cipher_mode(CipherMode::kNone);
    client.SendAll(head);
    auto end = std::chrono::steady_clock::now() + give_up;
    while (std::chrono::steady_clock::now() < end) {
      IoResult got = client.ReceiveSome(raw, 1 << 16, between);
      if (got == IoResult::kClosed || got == IoResult::kFailed) {
        closed = true;
        return;
      }
      // A byte is sent only when the wait timed out with nothing received, which keeps the body
      // dripping until the server answers.
      if (got == IoResult::kTimedOut && raw.empty()) client.SendAll("a");
    }
  }
};

TEST_F(ServerTest, DrippingBodiesAreCutOffAtTheirDeadlineAndOthersAreAnsweredMeanwhile) {
  // Three workers and three drippers, so every worker is busy with a slow body.
  config.worker_limit = 3;
  config.body_timeout = std::chrono::milliseconds(1000);
  StartServer();
  std::string head = "POST /hoshu/01hosyu_01m.html HTTP/1.0\r\n" + HostLine() +
                     "Content-Type: application/x-www-form-urlencoded\r\n"
                     "Content-Length: 1000\r\n\r\nh0002=0&x=";
  std::vector<Dripper> drippers(static_cast<size_t>(config.worker_limit));
  for (Dripper& dripper : drippers) dripper.head = head;
  std::vector<std::thread> threads;
  for (Dripper& dripper : drippers) threads.emplace_back([&] { dripper.Run(port); });
  // Every worker is taken by a dripper; once their deadline has cut them off, a page is served
  // although they are still dripping (each would need 1000 × 0.3 s).
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  bool served = false;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // A page is served once the deadline has freed a worker, even though the drippers are still
  // sending. Retries run for up to 15 s.
  while (!served && std::chrono::steady_clock::now() < give_up) {
    served = Exchange(port, Get("/hoshu/"), std::chrono::seconds(5)).status == 200;
    if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(served);
  for (const Dripper& dripper : drippers) {
    // Each dripper got a 400 naming the timeout, and then a close.
    EXPECT_TRUE(dripper.closed);
    Reply reply = ParseReply(dripper.raw);
    EXPECT_EQ(reply.status, 400) << dripper.raw;
    EXPECT_NE(reply.body.find("did not come whole in time"), std::string::npos) << reply.body;
  }
  std::lock_guard<std::mutex> lock(state.app_lock());
  // None of the cut-off forms was decoded.
  EXPECT_NE(state.engine().RunCommandString(1, "*0002#").value_or("").substr(0, 7), "0002=0c");
}

TEST_F(ServerTest, ConnectionOverTheCapReadsABusyPageAndAnOrderlyClose) {
  config.worker_limit = 1;
  StartServer();
  SocketHandle holder;
  std::string error;
  ASSERT_TRUE(holder.Connect("127.0.0.1", port, std::chrono::seconds(5), error));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // its worker is running
  // A form of a browser, sent whole before the answer is read: the refusal must not reset it.
  SocketHandle client;
  ASSERT_TRUE(client.Connect("127.0.0.1", port, std::chrono::seconds(5), error));
  client.set_cipher_mode(CipherMode::kNone);
  // The form is about 200 KB, sent whole before reading, so the refused connection still has
  // unread bytes queued when the server answers.
  std::string form = "h0002=0&" + std::string(200000, 'x');
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(client.SendAll(Post("/hoshu/01hosyu_01m.html", form)));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::string raw;
  IoResult got = IoResult::kOk;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Reads until close or failure, giving up after 10 s.
  while (got != IoResult::kClosed && got != IoResult::kFailed &&
         std::chrono::steady_clock::now() < end) {
    got = client.ReceiveSome(raw, 1 << 16, std::chrono::milliseconds(200));
  }
  // kClosed means an orderly close after the busy page. The read must not fail with a reset, which
  // would lose the answer.
  EXPECT_EQ(got, IoResult::kClosed) << "closed with a reset instead of an orderly close";
  Reply reply = ParseReply(raw);
  EXPECT_EQ(reply.status, 503);
  // The busy answer is plain text asking the client to try again.
  EXPECT_EQ(reply.Header("Content-Type"), "text/plain");
  EXPECT_NE(reply.body.find("the editor is busy"), std::string::npos) << reply.body;
  EXPECT_NE(reply.body.find("try again"), std::string::npos) << reply.body;
}

}  // namespace
}  // namespace z7
