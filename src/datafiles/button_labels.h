// What a telephone button shows and how its assignment is written as text: the 15-character label
// of an assignment (type byte, argument byte), and its code field, the function letter with its
// argument characters that the button pages, the project files and the button files carry and that
// the button writer (button_writer.h) takes back. Pure functions over constant tables; safe from
// any thread. Every lookup is bounded: an argument outside its table gives the label of any other
// assignment, never a read past a table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/numbering.h"

namespace z7 {

inline constexpr int kButtonLabelBytes = 15;

// Type bytes with a label or a letter of their own.
inline constexpr int kTypeNoFunction = 0x00;
inline constexpr int kTypeExtensionOneTouch = 0x0A;
inline constexpr int kTypeSpeedDial = 0x0B;
inline constexpr int kTypeLine = 0x0C;  // function codes 000-099: the outside lines
inline constexpr int kTypeBox = 0x0D;
inline constexpr int kTypeFunctionKey = 0x0F;
inline constexpr int kTypeVoiceMail = 0x1C;  // functions 920-926, argument 1-7
inline constexpr int kTypeDirectIn = 0x1E;   // the four kinds that refer to an extension button
inline constexpr int kTypePark = 0x2E;
inline constexpr int kTypeIncomingI = 0x3E;
inline constexpr int kTypeIncomingD = 0x4E;
inline constexpr int kTypeMessage = 0x7C;    // function codes 700-799
inline constexpr int kTypeReception = 0x8C;  // function codes 800-899
inline constexpr int kTypeNight = 0x9C;      // function codes 900-999
// Types from here on hold a speed-dial entry: (type x 256 + argument) & kSpeedDialNumberMask.
inline constexpr int kFirstPhoneBookType = 0xC0;
inline constexpr int kSpeedDialNumberMask = 0x3FFF;
inline constexpr int kSpeedDialNumberLimit = 10000;  // four digits
// A box argument from here on is a shared box: "8" and the argument minus this, two digits.
inline constexpr int kFirstSharedBox = 253;

// True for the four types whose argument is the number of an extension button.
bool RefersToExtensionButton(int type);

// The label of an assignment: exactly kButtonLabelBytes bytes of CP932.
std::string ButtonLabel(ButtonBytes bytes);
// The label of a button marked not changeable, and of any assignment the table has no row for:
// "変更不可" padded to kButtonLabelBytes.
std::string NotChangeableButtonLabel();
// The text of that label without its padding: "変更不可".
std::string_view NotChangeableText();

// The two kinds of button that the pages and files name: the 36 buttons of an extension ("i92")
// and the 8 x 16 layer buttons ("i14").
enum class ButtonSection { kExtension, kLayer };

// The phone-book entry that a label names ("短縮 :0042" gives 42, trailing blanks allowed): the
// label of a button that dials an entry, which on a layer button is all the button files carry of
// it (such a button has no letter there). Nothing for any other label.
std::optional<int> PhoneBookEntryOfLabel(std::string_view label);

// The code field of an assignment: its function letter and argument characters.
struct ButtonCode {
  char letter;
  std::string argument;
  bool operator==(const ButtonCode&) const = default;
};
// The code of an assignment; nothing when it has no letter (a type without one, a speed-dial
// assignment on a layer button, or an argument the letter cannot write).
std::optional<ButtonCode> ButtonCodeOf(ButtonBytes bytes, ButtonSection section);

// Key codes 0-20: the character that stands for a code (" " for 0), nothing past the table.
std::optional<char> KeyCharacterOf(int code);
// The code of a key character; 0 for a character that stands for none.
int KeyCodeOf(char character);

}  // namespace z7
