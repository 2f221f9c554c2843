// The phone-book work file: the one layout (USER record, column header, one line per entry) in
// which the phone book and the extension phone book leave and enter SystemData, as the files of
// a transfer, as the customer's .csv files and inside the .qxd3/.qxd4 project files. The exports
// fill StagingTable (the data sheets print from the same rows); the reader takes a work file or
// a user's CSV file back entry by entry. Work on the caller's FileContext; one caller at a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/file_context.h"

namespace z7 {

struct CsvTable;

enum class PhoneBookKind {
  kSpeedDial = 1,   // 短縮番号: 10,000 entries
  kExtensions = 2,  // 内線電話帳: 317 numbers
};

inline constexpr int kExtensionBookNumbers = 317;
inline constexpr int kExtensionReadLimit = 385;  // lines read after the header
inline constexpr size_t kWorkUserRecordBytes = 192;

// Staging-row places of the phone-book export: a field's text ends at its first zero byte.
inline constexpr size_t kRowNumberAt = 0;  // four digits
inline constexpr size_t kRowTelephoneAt = 4;
inline constexpr size_t kRowNameAt = 28;
inline constexpr size_t kRowReadingAt = 49;
inline constexpr size_t kRowUseAt = 70;
inline constexpr size_t kRowGroupAt = 74;  // the group, then the trunk digit right after it
// ... and of the extension export.
inline constexpr size_t kRowPositionAt = 0;  // three digits
inline constexpr size_t kRowExtensionAt = 3;
inline constexpr size_t kRowExtensionNameAt = 8;
inline constexpr size_t kRowExtensionReadingAt = 21;

// The 317 numbers of the extension phone book, in file order.
const std::vector<int>& ExtensionBookNumbers();

// Fill StagingTable: rows 0-9999 with the speed-dial entries (an entry beyond the layout's
// capacity exports empty), or one row per number of the extension phone book.
void ExportSpeedDial(SystemData& data);
void ExportExtensions(ProgramEngine& engine);
// The same rows for the given numbers only, in the given order (the extension data sheet).
void ExportExtensionNumbers(ProgramEngine& engine, const std::vector<int>& numbers);

// The work-file lines (CP932, without line ends) of the rows StagingTable holds.
std::vector<std::string> StagingLines(const SystemData& data, PhoneBookKind kind);

// A whole work file: the given USER record (192 bytes with its CR LF), the column header and the
// exported rows, each ending CR LF.
std::string MakeWorkFile(FileContext& state, PhoneBookKind kind, std::string_view user_record);

// What reading a work file or CSV file did.
struct PhoneBookLoad {
  std::optional<std::string> user_record;  // the leading USER record (192 bytes), when present
  int stored = 0;                          // entries stored
  int changed = 0;  // fields of a user's file stored otherwise than they stand (named in notes)
  std::vector<std::string> notes;  // "line 12: ..." for every line refused or skipped
};

// The kind a CSV file holds: the extension phone book when its column header (line 1, or line 2
// after a USER record) is the extension header; else the phone book.
PhoneBookKind CsvKindOf(std::string_view bytes);

// Reads a work file or user CSV file into SystemData. own_work_file: the file was written by this
// tool for a transfer (the trunk group is the line's last character, names are cut plainly).
// Stores entries row by row by their own numbers; afterwards the personal-entry index is rebuilt.
// `parsed`, when given, is the caller's ParseCsv of the whole of `bytes`: it is used instead of a
// second parse when the file has no USER record.
PhoneBookLoad ReadWorkFile(FileContext& state, PhoneBookKind kind, std::string_view bytes,
                           bool own_work_file, const CsvTable* parsed = nullptr);

}  // namespace z7
