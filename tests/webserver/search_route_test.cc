// The search's values script over HTTP: made from memory at each request, from the state as the
// last submission left it, and never written into the page folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "bridge/search_values.h"
#include "server_fixture.h"

namespace z7 {
namespace {

class SearchRouteTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    StartServer();
  }
};

TEST_F(SearchRouteTest, ValuesScriptIsMadeFromTheCurrentStateAtEachRequest) {
  Reply first = Exchange(port, Get("/hoshu/z7search_values.js"));
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.Header("Content-Type"), "text/javascript");
  {
    std::lock_guard<std::mutex> lock(state.app_lock());
    EXPECT_EQ(first.body, MakeSearchValuesScript(state));
  }
  EXPECT_NE(first.body.find("\"h0082_101\":\"101\""), std::string::npos);
  EXPECT_EQ(Exchange(port, Post("/hoshu/01hosyu_06m.html", "h0082_101=199")).status, 200);
  Reply second = Exchange(port, Get("/hoshu/z7search_values.js"));
  EXPECT_NE(second.body.find("\"h0082_101\":\"199\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(root / "hoshu" / "z7search_values.js"));
  // Near names are page data scripts (none of that name) and files, as before.
  EXPECT_EQ(Exchange(port, Get("/hoshu/z7search_values.json")).status, 404);
  EXPECT_EQ(Exchange(port, Get("/hoshu/x7search_values.js")).status, 404);
}

}  // namespace
}  // namespace z7
