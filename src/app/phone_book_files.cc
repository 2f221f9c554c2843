/*
 * Saves and loads the speed-dial and extension phone books as project containers or CSV work
 * files, and writes and reads the work files of a transfer with the main unit. Every save checks
 * the volume's free space, builds the work file from the state with a fresh USER record, and wraps
 * it in a container for a project. Every load reads the whole file under a size cap and rejects
 * bytes that cannot be text. A CSV is also converted from UTF-8 when it is marked or valid as
 * such. Apply then clears the user information, reads the work text into the state and records the
 * load's notes.
 */
#include "app/phone_book_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "app/phone_book_project.h"
#include "app/project_save.h"
#include "datafiles/phone_book_csv.h"
#include "datafiles/phone_book_entry.h"
#include "datafiles/user_information.h"
#include "platform/file_read.h"
#include "platform/file_write.h"
#include "platform/text.h"
#include "texts.h"

namespace z7 {
namespace {

// A phone-book file is a few hundred kilobytes; anything far larger is not one.
constexpr std::uintmax_t kLargestPhoneBookFile = 64u << 20;

// The free space a save asks for depends on the book: 12,000 bytes for the speed-dial book,
// otherwise 4,000, or 2,000 when the data uses the compact layout.
uint64_t FreeBytesFor(ToolState& state, PhoneBookKind kind) {
  if (kind == PhoneBookKind::kSpeedDial) return kPhoneBookFreeBytes;
  return IsCompactLayout(state.data()) ? kCompactExtensionBookFreeBytes : kExtensionBookFreeBytes;
}

// The free-space check comes first, so a short volume fails before any bytes are built. `now` is
// taken once so the USER record and the CHECK date of a container agree.
bool Save(ToolState& state, PhoneBookKind kind, bool project, const std::string& path,
          std::string& error) {
  if (!HasRoomFor(path, FreeBytesFor(state, kind), error)) return false;
  std::tm now = LocalNow();
  std::string record = MakeUserRecord(state.data().defaults.user_information, now);
  std::string bytes;
  // A project save discards the work file MakeWorkFile returns and keeps only the StagingLines it
  // leaves in the data. A CSV save writes that work file as it stands.
  if (project) {
    MakeWorkFile(state, kind, record);  // the export the container's lines come from
    bytes =
        MakePhoneBookContainer(kind, record, MakeCheckDate(now), StagingLines(state.data(), kind));
  } else {
    bytes = MakeWorkFile(state, kind, record);
  }
  // Returns false with the save-failed message when the replacing write fails.
  return SaveProjectBytes(path, bytes, error);
}

// Maps each read fault to its own message. The cap is 64 << 20 = 67,108,864 bytes, so a larger
// file is refused before it is held in memory.
std::optional<std::string> ReadWhole(const std::string& path, std::string& error) {
  std::string bytes;
  FileRead read = ReadWholeFile(path, bytes, kLargestPhoneBookFile);
  switch (read.fault) {
    case ReadFault::kNone:
      return bytes;
    case ReadFault::kMissing:
      error = std::string(texts::kFileMissing) + path + ": " + std::strerror(ENOENT);
      break;
    case ReadFault::kFolder:
      error = std::string(texts::kReadFailed) + path + ": a folder, not a file";
      break;
    case ReadFault::kTooLarge:
      error = std::string(texts::kReadFailed) + path + ": larger than any phone-book file";
      break;
    case ReadFault::kUnopened:
      // The file is there: say why it cannot be read rather than that it is missing.
      error = std::string(texts::kReadFailed) + path + ": " + std::strerror(read.system_error);
      break;
    case ReadFault::kReadError:
      error = std::string(texts::kReadFailed) + path + ": read error";
      break;
  }
  // Each fault branch sets `error` before reaching here, so a nullopt always comes with a message.
  return std::nullopt;
}

// Why `bytes` cannot be a phone-book text file, or empty when they may be one.
std::string NotTextReason(std::string_view bytes) {
  // The checks run in order, so an empty file reports emptiness rather than a NUL byte. The NUL
  // position is counted from 1, so a NUL as the first byte reads "byte 1".
  if (bytes.empty()) return "the file is empty";
  if (bytes.starts_with("PK\x03\x04")) {
    return "a ZIP archive (a spreadsheet workbook?), not text; save it as CSV";
  }
  if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
    return "an old-format office document, not text; save it as CSV";
  }
  size_t zero = bytes.find('\0');
  if (zero != std::string_view::npos) {
    return "not text: it holds a NUL byte (byte " + std::to_string(zero + 1) + ")";
  }
  return "";
}

// The first character of UTF-8 `text` that CP932 cannot hold, as "U+XXXX".
std::string FirstUnheldCharacter(std::string_view text) {
  // Steps through the text by the length its lead byte announces: one byte below 0x80, four from
  // 0xF0, three from 0xE0, otherwise two. Each character is tried for a CP932 form on its own.
  for (size_t at = 0; at < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    std::string_view character = text.substr(at, length);
    if (!Utf8ToCp932(character)) {
      // The lead byte keeps its low 7 - length bits, and each following byte adds 6 bits. For "€"
      // (E2 82 AC): E2 & 0x0F = 0x2, then (0x2 << 6) | 0x02 = 0x82, then (0x82 << 6) | 0x2C =
      // 0x20AC, giving "U+20AC".
      uint32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
      for (size_t i = 1; i < character.size(); ++i) {
        code = (code << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
      }
      // Sixteen bytes hold "U+" with up to eight hex digits and the terminator.
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
      return name;
    }
    at += length;
  }
  return "";
}

// A CSV file saved as UTF-8 (as spreadsheets save it today, with or without a byte-order mark)
// becomes CP932 line by line; a line holding a character CP932 lacks is left out (an empty line
// keeps the numbering of the others) and named in `notes`. Other text is left as it is (no copy:
// a whole phone book is some 400 KB).
void ToCp932Text(std::string& file, std::vector<std::string>& notes) {
  // `bytes` views `file`, which is only replaced at the end, after `out` is complete, so the view
  // stays valid throughout.
  std::string_view bytes = file;
  const bool marked = bytes.starts_with("\xEF\xBB\xBF");
  if (marked) bytes.remove_prefix(3);
  const bool plain_ascii = std::all_of(bytes.begin(), bytes.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // Unmarked pure ASCII reads the same in both encodings, and unmarked text that is not valid
  // UTF-8 is not taken for UTF-8. In either case the file is left untouched and no note is added.
  if (!marked && (plain_ascii || !IsValidUtf8(bytes))) return;
  notes.emplace_back(kConvertedFromUtf8Note);
  std::string out;
  int line = 1;
  // Lines are numbered from 1. Each slice keeps its own '\n', so converted lines carry their ends
  // into `out`.
  for (size_t at = 0; at < bytes.size(); ++line) {
    size_t end = bytes.find('\n', at);
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    std::string_view text = bytes.substr(at, end - at);
    if (std::optional<std::string> converted = Utf8ToCp932(text)) {
      out += *converted;
    } else {
      std::string where;
      // Only the failing line is parsed, with its line number, to name the first column whose
      // field has no CP932 form.
      CsvTable records = ParseCsv(text, line);
      if (!records.empty()) {
        std::span<const std::string_view> fields = records.front().fields;
        for (size_t column = 0; column < fields.size() && where.empty(); ++column) {
          if (!Utf8ToCp932(fields[column])) {
            where = " column " + std::to_string(column + 1) + ": the character " +
                    FirstUnheldCharacter(fields[column]);
          }
        }
      }
      notes.push_back("line " + std::to_string(line) + where + " has no CP932 form; line skipped");
      // The line's end alone is kept: a skipped "a,b\r\n" leaves "\r\n", so later lines keep their
      // numbers.
      out += text.ends_with("\r\n") ? "\r\n" : text.ends_with('\n') ? "\n" : "";
    }
    at = end;
  }
  // The byte-order mark was cut from the view, so the converted text never starts with it.
  file = std::move(out);
}

// Every field is emptied first, so a field that the loaded record lacks does not keep its value
// from an earlier load.
void ClearUserInformation(UserInformation& information) {
  for (UserField field : kUserFields) StoreUserField(information, field, "");
}

// The steps run in a fixed order: clear the user information, read the work text, then apply the
// container's record. The work file's own record, read last, overrides it. The caller's notes come
// before the work-file reader's notes.
void Apply(ToolState& state, PhoneBookKind kind, std::string_view work_text,
           const std::optional<std::string>& user_record, bool own_work_file = false,
           std::vector<std::string> notes = {}, const CsvTable* parsed = nullptr) {
  UserInformation& information = state.data().defaults.user_information;
  ClearUserInformation(information);
  PhoneBookLoad load = ReadWorkFile(state, kind, work_text, own_work_file, parsed);
  if (user_record) ReadUserRecord(*user_record, information);
  if (load.user_record) ReadUserRecord(*load.user_record, information);
  notes.insert(notes.end(), load.notes.begin(), load.notes.end());
  state.phone_book().notes = std::move(notes);
  LeavePhoneBookCopiesBehind(state.data());
}

// A project load reads the whole file, refuses one that cannot be text, takes the container apart,
// and only then changes the state. Any failure before Apply leaves the state as it was.
bool LoadProject(ToolState& state, PhoneBookKind kind, const std::string& path,
                 std::string& error) {
  std::optional<std::string> bytes = ReadWhole(path, error);
  if (!bytes) return false;
  if (std::string reason = NotTextReason(*bytes); !reason.empty()) {
    error = std::string(texts::kReadFailed) + path + ": " + reason;
    return false;
  }
  PhoneBookContainer container;
  std::string reason;
  if (!ReadPhoneBookContainer(kind, *bytes, container, reason)) {
    error = std::string(texts::kReadFailed) + path + ": " + reason;
    return false;
  }
  Apply(state, kind, container.work_text, container.user_record);
  return true;
}

}  // namespace

// The four savers differ only in the book and in whether a container is made.
bool SavePhoneBookProject(ToolState& state, const std::string& path, std::string& error) {
  return Save(state, PhoneBookKind::kSpeedDial, true, path, error);
}

bool SaveExtensionProject(ToolState& state, const std::string& path, std::string& error) {
  return Save(state, PhoneBookKind::kExtensions, true, path, error);
}

bool SavePhoneBookCsv(ToolState& state, const std::string& path, std::string& error) {
  return Save(state, PhoneBookKind::kSpeedDial, false, path, error);
}

bool SaveExtensionCsv(ToolState& state, const std::string& path, std::string& error) {
  return Save(state, PhoneBookKind::kExtensions, false, path, error);
}

bool LoadPhoneBookProject(ToolState& state, const std::string& path, std::string& error) {
  return LoadProject(state, PhoneBookKind::kSpeedDial, path, error);
}

bool LoadExtensionProject(ToolState& state, const std::string& path, std::string& error) {
  return LoadProject(state, PhoneBookKind::kExtensions, path, error);
}

// The book kind comes from CsvKindOf on the converted text, not from the caller. The same loader
// therefore serves both phone-book rows of the kinds table.
bool LoadPhoneBookCsv(ToolState& state, const std::string& path, std::string& error) {
  std::optional<std::string> bytes = ReadWhole(path, error);
  if (!bytes) return false;
  if (std::string reason = NotTextReason(*bytes); !reason.empty()) {
    error = std::string(texts::kReadFailed) + path + ": " + reason;
    return false;
  }
  std::vector<std::string> notes;
  std::string& text = *bytes;
  ToCp932Text(text, notes);
  // The file is parsed once here, and the table is handed to Apply as `parsed`.
  CsvTable records = ParseCsv(text);
  // Only the last record can hold a quote left open at the end of the file, so only it is checked.
  if (!records.empty() && records.back().unterminated_quote) {
    // A file cut short inside a quoted field: what follows the cut would be lost on a save.
    error = std::string(texts::kReadFailed) + path + ": line " +
            std::to_string(records.back().line) +
            " opens a quote that the file never closes (is the file cut short?)";
    return false;
  }
  Apply(state, CsvKindOf(text), text, std::nullopt, false, std::move(notes), &records);
  return true;
}

// Unlike Save, there is no free-space check here and no tool message is added. The failure carries
// the writer's reason alone.
Status WritePhoneBookWorkFile(ToolState& state, PhoneBookKind kind, const std::string& path) {
  std::string record = MakeUserRecord(state.data().defaults.user_information, LocalNow());
  std::string reason;
  if (!SaveFileReplacing(path, MakeWorkFile(state, kind, record), reason)) {
    return Status::Failure(reason);
  }
  return Status::Ok();
}

// A transfer's work file skips the text and UTF-8 checks of a CSV load and is read with
// own_work_file set.
Status ReadPhoneBookWorkFile(ToolState& state, PhoneBookKind kind, const std::string& path) {
  std::string error;
  std::optional<std::string> bytes = ReadWhole(path, error);
  if (!bytes) return Status::Failure(error);
  Apply(state, kind, *bytes, std::nullopt, true);
  return Status::Ok();
}

}  // namespace z7
