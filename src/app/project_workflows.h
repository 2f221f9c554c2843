// The file-kind dialog's save and load workflows: the file chooser with the kind's title, filter
// and default extension, the checks of the chosen file, the kind's saver or loader, and every
// message the user sees on the way. Engine thread only.
#pragma once

#include <filesystem>
#include <string_view>

#include "app/tool_state.h"
#include "platform/ui.h"

namespace z7 {

// The four kinds of project file, numbered as the data-setting menu numbers them.
enum class FileKind { kDataSettings = 0, kPhoneBook = 1, kExtensionBook = 2, kButtonSettings = 3 };
inline constexpr FileKind kFileKinds[] = {FileKind::kDataSettings, FileKind::kButtonSettings,
                                          FileKind::kPhoneBook, FileKind::kExtensionBook};

std::string_view FilterOf(FileKind kind);            // " z7d1ﾌｧｲﾙ(*.z7d1)|*.z7d1|" ...
std::string_view DefaultExtensionOf(FileKind kind);  // "z7d1" ...

enum class FileOutcome { kCancelled, kDone, kFailed };

// "ファイルデータ保存" with a kind: the page edits are committed first (see
// CommitPhoneBookPageEdits). A phone book saved under a .csv name is the work-file layout; the data
// and button settings have no .csv form and are refused with a message.
FileOutcome SaveProjectWorkflow(Ui& ui, ToolState& state, FileKind kind,
                                const std::filesystem::path& start_folder);
// "ファイルデータ読込" with a kind. What a load refused or skipped is shown after it.
FileOutcome LoadProjectWorkflow(Ui& ui, ToolState& state, FileKind kind,
                                const std::filesystem::path& start_folder);

}  // namespace z7
