// User information: the installer's record about the customer (user name, person in charge,
// telephone number with area code, installation date, memo) that every file written for an
// installation carries as its USER record, beside the CHECK date. The fields live in SystemData
// (space-filled to their widths); this file checks and stores them, and writes and reads the
// record. Pure functions of their arguments.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "engine/system_data.h"

namespace z7 {

inline constexpr size_t kUserRecordText = 190;  // the record without its CR LF
inline constexpr size_t kUserRecordBytes = kUserRecordText + 2;

enum class UserField {
  kUserName,
  kPersonInCharge,
  kAreaCode,
  kTelephoneNumber,
  kInstallationDate,
  kMemo,
};
inline constexpr UserField kUserFields[] = {
    UserField::kUserName,        UserField::kPersonInCharge,   UserField::kAreaCode,
    UserField::kTelephoneNumber, UserField::kInstallationDate, UserField::kMemo,
};

struct UserFieldRule {
  std::string_view name;  // as the command line names it: "company", "area-code"
  size_t width;           // bytes stored
  size_t limit;           // bytes an entry may have (the entry dialog's limit)
  bool dial_characters;   // only digits, "*" and "#" (and nothing) are accepted
};
const UserFieldRule& RuleOf(UserField field);

// Why an entry (CP932) cannot be stored in the field: too long for its limit, or characters the
// field refuses (then the message is the entry dialog's "\n入力値エラーです。\n"). Nothing when
// it can be stored.
std::optional<std::string> CheckUserEntry(UserField field, std::string_view entry);

// Stores an entry: left-aligned, padded with spaces and cut to the field's width. A memo's line
// breaks (LF, CR or CR LF) are stored as CR LF, as the multi-line edit gives them.
void StoreUserField(UserInformation& information, UserField field, std::string_view entry);

// The stored text as the entry dialog shows it when it opens: without its trailing spaces, and
// empty when it begins with a space.
std::string ShownUserField(const UserInformation& information, UserField field);

// The USER record (190 bytes and CR LF) of the fields, stamped with `now` (local time).
std::string MakeUserRecord(const UserInformation& information, const std::tm& now);
// The CHECK date of `now`: YYYYMMDD.
std::string MakeCheckDate(const std::tm& now);
// Takes the fields back from a USER record by position (line ends before it are skipped; NUL
// bytes read as spaces; a short record leaves the missing bytes as spaces).
void ReadUserRecord(std::string_view record, UserInformation& information);

// The local time now.
std::tm LocalNow();

}  // namespace z7
