// Buttons of the telephones: the assignment commands that put functions and extension keys on
// them (groups 160, 228, 73; group_buttons_assign.cc), the button store, clear and read that the
// pages and files share, with the key layouts that fix buttons (group_buttons_store.cc), and the
// checks of what a button may hold (group_buttons_checks.cc). Positions outside 1-252 and buttons
// outside 1-36 index nothing: writers skip them silently and readers report "nothing there".
// One caller at a time, like the rest of SystemData.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/limits.h"
#include "engine/numbering.h"

namespace z7 {

struct SystemData;
struct HandlerTables;

// Positions 57-60 have a second button table of their own ("9601", "9602"), buttons 1-130.
inline constexpr int kFirstSecondTablePosition = 57;
inline constexpr int kSecondTables = 4;
inline constexpr int kSecondTableEntries = 293;
inline constexpr int kSecondTableButtons = 130;

// The bytes of a button that holds no function.
inline constexpr ButtonBytes kNoFunction = {0x0C, 0x00};

// --- Assignment commands (group_buttons_assign.cc) -------------------------------------------

// Storage of these groups inside SystemData.
struct ButtonStore {
  // second_buttons[p - 57][b - 1] == type byte, argument byte of button b of position p.
  uint8_t second_buttons[kSecondTables][kSecondTableEntries][2];
  // Per position (row p - 1): the four-byte field and the flag byte that "0205" clears.
  uint8_t cleared_fields[kPositions][4];
  uint8_t cleared_flags[kPositions];
  uint8_t range_flag;  // 1 after an assignment accepted over a range of extensions, else 0
};

void RegisterButtonGroups(HandlerTables& tables);
// Factory defaults of these groups, written by SystemInitialise into the cleared image: the
// second button tables hold no function (0x0C 0x00).
void InitialiseButtonGroups(SystemData& data);

// The caller's half of a button assignment: on kFollowUpButton, stores the code on every
// position within the follow-up's first..last extension index that the changed-terminal bitmap
// marks (buttons 37-166 stand for buttons 1-130 of the second tables of positions 57-60).
void ApplyButtonFollowUp(SystemData& data);

// --- Button store and key layouts (group_buttons_store.cc) -------------------------------------

// Puts function code packed_code (packed decimal 0x0HTU: 0x0710 for 710) on the button. A value of
// 0x1000 or more, or one with a nibble above 9, stores 000. The button is first cleared with
// ClearButton, except that an assignment of kind 0x0A, 0x0B or 0x0D stays when the new code is 000.
// Codes 000-048, 700-770 and 800-899 with a lamp entry in the label table set that lamp entry of
// the terminal to the button's lamp value.
void StoreButton(SystemData& data, int position, int button, int packed_code);
// The value a button writes into the lamp entry of the function it is given: buttons 1-24 give
// 0x80-0x97, the three special keys 25-27 give 0x9A-0x9C and buttons 28-36 0x9D-0xA5.
uint8_t ButtonLampValue(int button);
// Clears the lamp entry of the function the button holds (kinds 0x0C, 0x1C, 0x8C, 0x9C; the
// 0x1C arguments 1-7 are the functions 920-926), the special lamp entry of buttons 25-27, and
// writes 0x0C 0x00 (no function).
void ClearButton(SystemData& data, int position, int button);
// The function code the button holds, packed as StoreButton takes it; -1 when the button holds
// another kind of assignment or does not exist.
int ReadButton(const SystemData& data, int position, int button);
// A decimal function code 0-999 packed as StoreButton takes it (710 -> 0x0710).
int PackFunctionCode(int code);

// The assignment that the terminal's key layout (PortTable byte 2, low six bits) fixes on the
// button, or nothing. With add_on_layer the button is a layer button of an add-on console, looked
// up on its host (PortTable byte 16) after the move that PortTable byte 17 bits 0-1 select.
std::optional<ButtonBytes> FixedKeyOf(const SystemData& data, int position, int button,
                                      bool add_on_layer);
// The key layout of a position 1-252: the low six bits of its PortTable byte 2, which also serve
// as the terminal's class.
int KeyLayoutOf(const SystemData& data, int position);
// True when the position's key layout lists the button among the keys its telephone lacks: only
// the assignment commands refuse them; FixedKeyOf does not report them.
bool InAssignmentCheckList(const SystemData& data, int position, int button);

// --- What a button may hold (group_buttons_checks.cc) ------------------------------------------

// The extension group 0-7 that "120" keeps for the terminal's class (PortTable byte 2, low six
// bits, of its host position); 255 for a class outside 1-15 or a position outside 1-252.
int ExtensionGroupOf(const SystemData& data, int position);
// True for the function codes a button may be given by the assignment commands.
bool FunctionCodeAllowed(int code);

// What "0205" does to one terminal position: clears its four-byte field and its flag byte.
void ClearTerminalFields(SystemData& data, int position);

}  // namespace z7
