// The CSV text of the phone-book files as the tool reads it: records of comma-separated fields,
// ending at CR LF, LF or a lone CR, with RFC 4180 quotes (a quoted field may hold commas, line
// ends and doubled quotes). Bytes pass through as they are (CP932: no trail byte is a comma, a
// quote or a line end). Pure functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace z7 {

struct CsvRecord {
  int line = 0;  // the file line the record starts on, from 1
  std::vector<std::string> fields;
  bool unterminated_quote = false;  // a quote opened and the text ended inside it
  bool IsBlank() const { return fields.size() == 1 && fields[0].empty(); }
};

// The records of `text`; `first_line` is the line number of its first byte.
std::vector<CsvRecord> ParseCsv(std::string_view text, int first_line = 1);

// The fields joined by commas, each quoted when it holds a comma, a quote or a line end.
std::string JoinCsv(const std::vector<std::string>& fields);

}  // namespace z7
