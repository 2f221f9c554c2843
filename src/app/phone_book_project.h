// The phone-book project files: .qxd3 (the phone book) and .qxd4 (the extension phone book), an
// XML document with the CHECK date, the USER record and one section holding the work file's data
// lines; the older plain-text layout of the same content loads as well. Making and taking apart
// the container are pure functions; the work-file reader of phone_book_file.h stores the lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datafiles/phone_book_file.h"

namespace z7 {

// The section element of a kind: "systan" or "naisen".
std::string_view SectionNameOf(PhoneBookKind kind);

// The container: the declaration, root, CHECK (YYYYMMDD), USER (the 192-byte record; its text is
// escaped) and the section with the work-file data lines (escaped): phone-book lines end "," and
// CR (the 10,000th CR LF), extension lines "," and LF. No line end after the root's end tag.
std::string MakePhoneBookContainer(PhoneBookKind kind, std::string_view user_record,
                                   std::string_view check_date,
                                   const std::vector<std::string>& lines);

// What a container holds: its USER record (192 bytes with CR LF, the memo's line breaks as CR LF)
// and its data as work-file text (column header and rows, no USER record).
struct PhoneBookContainer {
  std::string user_record;
  std::string work_text;
};

// Takes a .qxd3/.qxd4 file apart; false with `error` saying what is missing or malformed (a file
// that is not XML is taken as the older plain-text layout).
bool ReadPhoneBookContainer(PhoneBookKind kind, std::string_view bytes, PhoneBookContainer& out,
                            std::string& error);

}  // namespace z7
