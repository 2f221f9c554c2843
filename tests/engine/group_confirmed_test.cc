// The confirmed commands (9361, 169, 0034, 9327): data, then the question, then the store only
// when it is answered 1.
#include "engine/group_confirmed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "group_status_fixture.h"

namespace z7 {
namespace {

TEST_F(GroupStatusTest, DataThenConfirmation9361) {
  const Case flow[] = {
      {"*9361#", "9361=0c"},     {"2", "9361=2"},  {"#", "9361=2 Y:1/N:0"},
      {"1", "9361=2 Y:1/N:0 1"}, {"#", "9361=2P"}, {"*9361#", "9361=2c"},
      {"3#0#", "   ="},  // answered 0: nothing stored
      {"*9361#", "9361=2c"},
  };
  for (const Case& step : flow) EXPECT_EQ(Type(step.keys), step.display) << step.keys;
  EXPECT_EQ(confirmed().digit_9361, 2);
}

TEST_F(GroupStatusTest, RangeOfLinesThenConfirmation169) {
  const Case flow[] = {
      {"*1690105", "169=01,05-"},    {"3#", "169=01,05-3 Y:1/N:0"}, {"1#", "169=01,05-3P"},
      {"*16907#2#1#", "169=07,-2P"},  // last empty: the first alone
      {"*16905##", "169=05,-3c"},    {"*16906##", "169=06,-0c"},    {"*16907##", "169=07,-2c"},
      {"*16908##", "169=08,-0c"},    {"*1690105#", "--P"},  // a range shows no single value
  };
  for (const Case& step : flow) EXPECT_EQ(Type(step.keys), step.display) << step.keys;
  EXPECT_EQ(confirmed().line_values_169[1], 3);
  EXPECT_EQ(confirmed().line_values_169[5], 3);

  const std::vector<uint8_t> before = Owned();
  const char* refused[] = {
      "*16905023#",    // last below the first
      "*16949#1#",     // line 49
      "*16900#1#1#",   // line 00
      "*169015#3#1#",  // a last of one digit
  };
  for (const char* keys : refused) EXPECT_EQ(Type(keys), "--P") << keys;
  EXPECT_EQ(Owned(), before);
}

TEST_F(GroupStatusTest, ExtensionFieldsThenConfirmation0034) {
  const Case flow[] = {
      {"*0034101102", "0034=101,102-"},
      {"1233", "0034=101,102-123,3"},
      {"#", "0034=101,102-123,3 Y:1/N:0"},
      {"1#", "0034=101,102-123,3P"},
      {"*0034201#0451#1#", "0034=201,-045,1P"},
      {"*0034102##", "0034=102,-123,3c"},
      {"*0034201##", "0034=201,-045,1c"},
      {"*0034103##", "0034=103,-000,0c"},
      {"*0034101102#", "--P"},  // a range shows no single value
  };
  for (const Case& step : flow) EXPECT_EQ(Type(step.keys), step.display) << step.keys;
  EXPECT_EQ(confirmed().values_0034[61], 45);
  EXPECT_EQ(confirmed().flags_0034[61], 1);

  // The check refuses a bad extension before the question is asked.
  const std::vector<uint8_t> before = Owned();
  const char* refused[] = {"*0034161#1230#", "*0034000#1230#", "*0034105101", "*0034101161",
                           "*0034257#1230#"};
  for (const char* keys : refused) {
    Type(keys);
    EXPECT_EQ(Type("1230#"), "--P") << keys;
  }
  EXPECT_EQ(Owned(), before);
}

TEST_F(GroupStatusTest, YesNo9327) {
  EXPECT_EQ(Type("*93270#"), "   =");
  EXPECT_EQ(confirmed().confirmed_9327, 0);
  EXPECT_EQ(Type("*93271#0#"), "   =");
  EXPECT_EQ(confirmed().confirmed_9327, 0);
  EXPECT_EQ(Type("*93271#"), "9327=1 Y:1/N:0");
  EXPECT_EQ(Type("1#"), "9327=1P");
  EXPECT_EQ(confirmed().confirmed_9327, 1);
}

}  // namespace
}  // namespace z7
