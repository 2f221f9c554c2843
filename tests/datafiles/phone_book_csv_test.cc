#include "datafiles/phone_book_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace z7 {
namespace {

struct Parsed {
  int line;
  std::vector<std::string> fields;
  bool unterminated;
};

// The fields are views: the cases that copy (doubled quotes, text after a closing quote) and the
// ones that point into the text must read the same, and line numbers must count quoted line ends.
TEST(CsvParse, QuotesLineEndsAndLineNumbers) {
  struct Case {
    std::string text;
    std::vector<Parsed> records;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"a,b\r\nc", {{4, {"a", "b"}, false}, {5, {"c"}, false}}},
      {"a,\n\rb,", {{4, {"a", ""}, false}, {5, {""}, false}, {6, {"b", ""}, false}}},
      {"\"x,\"\"y\"\"\",z", {{4, {"x,\"y\"", "z"}, false}}},
      {"\"a\r\nb\rc\",d\ne", {{4, {"a\r\nb\rc", "d"}, false}, {7, {"e"}, false}}},
      {"\"a\"b\"c,d", {{4, {"ab\"c", "d"}, false}}},
      {"\"\"\"a\"\"\"x\"", {{4, {"\"a\"x\""}, false}}},
      {"a\"b\",\"\"", {{4, {"a\"b\"", ""}, false}}},
      {"1,\"open\r\nstill", {{4, {"1", "open\r\nstill"}, true}}},
      {"\"\"\"", {{4, {"\""}, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CsvTable table = ParseCsv(c.text, 4);
    CsvTable moved = std::move(table);  // the views stay valid when the table moves
    ASSERT_EQ(moved.size(), c.records.size());
    for (size_t r = 0; r < c.records.size(); ++r) {
      const CsvRecord& record = moved.records[r];
      EXPECT_EQ(record.line, c.records[r].line);
      EXPECT_EQ(record.unterminated_quote, c.records[r].unterminated);
      EXPECT_EQ(std::vector<std::string>(record.fields.begin(), record.fields.end()),
                c.records[r].fields);
    }
  }
}

// The ends of unquoted fields are found a 64-byte word at a time: a field that ends on either side
// of a word's edge, one longer than a word, and the text's last bytes must all end where they do.
TEST(CsvParse, FieldEndsOnEverySideOfAWordEdge) {
  for (size_t lead = 0; lead < 70; ++lead) {
    for (const char* end : {",", "\r\n", "\n", "\r", ""}) {
      const std::string first(lead, 'a');
      const std::string second(lead % 7 == 0 ? 130 : 3, 'b');
      const std::string text = first + "," + second + end + "c\"d,e";
      SCOPED_TRACE(testing::Message() << lead << " " << testing::PrintToString(std::string(end)));
      CsvTable table = ParseCsv(text);
      std::vector<std::string> fields;
      for (const CsvRecord& record : table)
        fields.insert(fields.end(), record.fields.begin(), record.fields.end());
      const std::vector<std::string> expected =
          *end == '\0' ? std::vector<std::string>{first, second + "c\"d", "e"}
                       : std::vector<std::string>{first, second, "c\"d", "e"};
      EXPECT_EQ(fields, expected);
      EXPECT_EQ(table.size(), std::string_view(end) == "," || *end == '\0' ? 1u : 2u);
    }
  }
}

TEST(CsvParse, JoinQuotesOnlyWhatNeedsIt) {
  const std::vector<std::string_view> fields = {"plain", "a,b", "say \"hi\"", "", "two\r\nlines"};
  const std::string line = JoinCsv(fields);
  EXPECT_EQ(line, "plain,\"a,b\",\"say \"\"hi\"\"\",,\"two\r\nlines\"");
  CsvTable back = ParseCsv(line);  // views of `line`
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(std::vector<std::string_view>(back.front().fields.begin(), back.front().fields.end()),
            fields);
}

}  // namespace
}  // namespace z7
