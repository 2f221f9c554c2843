// The values script of the pages' search: every field that a page shows by itself, once, with
// the value that page's own data script gives it, as the state stands when it is asked.
#include "bridge/search_values.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "../engine/engine_fixture.h"
#include "bridge/page_data.h"
#include "bridge/page_table.h"
#include "platform/text.h"

namespace z7 {
namespace {

// Entries requires the script to start with exactly this text and end with kClosing; only the part
// between them is parsed as entries.
constexpr std::string_view kOpening = "var z7SearchValues={";
constexpr std::string_view kClosing = "};\r\n";

// name -> the escaped value as the script writes it; one entry a line ("name":"value").
std::map<std::string, std::string> Entries(const std::string& script, int& lines) {
  // A name written twice keeps only its last value here, which is why the caller compares the line
  // count with the map size.
  std::map<std::string, std::string> entries;
  EXPECT_EQ(script.substr(0, kOpening.size()), kOpening);
  EXPECT_TRUE(script.ends_with(kClosing));
  std::string body =
      script.substr(kOpening.size(), script.size() - kOpening.size() - kClosing.size());
  std::istringstream in(body);
  lines = 0;
  // Every body line is counted, even one without a separator that is skipped below, so lines
  // measures what the script wrote rather than what parsed.
  for (std::string line; std::getline(in, line);) {
    ++lines;
    // When a line ends in CR LF the CR sits after the comma, so it must go first; the last entry
    // has no comma at all.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.back() == ',') line.pop_back();
    size_t colon = line.find("\":\"");
    EXPECT_NE(colon, std::string::npos) << line;
    if (colon == std::string::npos) continue;
    // For the line "h0002":"1" (11 characters) the separator starts at 6, so the name is substr(1,
    // 5) = h0002 and the value substr(9, 1) = 1, both outer quotes dropped; the value stays
    // escaped as written.
    entries[line.substr(1, colon - 1)] = line.substr(colon + 3, line.size() - colon - 4);
  }
  return entries;
}

std::string Escaped(std::string_view value) {
  std::string out;
  // The raw page value is escaped the same way the script writes strings, so it compares byte for
  // byte with a parsed entry.
  AppendScriptString(out, value);
  return out;
}

class SearchValuesTest : public EngineTest {};

TEST_F(SearchValuesTest, EachFieldOnceWithTheValueItsPageShows) {
  int lines = 0;
  std::map<std::string, std::string> entries = Entries(MakeSearchValuesScript(state), lines);
  EXPECT_EQ(static_cast<size_t>(lines), entries.size()) << "a name written twice";
  size_t compared = 0;
  for (int group = 0; group < kPageGroups; ++group) {
    for (int page = 0; page < kGroupPageCounts[group]; ++page) {
      // Page names count from 1: group 0, page 2 gives "1_3".
      std::string name = std::to_string(group + 1) + "_" + std::to_string(page + 1);
      auto names = EnumeratePageNames(name);
      auto values = ReadPageValues(state, name);
      ASSERT_TRUE(names && values) << name;
      bool stands_alone = true;
      // A page's items run until the first with a null format; the page stands alone only if each
      // of them has slice 1.
      for (const PageItem* item = kPageTable[FirstPageOfGroup(group) + page];
           item->format != nullptr; ++item) {
        stands_alone = stands_alone && item->slice == 1;
      }
      if (!stands_alone) continue;  // waits for an extension or a slice
      size_t next = 0;
      for (const std::string& field : *names) {
        // Only fields that yield a value take one from values, in order, so the n-th yielding name
        // pairs with the n-th value.
        if (!NameYieldsValue(field)) continue;
        ASSERT_LT(next, values->size()) << name;
        const std::string& value = (*values)[next++];
        auto found = entries.find(field);
        ASSERT_NE(found, entries.end()) << field << " of page " << name;
        EXPECT_EQ(found->second, Escaped(value)) << field;
        ++compared;
      }
    }
  }
  // compared counts every field on every standalone page, so exceeding the entry count means some
  // field was checked on more than one page against the same entry.
  EXPECT_GT(compared, entries.size());  // the same fields on several pages agree too
  EXPECT_EQ(entries.count("h0082_101"), 1u);
  for (const auto& [field, value] : entries) {
    EXPECT_NE(field[0], 'i') << field << ": the button pages wait for an extension";
  }
}

TEST_F(SearchValuesTest, AValueStoredAfterwardsIsWhatTheNextScriptHolds) {
  int lines = 0;
  // The script is built from state at each call; before any keys run, this field holds 101.
  EXPECT_EQ(Entries(MakeSearchValuesScript(state), lines)["h0082_101"], "101");
  Run("*0082101199#");
  std::map<std::string, std::string> entries = Entries(MakeSearchValuesScript(state), lines);
  EXPECT_EQ(entries["h0082_101"], "199");
  EXPECT_EQ(entries["h0002"], "1");
  Run("*00020#");
  EXPECT_EQ(Entries(MakeSearchValuesScript(state), lines)["h0002"], "0");
}

}  // namespace
}  // namespace z7
