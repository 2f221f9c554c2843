// SystemInitialise: puts SystemData into the state of a freshly cleared main unit with its
// factory defaults, the default buttons of every terminal, the fixed extension-directory entries,
// empty user information and refreshed phone-book copies. Runs at start-up and before and after
// every engineer's-menu run, so nothing configured survives from one run to the next; ModelCode
// alone is kept. Two runs give the same image byte for byte.
#pragma once

#include "engine/system_data.h"

namespace z7 {

void SystemInitialise(SystemData& data);

// Steps of SystemInitialise that carry out requests left in the image; each does nothing unless
// its request is set, and clears the request.
// Key-block setting non-zero: keys 935, 937, 938 and 939 move off buttons 1-27 of every terminal
// onto four consecutive buttons from button 5, 9, 13, 17 (setting 1-4) or 21 (any other value).
void ApplyKeyBlockSetting(SystemData& data);
// Master-copy request bit 0: buttons 1-24 of the maintenance terminal go to every terminal; bit 1:
// buttons 25-27. Duplicates on the other group of buttons are cleared; the lamp entries follow.
void ApplyMasterCopyRequest(SystemData& data);

// Rebuilds the number-search copy (bytes 0-11 of the speed-dial record) of speed-dial entries
// 0-999: the entry's packed number with every "-" left out.
void RebuildNumberSearchCopies(SystemData& data);

}  // namespace z7
