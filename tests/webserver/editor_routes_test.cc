// The editor's own scripts against a running server: the factory and start values of a page in
// the order of its data script, the changes since the server started (the snapshot is of that
// moment, not of the process's start), and the refusals kept for the extension page.
#include "webserver/editor_routes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/server_browser_editing.h"
#include "bridge/form_decoder.h"
#include "bridge/page_data.h"
#include "server_fixture.h"

namespace z7 {
namespace {

// The strings of `var <name>=[...];` in a script as the browser reads them: \", \\ and \xNN
// decoded.
std::vector<std::string> ArrayOf(const std::string& script, const std::string& name) {
  std::vector<std::string> values;
  size_t at = script.find("var " + name + "=[");
  if (at == std::string::npos) return values;
  at = script.find('[', at) + 1;
  size_t end = script.find("];", at);
  while (at < end) {
    size_t open = script.find('"', at);
    if (open >= end) break;
    std::string value;
    size_t i = open + 1;
    for (; i < script.size() && script[i] != '"'; ++i) {
      if (script[i] == '\\' && i + 1 < script.size() && script[i + 1] == 'x') {
        value += static_cast<char>(std::stoi(script.substr(i + 2, 2), nullptr, 16));
        i += 3;
      } else if (script[i] == '\\' && i + 1 < script.size()) {
        value += script[++i];
      } else {
        value += script[i];
      }
    }
    values.push_back(value);
    at = i + 1;
  }
  return values;
}

class EditorPartsTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    config.take_snapshot = TakeEditorSnapshot;
  }
  void Decode(const std::string& body) {
    std::lock_guard<std::mutex> lock(state.app_lock());
    DecodeForm(state, body);
  }
  std::vector<std::string> PageValues(const std::string& script) {
    std::lock_guard<std::mutex> lock(state.app_lock());
    return ReadPageValues(state, script).value_or(std::vector<std::string>{});
  }
};

TEST_F(EditorPartsTest, MarksCarryTheFactoryAndTheStartValueOfEveryField) {
  // Loaded before editing starts: the start differs from the factory in 0002.
  std::vector<std::string> factory = PageValues("01hosyu_01m.js");
  ASSERT_EQ(factory.size(), 4u);
  ASSERT_EQ(factory[3], "1");
  Decode("h0002=0&h0000=12");
  std::vector<std::string> start = PageValues("01hosyu_01m.js");
  StartServer();
  // Edited after: neither list follows.
  ASSERT_EQ(Exchange(port, Post("/hoshu/01hosyu_01m.html", "h0002=1&h0000=7")).status, 200);
  Reply marks = Exchange(port, Get("/z7/marks/01hosyu_01m.js"));
  ASSERT_EQ(marks.status, 200);
  EXPECT_EQ(marks.Header("Content-Type"), "text/javascript");
  EXPECT_EQ(ArrayOf(marks.body, "z7Factory"), factory);
  EXPECT_EQ(ArrayOf(marks.body, "z7Start"), start);
  EXPECT_EQ(start[0], "12");
  EXPECT_EQ(start[3], "0");
  EXPECT_EQ(PageValues("01hosyu_01m.js")[3], "1");
  // A selector page is read for the extension of its query.
  Reply buttons = Exchange(port, Get("/z7/marks/19button_01m.js?102"));
  ASSERT_EQ(buttons.status, 200);
  EXPECT_EQ(ArrayOf(buttons.body, "z7Start").size(), ArrayOf(buttons.body, "z7Factory").size());
  EXPECT_FALSE(ArrayOf(buttons.body, "z7Start").empty());
}

TEST_F(EditorPartsTest, PathsThatNameNothingAreNotFound) {
  StartServer();
  for (const char* target : {"/z7/marks/nosuchpage.js", "/z7/marks/01hosyu_00m.js", "/z7/",
                             "/z7/changes", "/z7/marks/", "/z7/other.js"}) {
    EXPECT_EQ(Exchange(port, Get(target)).status, 404) << target;
  }
  // The page data scripts beside them are untouched.
  EXPECT_EQ(Exchange(port, Get("/hoshu/01hosyu_01m.js")).status, 200);
}

TEST_F(EditorPartsTest, ChangesListWhatDiffersFromTheStartWithTheMoreDifferencesAfter) {
  Decode("h0002=0");  // before the start: not a change
  std::vector<std::string> seen_starts;
  config.more_differences = [&seen_starts](EditingContext& start, EditingContext&) {
    seen_starts.push_back(MakePageScript(start, "01hosyu_01m.js"));
    return std::vector<std::string>{"speed-dial 0042 name: 'A' -> 'B'"};
  };
  StartServer();
  Reply none = Exchange(port, Get("/z7/changes.js"));
  ASSERT_EQ(none.status, 200);
  EXPECT_EQ(ArrayOf(none.body, "z7Changes"),
            std::vector<std::string>{"speed-dial 0042 name: 'A' -> 'B'"});
  EXPECT_EQ(none.body.find("z7ChangesError"), std::string::npos);
  Exchange(port, Post("/hoshu/01hosyu_01m.html", "h0002=1"));
  std::vector<std::string> lines = ArrayOf(Exchange(port, Get("/z7/changes.js")).body, "z7Changes");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "0002: 0 -> 1");
  EXPECT_EQ(lines[1], "speed-dial 0042 name: 'A' -> 'B'");
  ASSERT_FALSE(seen_starts.empty());
  EXPECT_NE(seen_starts.back().find("\"0\"];"), std::string::npos) << seen_starts.back();
}

TEST_F(EditorPartsTest, RefusalsOfTheExtensionPageAreAnsweredOnceToIt) {
  StartServer();
  Reply answered = Exchange(port, Post("/editor/extension.html?102", "h121_102s=0"));
  ASSERT_EQ(answered.status, 200);
  EXPECT_NE(answered.body.find("z7BuildExtension"), std::string::npos) << "the page itself";
  Reply refused = Exchange(port, Get("/z7/refused.js?102"));
  ASSERT_EQ(refused.status, 200);
  EXPECT_NE(refused.body.find("arRefused"), std::string::npos) << refused.body;
  EXPECT_NE(refused.body.find("h121_102s"), std::string::npos);
  EXPECT_EQ(Exchange(port, Get("/z7/refused.js?102")).body.find("arRefused"), std::string::npos)
      << "answered once";
}

}  // namespace
}  // namespace z7
