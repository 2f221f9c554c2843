// The memory window (kinds 3 and 4, "0023" and "0024"): eight hexadecimal characters address a
// byte of the engine's 64-byte memory window, which is shown and, for kind 4, rewritten. Only the
// two maintenance terminals reach the window; every other terminal or address ends in "--P".
#pragma once

#include "engine/entry_action.h"

namespace z7::entry {

// A character of the address; the eighth shows the byte or ends the command.
void MemoryAddressDigit(Entry& e);
// A character of the new value (kind 4); ignored for kind 3.
void MemoryValueDigit(Entry& e);
// Hash after the two value characters: writes the byte and shows it again.
void MemoryWrite(Entry& e);

}  // namespace z7::entry
