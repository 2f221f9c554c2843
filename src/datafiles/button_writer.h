// The button writer: stores one button string, the text form of one button assignment that the
// button pages submit and the button readers build from project and received files, into the
// button tables of SystemData.
//
//   i92_EEE_BBnL,AAA    button BB (01-36) of extension EEE: letter L at 11, argument from 13
//   i14_EEE_BB_YnL_AAA  button BB (01-16) of layer Y (1-8): letter L at 13, argument from 15
//
// (the "n" of an "i92" string is "-" in the strings of the file readers; the writer reads neither
// it nor the separator after the letter). The letter gives the two bytes (see WriteButtonString).
// Nothing is ever read past the string. One caller at a time, as for SystemData.
#pragma once

#include <string_view>

#include "engine/system_data.h"

namespace z7 {

enum class ButtonWriteMode {
  kPage,  // a submitted page: a string the writer cannot apply clears the mark, keeps the bytes
  kFile,  // a project or received file: a string without a letter marks the button fixed
  // The files of a main unit's reading: as kFile, but a phone-book letter is stored as the unit
  // holds it. The unit's own book decides what such a button dials, and the tool's book need
  // not be the unit's (a reading of the configuration brings no phone book), so it is not asked.
  kUnitReading,
};

enum class ButtonWriteResult {
  kStored,            // the letter's bytes were stored and the not-changeable mark cleared
  kMarkedFixed,       // file mode: marked not changeable, bytes kept (no letter, or an unknown one
                      // on a short string: how the files carry a fixed button)
  kFixedKey,          // an extension button that the key layout fixes: nothing changed
  kMalformed,         // not a button string (prefix, extension, button or layer digits): nothing
  kNoPosition,        // the extension has no terminal position: nothing changed
  kUnknownLetter,     // mark cleared, bytes kept
  kBadArgument,       // the argument characters are missing or not of the letter's form: mark
                      // cleared, bytes kept
  kOutOfRange,        // F or H with a number outside 101-108: mark cleared, bytes kept
  kNoPhoneBookEntry,  // a phone-book letter whose entry is missing or has use 0: mark cleared,
                      // bytes kept
  kUseNotAllowed,     // a phone-book letter whose entry's use excludes this extension: mark
                      // cleared, bytes kept
};

// Stores the string. Letters and the bytes they give (type byte, argument byte):
//   A            (none)              i92: as B 00 (0x0C, 0x00);  i14: 0x00, 0x00
//   B            two hex digits      0x0C, the digits
//   C            three hex digits    first digit x 16 + 0x0C, the next two digits
//   E            one key character   0x0F, its key code (any other character, or none, 0)
//   F, H         101-108             0x0A / 0x0D, the position of the number
//   G            three digits NNN    0x1C, low byte of NNN - 919
//   I, J, K, L   two digits NN       0x1E, 0x2E, 0x3E, 0x4E, NN
//   0, 1         entry 0000-9999     (0xC000 + entry) >> 8, low byte of entry; the entry must be
//                                    in PhoneBookTable with a use that allows the extension: 8,
//                                    the extension's own number, or the extension's group
//                                    (except in kUnitReading)
// Hex digits are 0-9 and A-F; the writer takes the characters it needs and ignores any after them.
ButtonWriteResult WriteButtonString(SystemData& data, std::string_view text, ButtonWriteMode mode);

// What WriteButtonString would do with the string, without doing it: its result and, for
// kStored, the two bytes it would store. Lets a writer of lines check that a line brings its
// button back.
struct ButtonWritePreview {
  ButtonWriteResult result = ButtonWriteResult::kMalformed;
  ButtonBytes bytes{};
};
ButtonWritePreview PreviewButtonString(const SystemData& data, std::string_view text,
                                       ButtonWriteMode mode);

// What a result means, for notes and messages ("stored", "the extension has no position", ...).
std::string_view DescribeButtonWrite(ButtonWriteResult result);

// True for the results that leave the file's request unapplied (a fixed mark set by a file, or
// a button the key layout fixes, is not such a result).
bool ButtonWriteRefused(ButtonWriteResult result);

}  // namespace z7
