// What the form bridge keeps between requests: the error mask of the last command-page submission
// and the 619 flags that NormalizeCommand remembers for the whole run of the tool. The entry-check
// results of phone-book submissions live with the phone-book state (PhoneBookChecks). One caller
// at a time, like the rest of the tool's state.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "bridge/refusals.h"

namespace z7 {

struct BridgeState {
  uint32_t command_error_mask = 0;
  // Per three key characters of a 619 text (positions 4-6): whether its field 2 is "0" and
  // empty, so that the following third-field-2 text stops after its field.
  std::map<std::string, bool> remembered_619;
  // 1 in practice: phone-book submissions go through the checking store into the edit copy.
  bool duplicate_check_enabled = true;
  // What the last submission refused, for its answered page (and the command page's text).
  SubmissionRefusals refusals;
};

}  // namespace z7
