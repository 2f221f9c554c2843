// Button settings as text: the export of the buttons of extensions 101-106 into ButtonExportTable,
// the button-setting line that the project file and the button files carry for each exported
// button, the two files the main unit fetches (one-touch101.txt, nandemo101.txt), and the two
// readers that take such lines back, from a project file or from the files a reading brings
// (one-touch.txt, nandemo.txt). Engine thread only, like SystemData.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/button_labels.h"
#include "datafiles/button_writer.h"
#include "datafiles/file_context.h"
#include "datafiles/reading_state.h"
#include "platform/status.h"
#include "platform/xml_access.h"

namespace z7 {

// The two export tables: the 36 buttons of each exported extension ("i92=101#01-" ...) and its
// 8 x 16 layer buttons ("i14=101#11-" ... "i14=101#116-").
inline constexpr int kOneTouchSection = 146;
inline constexpr int kNandemoSection = 20;
inline constexpr int kFirstExportedExtension = 101;
inline constexpr int kExportedExtensions = 6;                                       // 101-106
inline constexpr int kOneTouchRows = kExportedExtensions * kButtons;                // 216
inline constexpr int kNandemoRows = kExportedExtensions * kLayers * kLayerButtons;  // 768

// Layout of a row of ButtonExportTable.
inline constexpr int kExportKeyAt = 0;       // the entry's key text, space padded
inline constexpr int kExportDisplayAt = 16;  // key text, label, "c" marker
inline constexpr int kExportDisplayBytes = 48;
inline constexpr int kExportCodeAt = 64;  // letter, ",", up to four argument characters
inline constexpr int kExportCodeBytes = 32;
inline constexpr int kExportTemplateAt = 96;  // carried, used by none of the consumers here
inline constexpr int kExportTemplateBytes = 32;

inline constexpr int kExportDone = 0;
inline constexpr int kExportUnknownSection = 3;

// One button as the exports show it: its label (kButtonLabelBytes, or "変更不可" alone for a button
// marked not changeable) and its code (none for a marked button). A layer button that refers to an
// extension button shows that button's label and keeps its own code. `layer` 0 names the
// extension's own button 1-36, 1-8 a layer button 1-16; the caller gives a valid position.
struct ButtonView {
  std::string label;
  bool fixed = false;
  std::optional<ButtonCode> code;
};
ButtonView ViewOfButton(const SystemData& data, int position, int layer, int button);

// Who reads the rows. The files for the main unit, the data sheet and the comparisons give a
// layer button that holds a speed-dial entry no letter; the project file gives it the letter 1
// with the entry's four digits, which its reader takes back, so that the file keeps it.
enum class ButtonExportFor { kMainUnit, kProjectFile };

// Fills ButtonExportTable (first cleared to spaces) with one row per entry of the section's table;
// kExportUnknownSection, with the table cleared, for a code other than the two above.
int ExportButtons(SystemData& data, int section_code,
                  ButtonExportFor reader = ButtonExportFor::kMainUnit);
// True for the row after the last one of an export (its first byte is a space).
bool IsExportEnd(const uint8_t* row);

// The button-setting line of an exported row: "101_01@B@01@外線01," or "101_01_1@B_01@外線01,"
// (the id; the letter and argument, Z where there is none; the label with "<", ">" and "&" as
// character references, ending after a ">"; a comma except after the last button of each table).
std::string ButtonSettingLine(const uint8_t* row);

// A button whose line cannot bring it back: read into this state, the line would store other
// bytes, mark the button not changeable, leave it as it was, or be refused. What a line carries
// is bounded by the letters (button_writer.h): dial digits, F and H past extension 108, a key
// code past 20, I-L past 99 have none.
struct ButtonNotKept {
  std::string section;        // "i92" or "i14"
  std::string id;             // as the line names the button: "101_05", "101_05_1"
  ButtonBytes bytes;          // the setting
  std::string label;          // its label, trailing blanks removed (CP932)
  ButtonWritePreview loaded;  // what reading the line would do
  int extension = 0;          // the button: 101-106,
  int layer = 0;              // its layer 1-8 (0 for the extension's own buttons 1-36),
  int button = 0;             // its number
};
// The buttons of the section, as ExportButtons(section_code) has just laid them out in
// ButtonExportTable, whose lines would not bring them back. Buttons marked not changeable (their
// lines carry the mark alone) and those the key layout fixes are not among them.
std::vector<ButtonNotKept> ButtonsNotKept(const SystemData& data, int section_code);
// Both sections exported for `reader` (ButtonExportTable is refilled) and listed as above, i92
// first: for kMainUnit, the buttons that one-touch101.txt and nandemo101.txt cannot carry.
std::vector<ButtonNotKept> ButtonsNotKept(SystemData& data, ButtonExportFor reader);
// The line as the project file's one-touch section writes it: cut or padded with spaces to 27
// bytes, its own comma left out; the cut never splits a character reference or a double-byte
// character (the line is padded instead).
inline constexpr size_t kProjectLineWidth = 27;
std::string FixedWidthLine(std::string_view line);

// The files the main unit fetches during a write, and the received files of a reading.
inline constexpr std::string_view kOneTouchFileName = "one-touch101.txt";
inline constexpr std::string_view kNandemoFileName = "nandemo101.txt";
inline constexpr std::string_view kReceivedOneTouchName = "one-touch.txt";
inline constexpr std::string_view kReceivedNandemoName = "nandemo.txt";

// The two files' bytes from the state (each export runs here, so ButtonExportTable is changed).
struct ButtonFileTexts {
  std::string one_touch;
  std::string nandemo;
};
ButtonFileTexts MakeButtonFileTexts(FileContext& state);

// Writes one-touch101.txt and nandemo101.txt into `folder`: both are made complete first and
// renamed into place together, so a failure leaves neither changed. A failure names the file and
// the reason.
Status WriteButtonFiles(FileContext& state, const std::string& folder);

// A button line that a reader could not apply: the piece as it stood in the file (CP932), the
// button string made of it, and what the writer answered.
struct ButtonNote {
  std::string piece;
  std::string button_string;
  ButtonWriteResult result;
  std::string detail;  // why, for the user (CP932: it may quote the label)
};

// The readers: the pieces between the commas of the first element of the list (trimmed; empty
// ones skipped) are made into button strings and stored by the button writer in `mode` (kFile,
// or kUnitReading for the files of a main unit's reading). They return the pieces not applied
// (no button, no position, or a request the writer refused), and the lines without a letter
// whose label is not "変更不可": a setting the line could not carry, which is not restored.
std::vector<ButtonNote> ReadOneTouchButtons(SystemData& data, const std::vector<XmlElement>& i92,
                                            ButtonWriteMode mode = ButtonWriteMode::kFile);
std::vector<ButtonNote> ReadNandemoButtons(SystemData& data, const std::vector<XmlElement>& i14,
                                           ButtonWriteMode mode = ButtonWriteMode::kFile);

// The button strings the readers make of one piece (exposed for tests and fuzzing).
std::string OneTouchButtonString(std::string_view piece);
std::string NandemoButtonString(std::string_view piece);

// Both readers on a parsed document (elements i92, then i14); the pieces not applied become notes
// of state.reading(), under its current file name.
void ApplyButtonDocument(FileContext& state, const CXMLAccess& document,
                         ButtonWriteMode mode = ButtonWriteMode::kFile);

}  // namespace z7
