/*
 * Checks how user information is stored in fixed-width fields, written out as a record behind a
 * timestamp, read back from such a record and checked on entry. Each test starts from the factory
 * defaults that SystemInitialise writes, and works through info_, which points into those
 * defaults.
 */
#include "datafiles/user_information.h"

#include <gtest/gtest.h>

#include "engine/system_initialise.h"
#include "texts.h"

namespace z7 {
namespace {

// Only year, month, day, hour and minute are set. tm_year counts from 1900 and tm_mon from zero,
// so Moment(2024, 4, 1, 9, 5) holds 124 and 3, and the record writes it as 202404010905.
std::tm Moment(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

class UserInformationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SystemInitialise(*data_);
    info_ = &data_->defaults.user_information;
  }
  std::unique_ptr<SystemData> data_ = std::make_unique<SystemData>();
  UserInformation* info_ = nullptr;
};

TEST_F(UserInformationTest, RecordLaysOutEveryFieldByteForByte) {
  StoreUserField(*info_, UserField::kUserName, "\x82\x60\x82\x61 & Co");  // "ＡＢ & Co"
  StoreUserField(*info_, UserField::kPersonInCharge, "Sato");
  StoreUserField(*info_, UserField::kAreaCode, "03");
  StoreUserField(*info_, UserField::kTelephoneNumber, "12345678");
  StoreUserField(*info_, UserField::kInstallationDate, "2024/04/01");
  StoreUserField(*info_, UserField::kMemo, "first\nsecond");
  std::string record = MakeUserRecord(*info_, Moment(2024, 4, 1, 9, 5));

  std::string expected = "202404010905,";
  // The user name field is 24 bytes: nine bytes of text plus 15 blanks. Each field is padded with
  // spaces to its width and closed by a comma.
  expected += std::string("\x82\x60\x82\x61 & Co") + std::string(15, ' ') + ",";
  expected += "Sato" + std::string(20, ' ') + ",";
  expected += "12345678" + std::string(8, ' ');  // telephone number before the area code
  // No comma separates the two numbers. The telephone number fills 16 bytes, and the area code's
  // ten stored bytes are cut to six and padded by two blanks, so the pair takes 24 bytes before
  // its comma.
  expected +=
      "03    "
      "  ,";  // area code's first six bytes, two blanks
  expected += "2024/04/01" + std::string(14, ' ') + ",";
  // The line feed is written as CR LF, so 13 bytes of text plus 59 blanks fill the 72-byte memo
  // field.
  expected += "first\r\nsecond" + std::string(59, ' ') + ",";
  // Summed, 13 + 25 + 25 + 24 + 1 + 25 + 73 + 6 gives 192 bytes, which must equal
  // kUserRecordBytes.
  expected += "    \r\n";
  EXPECT_EQ(record, expected);
  EXPECT_EQ(record.size(), kUserRecordBytes);
  EXPECT_EQ(MakeCheckDate(Moment(2024, 12, 31, 23, 59)), "20241231");
}

TEST_F(UserInformationTest, FactoryRecordIsBlankFields) {
  std::string record = MakeUserRecord(*info_, Moment(2030, 1, 2, 3, 4));
  EXPECT_EQ(record.substr(0, 13), "203001020304,");
  EXPECT_EQ(record.size(), kUserRecordBytes);
  EXPECT_EQ(std::count(record.begin(), record.end(), ','), 6);
  // Without its closing CR LF the record is 190 bytes. Taking away the 12 timestamp digits and the
  // 6 commas leaves 172 bytes, all of them blanks in a factory record.
  EXPECT_EQ(std::count(record.begin(), record.end(), ' '), 190 - 12 - 6);
}

TEST_F(UserInformationTest, FieldsAreStoredPaddedAndReadBackFromTheRecord) {
  StoreUserField(*info_, UserField::kAreaCode, "03");
  EXPECT_EQ(std::string(info_->area_code), "03        ");  // ten bytes, then the NUL
  // A lone CR and a lone LF both become CR LF, while an existing CR LF is kept as it is.
  StoreUserField(*info_, UserField::kMemo, "a\rb\r\nc");
  EXPECT_EQ(std::string(info_->memo).substr(0, 8), "a\r\nb\r\nc ");

  StoreUserField(*info_, UserField::kUserName, "Name");
  StoreUserField(*info_, UserField::kTelephoneNumber, "0312345678");
  std::string record = MakeUserRecord(*info_, Moment(2024, 1, 1, 0, 0));

  auto fresh = std::make_unique<SystemData>();
  SystemInitialise(*fresh);
  // As a project file gives it back: after the line end that follows the start tag.
  ReadUserRecord("\r\n" + record, fresh->defaults.user_information);
  for (UserField field : kUserFields) {
    EXPECT_EQ(ShownUserField(fresh->defaults.user_information, field),
              ShownUserField(*info_, field))
        << RuleOf(field).name;
  }
  EXPECT_EQ(ShownUserField(fresh->defaults.user_information, UserField::kMemo), "a\r\nb\r\nc");

  // NUL bytes read as spaces; a record cut short leaves blanks.
  std::string damaged = record.substr(0, 20);
  // The name starts after the 13-byte timestamp and comma, so byte 14 is the name's second byte.
  damaged[14] = '\0';
  ReadUserRecord(damaged, fresh->defaults.user_information);
  // The cut at 20 bytes keeps seven name bytes, with the NUL read as a space. The rest of the
  // 24-byte field is blanks.
  EXPECT_EQ(std::string(fresh->defaults.user_information.user_name), "N me" + std::string(20, ' '));
  // The memo lies wholly beyond the cut, so it is all blanks, which shows as empty.
  EXPECT_EQ(ShownUserField(fresh->defaults.user_information, UserField::kMemo), "");
}

// Neither flag set means CheckUserEntry must return nullopt. The limits traced here are six
// characters for the area code, 16 digits for the telephone number and 24 bytes for the user name.
// The memo takes 72 bytes and a line break counts two, so 70 + 2 is accepted and 71 + 2 is
// refused.
TEST_F(UserInformationTest, EntryChecksOfTheDialog) {
  const struct {
    UserField field;
    std::string entry;
    bool refused_as_input_error;
    bool refused_as_too_long;
  } cases[] = {
      {UserField::kAreaCode, "03", false, false},
      {UserField::kAreaCode, "", false, false},
      {UserField::kAreaCode, "*#0123", false, false},
      {UserField::kAreaCode, "0123456", false, true},  // the dialog takes six
      {UserField::kAreaCode, "03-", true, false},
      {UserField::kTelephoneNumber, "", false, false},
      {UserField::kTelephoneNumber, "0312-34", true, false},
      {UserField::kTelephoneNumber, "\x82\x4F", true, false},  // a full-width digit
      {UserField::kTelephoneNumber, "0123456789012345", false, false},
      {UserField::kTelephoneNumber, "01234567890123456", false, true},
      {UserField::kUserName, "Any text, 03-1234 & <x>", false, false},
      {UserField::kUserName,
       std::string("\x82\x60\x82\x60\x82\x60\x82\x60\x82\x60\x82\x60"
                   "\x82\x60\x82\x60\x82\x60\x82\x60\x82\x60\x82\x60"),
       false, false},  // twelve double-byte characters: 24 bytes
      {UserField::kUserName, std::string(25, 'x'), false, true},
      {UserField::kMemo, std::string(71, 'x') + "\n", false, true},  // a line break counts two
      {UserField::kMemo, std::string(70, 'x') + "\n", false, false},
  };
  for (const auto& c : cases) {
    std::optional<std::string> refusal = CheckUserEntry(c.field, c.entry);
    if (c.refused_as_input_error) {
      // The tool's message, then which field and what it takes.
      std::string_view label =
          c.field == UserField::kAreaCode ? texts::kAreaCodeLabel : texts::kTelephoneLabel;
      EXPECT_EQ(refusal, std::string(texts::kInputValueError) + std::string(label) +
                             std::string(texts::kDialCharactersOnly))
          << c.entry;
    } else if (c.refused_as_too_long) {
      ASSERT_TRUE(refusal) << c.entry;
      // A too-long refusal only has to name the field through RuleOf and say "takes at most". The
      // rest of its message is not checked.
      EXPECT_NE(refusal->find(std::string(RuleOf(c.field).name) + " takes at most"),
                std::string::npos);
    } else {
      EXPECT_EQ(refusal, std::nullopt) << c.entry;
    }
  }
}

TEST_F(UserInformationTest, DialogShowsNothingForAValueBeginningWithASpace) {
  StoreUserField(*info_, UserField::kPersonInCharge, " Sato");
  // A leading space hides the whole value, even the text after it.
  EXPECT_EQ(ShownUserField(*info_, UserField::kPersonInCharge), "");
  StoreUserField(*info_, UserField::kPersonInCharge, "Sato  Taro  ");
  EXPECT_EQ(ShownUserField(*info_, UserField::kPersonInCharge), "Sato  Taro");
  EXPECT_EQ(ShownUserField(*info_, UserField::kUserName), "");  // factory: spaces
}

}  // namespace
}  // namespace z7
