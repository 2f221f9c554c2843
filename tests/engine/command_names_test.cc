// Every command the engine knows is named, and the lookups find names by the number as typed.
#include "engine/command_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/command_table.h"
#include "platform/text.h"

namespace z7 {
namespace {

// The number of every record a block holds for a command, written with the block's digits.
template <typename Visit>
void ForEachCommandNumber(Visit visit) {
  for (const CommandBlock& block : kCommandBlockMap) {
    for (int offset = 0; offset < block.records; ++offset) {
      const CommandAttributes& record = kCommandAttributeTable[block.start + offset];
      if (record.group == kPlaceholderGroup || record.kind == kTerminatorMark) continue;
      char number[16];
      std::snprintf(number, sizeof number, "%0*d", static_cast<int>(block.digits) & 7,
                    block.first_number + offset);
      visit(std::string(number), record);
    }
  }
}

TEST(CommandNamesTest, EveryCommandOfTheTableHasAShortName) {
  int named = 0;
  ForEachCommandNumber([&](const std::string& number, const CommandAttributes& record) {
    std::string_view name = CommandName(number);
    EXPECT_FALSE(name.empty()) << number;
    EXPECT_LE(name.size(), static_cast<size_t>(kMostNameBytes)) << number;
    for (int field = 1; field <= record.DataFields(); ++field) {
      std::string_view field_name = CommandFieldName(number, field);
      EXPECT_FALSE(field_name.empty()) << number << " field " << field;
      EXPECT_LE(field_name.size(), static_cast<size_t>(kMostNameBytes)) << number;
    }
    ++named;
  });
  EXPECT_EQ(named, kCommandNameRowCount);  // and the table names nothing else
}

TEST(CommandNamesTest, NamesAreFoundByTheNumberAsTyped) {
  struct Case {
    const char* number;
    const char* name;  // UTF-8; empty: no name
  };
  const Case cases[] = {
      {"0082", "内線番号"},
      {"120", "内線グループ"},
      {"0030", "ボタン機能の割付"},
      {"9601", "ボタン機能の割付 (第2)"},
      {"0100", "システムの選択"},  // the four-digit 0100 and the three-digit 100 are two commands
      {"100", "外線ごとの選択"},
      {"082", ""},
      {"0004", ""},  // a placeholder: no command
      {"", ""},
      {"9699", ""},
      {"12345", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp932ToUtf8(CommandName(c.number)), c.name) << c.number;
  }
}

TEST(CommandNamesTest, FieldNamesFallBackToTheCommandsName) {
  EXPECT_EQ(Cp932ToUtf8(CommandFieldName("0070", 1)), "年");
  EXPECT_EQ(Cp932ToUtf8(CommandFieldName("0070", 3)), "日");
  EXPECT_EQ(Cp932ToUtf8(CommandFieldName("0082", 1)), "内線番号");
  EXPECT_EQ(Cp932ToUtf8(CommandFieldName("0070", 0)), "日付");
  EXPECT_EQ(CommandFieldName("0004", 1), "");
}

TEST(CommandNamesTest, MemoryItemsThePagesReadAreNamed) {
  for (int item : {14, 19, 27, 28, 29, 35, 43, 44, 45, 54, 73}) {
    EXPECT_FALSE(MemoryItemName(item).empty()) << item;
  }
  EXPECT_EQ(MemoryItemName(0), "");
  EXPECT_EQ(MemoryItemName(74), "");
  EXPECT_EQ(MemoryItemName(-1), "");
}

}  // namespace
}  // namespace z7
