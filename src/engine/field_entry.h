// Entry of a command's address and data fields: digits that close a field when it is full, Hash
// that closes a field early or stores or shows, Backspace that walks back over fields, and the
// show of a command without fields.
#pragma once

#include "engine/entry_action.h"

namespace z7::entry {

// A digit in the current field (after blanking a shown value when overwrite is pending).
void FieldDigit(Entry& e);
// A letter A-F: a field digit in hexadecimal data, ignored in any other data.
void DataHexLetter(Entry& e);
// Hash in an address field: closes it when it holds at least its fewest digits.
void CloseFieldOnHash(Entry& e);
// Blanks the last digit, or steps back over the separator into the previous field.
void BackOnePlace(Entry& e);
// Hash in a data field: stores a complete field, or shows the value when nothing was typed.
void StoreOrShow(Entry& e);
// Hash once every field is complete.
void Store(Entry& e);
// Backspace once every field is complete: back into the last field.
void BackIntoLastField(Entry& e);
// Hash on a command without data fields: shows.
void ShowOnlyHash(Entry& e);

}  // namespace z7::entry
