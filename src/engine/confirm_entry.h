// Entry of the commands that ask before they store: data then confirmation (kind 15), range then
// confirmation (16), fields then confirmation (17) and the yes/no command (31). The entry is
// checked, " Y:1/N:0" asks, and only the answer "1" runs the group's set handler.
#pragma once

#include "engine/entry_action.h"

namespace z7::entry {

// The one data digit of kinds 15 and 31.
void ConfirmDigit(Entry& e);
// Hash before the data digit: shows the stored value for kind 15, nothing for kind 31.
void ConfirmDataHash(Entry& e);
// Hash on a complete entry: checks it and asks, or restarts (kind 31 answered "0").
void ConfirmCheckAndAsk(Entry& e);
// The answer: "0" or "1" is written after a space, any other digit ignored.
void ConfirmAnswerDigit(Entry& e);
// Hash after the answer: "0" restarts; "1" stores and wipes the prompt.
void ConfirmExecute(Entry& e);

}  // namespace z7::entry
