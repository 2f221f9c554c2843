// Saving and loading the phone books as the user's files: .qxd3 (phone book), .qxd4 (extension
// phone book) and .csv (a work file; loaded as the extension phone book when its column header
// says so). The actions of the project-file kinds table. Every save goes through a temporary file
// renamed into place, and the work copies of a load stay in memory. Each load leaves the lines it
// refused or skipped in PhoneBookState::notes; the page copies are refreshed after it.
#pragma once

#include <string>

#include "app/tool_state.h"
#include "datafiles/phone_book_file.h"
#include "platform/status.h"

namespace z7 {

// Free bytes a save asks of the target's volume.
inline constexpr uint64_t kPhoneBookFreeBytes = 12'000;
inline constexpr uint64_t kExtensionBookFreeBytes = 4'000;
inline constexpr uint64_t kCompactExtensionBookFreeBytes = 2'000;

// False with `error` holding the message to show (CP932): the tool's message, then the file and
// the reason.
bool SavePhoneBookProject(ToolState& state, const std::string& path, std::string& error);
bool SaveExtensionProject(ToolState& state, const std::string& path, std::string& error);
bool SavePhoneBookCsv(ToolState& state, const std::string& path, std::string& error);
bool SaveExtensionCsv(ToolState& state, const std::string& path, std::string& error);

// The note a load leaves when it read a CSV file as UTF-8 and converted it; every other note
// names a value that was changed or a line that was skipped.
inline constexpr std::string_view kConvertedFromUtf8Note =
    "read as UTF-8 text and converted to CP932";

bool LoadPhoneBookProject(ToolState& state, const std::string& path, std::string& error);
bool LoadExtensionProject(ToolState& state, const std::string& path, std::string& error);
bool LoadPhoneBookCsv(ToolState& state, const std::string& path, std::string& error);

// The work files of a transfer with the main unit ("sys-tan.txt", "naisen.txt"): written with
// the USER record of the state's user information, and read back with the rules of the tool's own
// work files. A failure, naming the file and the reason, when the file cannot be created or read
// (nothing is tried in another folder).
Status WritePhoneBookWorkFile(ToolState& state, PhoneBookKind kind, const std::string& path);
Status ReadPhoneBookWorkFile(ToolState& state, PhoneBookKind kind, const std::string& path);

}  // namespace z7
