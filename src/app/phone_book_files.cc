#include "app/phone_book_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/phone_book_project.h"
#include "app/project_save.h"
#include "app/user_information.h"
#include "datafiles/phone_book_entry.h"
#include "platform/file_write.h"
#include "texts.h"

namespace z7 {
namespace {

// A phone-book file is a few hundred kilobytes; anything far larger is not one.
constexpr std::uintmax_t kLargestPhoneBookFile = 64u << 20;

uint64_t FreeBytesFor(ToolState& state, PhoneBookKind kind) {
  if (kind == PhoneBookKind::kSpeedDial) return kPhoneBookFreeBytes;
  return IsCompactLayout(state.data()) ? kCompactExtensionBookFreeBytes : kExtensionBookFreeBytes;
}

bool Save(ToolState& state, PhoneBookKind kind, bool project, const std::string& path,
          std::string& error) {
  if (!HasRoomFor(path, FreeBytesFor(state, kind), error)) return false;
  std::tm now = LocalNow();
  std::string record = MakeUserRecord(state.data().defaults.user_information, now);
  std::string bytes;
  if (project) {
    MakeWorkFile(state, kind, record);  // the export the container's lines come from
    bytes =
        MakePhoneBookContainer(kind, record, MakeCheckDate(now), StagingLines(state.data(), kind));
  } else {
    bytes = MakeWorkFile(state, kind, record);
  }
  return SaveProjectBytes(path, bytes, error);
}

std::optional<std::string> ReadWhole(const std::string& path, std::string& error) {
  std::error_code code;
  std::uintmax_t size = std::filesystem::file_size(path, code);
  if (!code && size > kLargestPhoneBookFile) {
    error = std::string(texts::kFileMissing) + path + ": larger than any phone-book file";
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = std::string(texts::kFileMissing) + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (file.bad()) {
    error = std::string(texts::kFileMissing) + path + ": read error";
    return std::nullopt;
  }
  return bytes.str();
}

void ClearUserInformation(UserInformation& information) {
  for (UserField field : kUserFields) StoreUserField(information, field, "");
}

void Apply(ToolState& state, PhoneBookKind kind, std::string_view work_text,
           const std::optional<std::string>& user_record, bool own_work_file = false) {
  UserInformation& information = state.data().defaults.user_information;
  ClearUserInformation(information);
  PhoneBookLoad load = ReadWorkFile(state, kind, work_text, own_work_file);
  if (user_record) ReadUserRecord(*user_record, information);
  if (load.user_record) ReadUserRecord(*load.user_record, information);
  state.phone_book().notes = std::move(load.notes);
  SnapshotPhoneBook(state.data(), 0);
}

bool LoadProject(ToolState& state, PhoneBookKind kind, const std::string& path,
                 std::string& error) {
  std::optional<std::string> bytes = ReadWhole(path, error);
  if (!bytes) return false;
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

bool LoadPhoneBookCsv(ToolState& state, const std::string& path, std::string& error) {
  std::optional<std::string> bytes = ReadWhole(path, error);
  if (!bytes) return false;
  Apply(state, CsvKindOf(*bytes), *bytes, std::nullopt);
  return true;
}

int WritePhoneBookWorkFile(ToolState& state, PhoneBookKind kind, const std::string& path) {
  std::string record = MakeUserRecord(state.data().defaults.user_information, LocalNow());
  std::string reason;
  return SaveFileReplacing(path, MakeWorkFile(state, kind, record), reason) ? 0
                                                                            : kWorkFileUnavailable;
}

int ReadPhoneBookWorkFile(ToolState& state, PhoneBookKind kind, const std::string& path) {
  std::string error;
  std::optional<std::string> bytes = ReadWhole(path, error);
  if (!bytes) return kWorkFileUnavailable;
  Apply(state, kind, *bytes, std::nullopt, true);
  return 0;
}

}  // namespace z7
