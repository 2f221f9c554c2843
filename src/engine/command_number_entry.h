// Entry of the command number: its three or four digits (the first digit decides the length),
// Backspace over them, and the classification that picks the first entry state of the command
// by its kind and fields.
#pragma once

#include "engine/entry_action.h"

namespace z7::entry {

// A digit of the number; the last one classifies the command.
void CommandDigit(Entry& e);
// Blanks the last digit; a four-digit number emptied goes back to the three-digit form.
void CommandBackspace(Entry& e);
// Steps back from the first field onto the command number: the "=" and the last digit go.
void BackToCommandNumber(Entry& e);

}  // namespace z7::entry
