// The work of each transfer with the main unit, before and after the link's run: the files made
// before a writing (phone-book work files and their splits, the data-set files, the button files
// when the unit asks for them), a reading applied to SystemData once the link has fetched it, the
// received phone books turned into work files and read back; and the host and password checks of
// the address entry. Each workflow returns 0 on success and -1 on failure; the link reports the
// reason through the transfer's report callback, the workflow adds its own there. No message
// boxes, confirmations or windows: those are the menu's (app/menu_transfers.h). Engine thread.
#pragma once

#include <string>
#include <string_view>

#include "app/tool_state.h"
#include "link/tcp_file_transfer.h"
#include "platform/status.h"

namespace z7 {

inline constexpr size_t kMostHostBytes = 64;
inline constexpr size_t kMostPasswordBytes = 16;
inline constexpr size_t kLeastPasswordBytes = 4;

// The checks of the address entry, in order: empty if both pass, else the message (CP932).
// A host or password longer than the entry takes is refused with a message of our own.
std::string CheckHostAndPassword(std::string_view host, std::string_view password);
std::string CheckHost(std::string_view host);
std::string CheckPassword(std::string_view password);

// Reads the main unit and applies what it holds to SystemData.
Status RunMainUnitRead(ToolState& state, CTCPFileTransfer& transfer, const std::string& folder);
// Makes the files of a writing in `folder`, then serves them to the main unit: the two halves
// below, which a front end may run under two progress windows.
Status RunMainUnitWrite(ToolState& state, CTCPFileTransfer& transfer, const std::string& folder);
// The phone-book work files with their splits and the data-set files of a writing; a failure
// when any could not be made, so that nothing stale is served.
Status MakeMainUnitWriteFiles(ToolState& state, const std::string& folder);
// Serves the files made in `folder` (and the button files, made when the unit asks for them).
Status ServeMainUnitWrite(ToolState& state, CTCPFileTransfer& transfer, const std::string& folder);
// Reads both phone books of the main unit into SystemData.
Status RunPhoneBookRead(ToolState& state, CTCPFileTransfer& transfer, const std::string& folder);
// Makes the phone-book work files and splits in `folder` and serves the selected ranges.
Status RunPhoneBookWrite(ToolState& state, CTCPFileTransfer& transfer, const std::string& folder,
                         const PhoneBookWriteSelection& selection);

// The phone-book work files (sys-tan.txt, naisen.txt) and their split files in `folder`. False
// with `error` naming the file that could not be written.
bool MakePhoneBookTransferFiles(ToolState& state, const std::string& folder, std::string& error);

}  // namespace z7
