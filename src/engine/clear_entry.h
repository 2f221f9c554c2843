// Entry of the clear and reset command (kind 1, "0007"): a two-digit code, the question it asks
// ("00" clears, "99" resets), the one-digit answer and the Hash that runs the group's handler.
#pragma once

#include "engine/entry_action.h"

namespace z7::entry {

// A digit of the two-digit code.
void ClearCodeDigit(Entry& e);
// Blanks the last code digit, or steps back onto the command number.
void ClearCodeBack(Entry& e);
// Hash after the code: replaces it with its word and the answer prompt; "--P" for another code.
void ClearAsk(Entry& e);
// The answer: "0" or "1" is written, any other digit ignored.
void ClearAnswerDigit(Entry& e);
// Backspace over the answer.
void ClearAnswerBack(Entry& e);
// Hash after the answer: the set handler decides (it acts only on "1").
void ClearExecute(Entry& e);

}  // namespace z7::entry
