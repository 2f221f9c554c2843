/*
 * Checks, stores and shows the user-information fields kept in UserInformation, and writes and
 * reads the fixed 190-byte USER record. Each field is stored at its rule's width, space-padded and
 * followed by a NUL, so StoredText can view exactly that many bytes. MakeUserRecord copies those
 * views into their places after a time stamp and the commas. ReadUserRecord cuts the same places
 * out of a record and stores each one through StoreUserField. kRules is indexed by the UserField
 * value, so its rows must stay in the enum's order.
 */
#include "datafiles/user_information.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/text.h"
#include "texts.h"

namespace z7 {
namespace {

// Places of the fields in the USER record: the telephone number stands before the area code, of
// which only the first six bytes are kept.
constexpr size_t kStampAt = 0, kStampBytes = 12;
// Commas close the stamp and each field place; bytes 85-86 after the area code and the tail from
// 186 to 189 stay blank.
constexpr size_t kCommas[] = {12, 37, 62, 87, 112, 185};
const struct {
  UserField field;
  size_t at;
  size_t bytes;
} kPlaces[] = {
    {UserField::kUserName, 13, 24},         {UserField::kPersonInCharge, 38, 24},
    {UserField::kTelephoneNumber, 63, 16},  {UserField::kAreaCode, 79, 6},
    {UserField::kInstallationDate, 88, 24}, {UserField::kMemo, 113, 72},
};

// Width is the member's size less one, which leaves room for the NUL that StoreUserField writes
// after the text.
const UserFieldRule kRules[] = {
    {"company", sizeof UserInformation::user_name - 1, 24, false},
    {"person", sizeof UserInformation::person_in_charge - 1, 24, false},
    {"area-code", sizeof UserInformation::area_code - 1, 6, true},
    {"phone", sizeof UserInformation::telephone_number - 1, 16, true},
    {"installed", sizeof UserInformation::installation_date - 1, 24, false},
    {"memo", sizeof UserInformation::memo - 1, 72, false},
};

// Every value not matched by an earlier case, kMemo included, falls through to the memo storage.
char* StorageOf(UserInformation& information, UserField field) {
  switch (field) {
    case UserField::kUserName:
      return information.user_name;
    case UserField::kPersonInCharge:
      return information.person_in_charge;
    case UserField::kAreaCode:
      return information.area_code;
    case UserField::kTelephoneNumber:
      return information.telephone_number;
    case UserField::kInstallationDate:
      return information.installation_date;
    case UserField::kMemo:
      break;
  }
  return information.memo;
}

// StorageOf takes only a mutable object; the cast is used here for reading alone.
std::string_view StoredText(const UserInformation& information, UserField field) {
  const char* text = StorageOf(const_cast<UserInformation&>(information), field);
  return std::string_view(text, RuleOf(field).width);
}

// Replaces exactly as many bytes as it inserts, so the record keeps its length: a 5-byte text in a
// 24-byte place overwrites 5 blanks and leaves 19, and a longer text is cut to `bytes`.
void Place(std::string& record, size_t at, std::string_view text, size_t bytes) {
  record.replace(at, std::min(bytes, text.size()), text.substr(0, bytes));
}

}  // namespace

const UserFieldRule& RuleOf(UserField field) { return kRules[static_cast<int>(field)]; }

std::optional<std::string> CheckUserEntry(UserField field, std::string_view entry) {
  const UserFieldRule& rule = RuleOf(field);
  // An empty entry passes this test.
  if (rule.dial_characters && !std::all_of(entry.begin(), entry.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '*' || c == '#';
      })) {
    // The message says which field refused and what it takes.
    std::string_view label =
        field == UserField::kAreaCode ? texts::kAreaCodeLabel : texts::kTelephoneLabel;
    return std::string(texts::kInputValueError) + std::string(label) +
           std::string(texts::kDialCharactersOnly);
  }
  // A memo is measured after its line breaks become CR LF, so each lone LF or CR counts two bytes,
  // as it will once stored.
  size_t length = field == UserField::kMemo ? CrLfLineEnds(entry).size() : entry.size();
  if (length > rule.limit) {
    return std::string(rule.name) + " takes at most " + std::to_string(rule.limit) +
           " bytes in Shift_JIS (a double-byte character counts two), not " +
           std::to_string(length);
  }
  return std::nullopt;
}

void StoreUserField(UserInformation& information, UserField field, std::string_view entry) {
  // Padding to the width before the copy keeps no bytes of an earlier, longer entry; a text longer
  // than the width is cut here without a check.
  std::string text = field == UserField::kMemo ? CrLfLineEnds(entry) : std::string(entry);
  size_t width = RuleOf(field).width;
  text.resize(width, ' ');
  std::memcpy(StorageOf(information, field), text.data(), width);
  StorageOf(information, field)[width] = '\0';
}

std::string ShownUserField(const UserInformation& information, UserField field) {
  std::string_view text = StoredText(information, field);
  // Storage that is all spaces or was never filled (NUL first) shows as empty; otherwise the first
  // byte is no space, so the search below always finds a character.
  if (text.empty() || text.front() == ' ' || text.front() == '\0') return "";
  size_t end = text.find_last_not_of(" ");
  return std::string(text.substr(0, end + 1));
}

std::string MakeUserRecord(const UserInformation& information, const std::tm& now) {
  std::string record(kUserRecordText, ' ');
  char stamp[32];
  // tm counts years from 1900 and months from 0; a four-digit year gives twelve digits,
  // YYYYMMDDhhmm, which fill the stamp place exactly.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1,
                now.tm_mday, now.tm_hour, now.tm_min);
  Place(record, kStampAt, stamp, kStampBytes);
  for (size_t comma : kCommas) record[comma] = ',';
  for (const auto& place : kPlaces) {
    Place(record, place.at, StoredText(information, place.field), place.bytes);
  }
  return record + "\r\n";
}

std::string MakeCheckDate(const std::tm& now) {
  char date[32];
  std::snprintf(date, sizeof date, "%04d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
  return date;
}

void ReadUserRecord(std::string_view record, UserInformation& information) {
  // Leading CR and LF bytes are skipped; a record made only of line ends becomes empty and then
  // reads as all spaces.
  record.remove_prefix(std::min(record.find_first_not_of("\r\n"), record.size()));
  std::string padded(record.substr(0, kUserRecordText));
  padded.resize(kUserRecordText, ' ');
  // Turning NUL into spaces means every field is stored space-padded, like a typed entry.
  std::replace(padded.begin(), padded.end(), '\0', ' ');
  for (const auto& place : kPlaces) {
    StoreUserField(information, place.field,
                   std::string_view(padded).substr(place.at, place.bytes));
  }
}

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct rather than a shared static one.
  localtime_r(&now, &local);
  return local;
}

}  // namespace z7
