// "登録" of the user-information dialog: the six entries stored in the dialog's order, the area
// code and the telephone number checked just before each is stored. A refused entry stops there
// with its message; what was stored before it stays stored, as the dialog's user sees it.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "datafiles/user_information.h"

namespace z7 {

// Entries in the order of kUserFields (CP932).
using UserEntries = std::array<std::string, std::size(kUserFields)>;

// Nothing when all six were stored; else the message to show (the field stays open).
std::optional<std::string> StoreUserEntries(UserInformation& information,
                                            const UserEntries& entries);

// The six fields as the dialog shows them when it opens.
UserEntries ShownUserEntries(const UserInformation& information);

}  // namespace z7
