// The CSV text of the phone-book files as the tool reads it: records of comma-separated fields,
// ending at CR LF, LF or a lone CR, with RFC 4180 quotes (a quoted field may hold commas, line
// ends and doubled quotes). Bytes pass through as they are (CP932: no trail byte is a comma, a
// quote or a line end). The fields are views of the text (or of the table's own copy of a field
// that held doubled quotes): the text must outlive the table.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace z7 {

struct CsvRecord {
  int line = 0;  // the file line the record starts on, from 1
  std::span<const std::string_view> fields;
  bool unterminated_quote = false;  // a quote opened and the text ended inside it
  bool IsBlank() const { return fields.size() == 1 && fields[0].empty(); }
};

// The records of a text and the storage their fields point into. Moving keeps every view valid.
struct CsvTable {
  std::vector<CsvRecord> records;
  std::vector<std::string_view> fields;  // every record's fields, one after another
  std::unique_ptr<char[]> unquoted;      // fields whose doubled quotes were made single

  bool empty() const { return records.empty(); }
  size_t size() const { return records.size(); }
  const CsvRecord& front() const { return records.front(); }
  const CsvRecord& back() const { return records.back(); }
  auto begin() const { return records.begin(); }
  auto end() const { return records.end(); }
};

// The records of `text`; `first_line` is the line number of its first byte.
CsvTable ParseCsv(std::string_view text, int first_line = 1);

// The fields joined by commas, each quoted when it holds a comma, a quote or a line end.
std::string JoinCsv(std::span<const std::string_view> fields);

}  // namespace z7
