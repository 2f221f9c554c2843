/*
 * Stores the dialog's entries field by field in kUserFields order and builds the values the dialog
 * shows.
 */
#include "app/user_entry.h"

namespace z7 {

std::optional<std::string> StoreUserEntries(UserInformation& information,
                                            const UserEntries& entries) {
  // Each entry is checked just before it is stored. The first refusal returns, and the fields
  // stored before it stay stored.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (std::optional<std::string> refusal = CheckUserEntry(kUserFields[i], entries[i])) {
      return refusal;
    }
    StoreUserField(information, kUserFields[i], entries[i]);
  }
  return std::nullopt;
}

UserEntries ShownUserEntries(const UserInformation& information) {
  UserEntries shown;
  for (size_t i = 0; i < shown.size(); ++i) {
    shown[i] = ShownUserField(information, kUserFields[i]);
  }
  return shown;
}

}  // namespace z7
