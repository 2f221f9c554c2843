// How a form body falls into fields before any decoding: names and raw values (no percent or plus
// decoding happens here), the "&" and "=" that bound them, a walk that never goes back, and the
// gathering of an entry's numbered fields from the index of the body.
#include "bridge/form_fields.h"

#include <gtest/gtest.h>

namespace z7 {
namespace {

struct FieldCase {
  std::string_view body;
  size_t position;
  bool found;
  size_t start = 0;
  std::string_view name = {};
  std::string_view value = {};
  size_t next = 0;
};

constexpr FieldCase kFieldCases[] = {
    {"a=1&b=2", 0, true, 0, "a", "1", 4},
    {"a=1&b=2", 4, true, 4, "b", "2", 7},
    {"a=1&b=2", 3, true, 4, "b", "2", 7},  // the "&" before a field is stepped over
    {"&a=1", 0, true, 1, "a", "1", 4},
    {"a", 0, false},                        // no "=" at all
    {"a=1&b", 4, false},                    // the last field has no "="
    {"a&b=2", 0, true, 0, "a&b", "2", 5},   // a field without "=" runs into the next name
    {"a=1&&b=2", 4, true, 5, "b", "2", 8},  // "&&": the second "&" is stepped over
    {"&&a=1", 0, true, 1, "&a", "1", 5},    // only one "&" is stepped over
    {"=1&b=2", 0, true, 0, "", "1", 3},     // an empty name
    {"&=1", 0, true, 1, "", "1", 3},
    {"a=b=c", 0, true, 0, "a", "b=c", 5},  // the first "=" ends the name
    {"a=1&", 0, true, 0, "a", "1", 4},     // a trailing "&"
    {"a=1&", 4, false},                    // nothing after it
    {"a=", 0, true, 0, "a", "", 2},        // an empty value
    {"a=&b=", 0, true, 0, "a", "", 3},
    {"a%3Db=x+y%20z", 0, true, 0, "a%3Db", "x+y%20z", 13},  // raw: nothing decoded
    {"a=1", 3, false},                                      // at the end
    {"a=1", 9, false},                                      // past the end
    {"", 0, false},
};

void ExpectField(const std::optional<Field>& field, const FieldCase& c, std::string_view what) {
  ASSERT_EQ(field.has_value(), c.found) << what << " '" << c.body << "' at " << c.position;
  if (!field) return;
  EXPECT_EQ(field->start, c.start) << what << " '" << c.body << "'";
  EXPECT_EQ(field->name, c.name) << what << " '" << c.body << "'";
  EXPECT_EQ(field->value, c.value) << what << " '" << c.body << "'";
  EXPECT_EQ(field->next, c.next) << what << " '" << c.body << "'";
}

TEST(FormFields, AFieldIsItsNameUpToTheFirstEqualsAndItsRawValueUpToTheNextAmpersand) {
  for (const FieldCase& c : kFieldCases) {
    ExpectField(FieldAt(c.body, c.position), c, "FieldAt");
    FieldWalker walker(c.body);
    ExpectField(walker.At(c.position), c, "FieldWalker");
  }
}

// The walker keeps what it scanned between calls; at any rising sequence of positions it must
// still give what FieldAt gives.
TEST(FormFields, AWalkThatNeverGoesBackSeesWhatFieldAtSees) {
  for (std::string_view body :
       {"a=1&b=2&c=3", "&&&&a=1", "a&b&c=1&d=2", "x=1=2&&y=&=z&", "a=1&b", "====", "&&&&", ""}) {
    for (size_t step = 1; step <= 3; ++step) {
      FieldWalker walker(body);
      for (size_t position = 0; position <= body.size() + 1; position += step) {
        std::optional<Field> expected = FieldAt(body, position);
        std::optional<Field> walked = walker.At(position);
        ASSERT_EQ(walked.has_value(), expected.has_value()) << body << " at " << position;
        if (!expected) continue;
        EXPECT_EQ(walked->start, expected->start) << body << " at " << position;
        EXPECT_EQ(walked->name, expected->name) << body << " at " << position;
        EXPECT_EQ(walked->value, expected->value) << body << " at " << position;
        EXPECT_EQ(walked->next, expected->next) << body << " at " << position;
      }
    }
  }
}

TEST(FormFields, AnUnknownNameIsLeftAtTheNextAmpersandAfterItsStart) {
  struct Case {
    std::string_view body;
    size_t skipped_to;
  };
  for (Case c : {Case{"a&b=2", 2}, Case{"zz=1&b=2", 5}, Case{"zz=1", 4}, Case{"&q=1&r=2", 5}}) {
    std::optional<Field> field = FieldAt(c.body, 0);
    ASSERT_TRUE(field) << c.body;
    EXPECT_EQ(SkipName(c.body, *field), c.skipped_to) << c.body;
  }
}

struct GatherCase {
  const char* what;
  std::string_view body;
  int wanted;
  int count;
  std::array<std::optional<std::string_view>, 4> filed;  // digits 1..3 (0 unused)
};

const GatherCase kGatherCases[] = {
    {"all three in order", "&x1=a&x2=b&x3=c", 3, 3, {{{}, "a", "b", "c"}}},
    {"a missing field", "&x1=a&x3=c", 3, 2, {{{}, "a", {}, "c"}}},
    {"a later field replaces an earlier one", "&x1=a&x2=b&x2=B&x3=c", 3, 3, {{{}, "a", "B", "c"}}},
    {"fields after the entry is complete are not its own",
     "&x1=a&x2=b&x3=c&x2=Z",
     3,
     3,
     {{{}, "a", "b", "c"}}},
    {"fields before the first are not its own",
     "&x2=old&x1=a&x2=b&x3=c",
     3,
     3,
     {{{}, "a", "b", "c"}}},
    {"only 1..wanted are filed", "&x1=a&x2=b&x3=c", 2, 2, {{{}, "a", "b", {}}}},
    {"another prefix is not filed", "&x1=a&y2=b&x3=c", 3, 2, {{{}, "a", {}, "c"}}},
    {"a name running over an ampersand is not indexed",
     "&x1=a&junk&x2=b",
     3,
     2,
     {{{}, "a", "b", {}}}},
    {"a field not after an ampersand is part of a value",
     "&x1=ax2=b",
     3,
     1,
     {{{}, "ax2=b", {}, {}}}},
    {"empty values count as filed", "&x1=&x2=&x3=", 3, 3, {{{}, "", "", ""}}},
    {"raw values, nothing decoded", "&x1=%41&x2=a+b", 2, 2, {{{}, "%41", "a+b", {}}}},
};

TEST(FormFields, AnEntryGathersItsNumberedFieldsAfterItsFirst) {
  for (const GatherCase& c : kGatherCases) {
    FieldIndex index(c.body);
    std::optional<Field> first;
    for (size_t position = 0; (first = FieldAt(c.body, position)); position = first->next) {
      if (first->name == "x1") break;
    }
    ASSERT_TRUE(first) << c.what;
    std::array<std::optional<std::string_view>, 4> filed{};
    EXPECT_EQ(index.GatherEntry(*first, "x", 1, c.wanted, filed), c.count) << c.what;
    for (int digit = 1; digit <= 3; ++digit) {
      EXPECT_EQ(filed[digit], c.filed[digit]) << c.what << ": digit " << digit;
    }
  }
}

// An array smaller than the digits wanted files only what it can hold.
TEST(FormFields, AnEntryFilesNoDigitBeyondItsArray) {
  std::string_view body = "&x1=a&x2=b&x3=c&x4=d";
  FieldIndex index(body);
  std::optional<Field> first = FieldAt(body, 0);
  ASSERT_TRUE(first);
  std::array<std::optional<std::string_view>, 3> filed{};
  EXPECT_EQ(index.GatherEntry(*first, "x", 1, 4, filed), 2);
  EXPECT_EQ(filed[1], "a");
  EXPECT_EQ(filed[2], "b");
}

}  // namespace
}  // namespace z7
