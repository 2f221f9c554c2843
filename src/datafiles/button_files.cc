#include "datafiles/button_files.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "engine/numbering.h"
#include "platform/file_write.h"
#include "platform/text.h"

namespace z7 {
namespace {

constexpr int kKeyTextBytes = 16;
constexpr int kExtensionDigitsAt = 4;  // in the key text and the display text
constexpr int kButtonDigitsAt = 8;
constexpr int kLayerDigitAt = 8;
constexpr int kLabelAfterDash = 10;  // character 10 "-": the label starts at 11, else at 12
constexpr int kMarkerAfterLabel = 18;
constexpr int kFixedMarkerAfterLabel = 10;  // "変更不可" and two spaces
constexpr int kLabelEnd = 33;               // display position the label stops before
constexpr size_t kCodeArgumentBytes = 4;
constexpr char kNoValue = 'Z';
constexpr std::string_view kLastOneTouchId = "106_36@";
constexpr std::string_view kLastNandemoId = "106_16_8";
constexpr int kLinesPerNandemoTextLine = 4;
constexpr std::string_view kFileLineEnd = "\n\n";

uint8_t* Row(SystemData& data, int index) { return data.button_export_table[index]; }

void Put(uint8_t* at, std::string_view text, size_t limit) {
  std::memcpy(at, text.data(), std::min(text.size(), limit));
}

std::string KeyText(int section_code, int entry) {
  char text[32];  // room for any int, so the format cannot be cut
  const int per_extension = section_code == kOneTouchSection ? kButtons : kLayers * kLayerButtons;
  const int extension = kFirstExportedExtension + entry / per_extension;
  const int index = entry % per_extension;
  if (section_code == kOneTouchSection) {
    std::snprintf(text, sizeof text, "i92=%03d#%02d-", extension, index + 1);
  } else {
    std::snprintf(text, sizeof text, "i14=%03d#%d%d-", extension, index / kLayerButtons + 1,
                  index % kLayerButtons + 1);
  }
  return text;
}

int NumberAt(std::string_view text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count && i < text.size(); ++i) value = value * 10 + (text[i] - '0');
  return value;
}

std::optional<ButtonBytes> ExtensionButtonBytes(const SystemData& data, int position, int button) {
  if (position < 1 || position > kPositions || button < 1 || button > kButtons) return std::nullopt;
  const uint8_t* bytes = data.extension_table[position - 1].buttons[button - 1];
  return ButtonBytes{bytes[0], bytes[1]};
}

// The button an entry of the section's table names, read from its key text.
struct EntryButton {
  int position;
  int layer;  // 0 for the extension's own buttons
  int button;
};
EntryButton ButtonOfKey(int section_code, std::string_view key) {
  const int position = PositionOfExtension(NumberAt(key, kExtensionDigitsAt, 3));
  if (section_code == kOneTouchSection) return {position, 0, NumberAt(key, kButtonDigitsAt, 2)};
  const bool two_digits = key[kLabelAfterDash] != '-';
  return {position, NumberAt(key, kLayerDigitAt, 1),
          NumberAt(key, kLayerDigitAt + 1, two_digits ? 2 : 1)};
}

void ExportRow(SystemData& data, int section_code, int entry, uint8_t* row,
               ButtonExportFor reader) {
  const std::string key = KeyText(section_code, entry);
  Put(row + kExportKeyAt, key, kKeyTextBytes);
  uint8_t* display = row + kExportDisplayAt;
  Put(display, key, kExportDisplayBytes);

  const EntryButton target = ButtonOfKey(section_code, key);
  ButtonView view = ViewOfButton(data, target.position, target.layer, target.button);
  if (reader == ButtonExportFor::kProjectFile && target.layer != 0 && !view.fixed && !view.code) {
    const uint8_t* stored =
        data.layer_buttons[target.position - 1][target.layer - 1][target.button - 1];
    if (stored[0] >= kFirstPhoneBookType) {
      view.code = ButtonCodeOf({stored[0], stored[1]}, ButtonSection::kExtension);
    }
  }
  const bool two_digits = key[kLabelAfterDash] != '-';
  const int label_at = two_digits ? kLabelAfterDash + 2 : kLabelAfterDash + 1;
  Put(display + label_at, view.label, kButtonLabelBytes);
  display[label_at + (view.fixed ? kFixedMarkerAfterLabel : kMarkerAfterLabel)] = 'c';
  if (view.code) {
    row[kExportCodeAt] = static_cast<uint8_t>(view.code->letter);
    row[kExportCodeAt + 1] = ',';
    Put(row + kExportCodeAt + 2, view.code->argument, kCodeArgumentBytes);
  }
}

// The label of a row as the line carries it.
std::string LineLabel(const uint8_t* display, size_t label_at) {
  std::string label;
  for (size_t i = label_at; i < static_cast<size_t>(kLabelEnd); ++i) {
    const char c = static_cast<char>(display[i]);
    if (c == '\0' || (c == 'c' && display[i - 1] == ' ')) break;
    if (c == '<') {
      label += "&#60;";
    } else if (c == '>') {
      label += "&#62;";
      break;
    } else if (c == '&') {
      label += "&#38;";
    } else {
      label += c;
    }
  }
  label.erase(label.find_last_not_of(' ') + 1);
  return label;
}

// A layer line written with Z markers ("101_01_1@Z@") clears the mark and keeps the bytes, as
// the writer does with any letter it does not know: that is what the line asks of a button
// marked not changeable.
bool IsLayerLineWithoutLetter(std::string_view string) {
  return string.size() == std::string_view("i14_EEE_BB_Ln_Z").size() && string.ends_with("n_Z");
}

// The label of a piece: what follows its last field ("@"), trailing blanks removed.
std::string_view PieceLabel(std::string_view piece, int fields) {
  size_t at = 0;
  for (int field = 0; field < fields; ++field) {
    at = piece.find('@', at);
    if (at == std::string_view::npos) return {};
    ++at;
  }
  return TrimRight(piece.substr(at));
}

// A layer button that dials a phone-book entry has no letter in the layer lines of the main
// unit's files: its label ("短縮 :0042") is all they carry of it. In a unit's reading that label
// stands for the button, so the tool holds what the unit holds (and writes it back as the same
// line without a letter, which leaves it in place at the unit) instead of keeping a button of
// its own there that a later write would send over the unit's.
std::string UnitLayerPhoneBookString(std::string_view piece, std::string string) {
  if (!IsLayerLineWithoutLetter(string)) return string;
  std::optional<int> entry = PhoneBookEntryOfLabel(PieceLabel(piece, 2));
  if (!entry) return string;
  char argument[8];
  std::snprintf(argument, sizeof argument, "1_%04d", *entry);
  return string.substr(0, string.size() - std::string_view("_Z").size()) + argument;
}

std::vector<ButtonNote> ReadButtons(SystemData& data, const std::vector<XmlElement>& elements,
                                    bool one_touch, ButtonWriteMode mode) {
  std::vector<ButtonNote> notes;
  if (elements.empty()) return notes;
  const std::string text = elements.front().Text();
  for (std::string_view piece : CommaPieces(text)) {
    std::string string = one_touch ? OneTouchButtonString(piece) : NandemoButtonString(piece);
    if (!one_touch && mode == ButtonWriteMode::kUnitReading) {
      string = UnitLayerPhoneBookString(piece, string);
    }
    ButtonWriteResult result = WriteButtonString(data, string, mode);
    const bool without_letter =
        one_touch ? result == ButtonWriteResult::kMarkedFixed : IsLayerLineWithoutLetter(string);
    if (without_letter) {
      // Z markers under the label "変更不可" carry a button marked not changeable. Under any
      // other label they stand for a setting the line had no letter for: it is not restored.
      const std::string_view label = PieceLabel(piece, one_touch ? 3 : 2);
      if (label.empty() || label == NotChangeableText()) continue;
      std::string detail = "the line carries no function letter the buttons take for \"" +
                           std::string(label) + "\": its setting is not restored, ";
      detail += one_touch ? "the button is marked not changeable" : "the button keeps what it had";
      notes.push_back({std::string(piece), string, result, std::move(detail)});
    } else if (ButtonWriteRefused(result)) {
      notes.push_back(
          {std::string(piece), string, result, std::string(DescribeButtonWrite(result))});
    }
  }
  return notes;
}

// Exports the section and appends its lines, each followed by `end`, with `group` lines to a
// text line when `group` is above 1.
void AppendFileLines(FileContext& state, int section_code, std::string& text, int group) {
  ExportButtons(state.data(), section_code);
  int in_line = 0;
  for (int index = 0; index < kButtonExportRows; ++index) {
    const uint8_t* row = Row(state.data(), index);
    if (IsExportEnd(row)) break;
    text += ButtonSettingLine(row);
    if (++in_line == group) {
      text += kFileLineEnd;
      in_line = 0;
    }
    state.progress().Pump();
  }
  if (in_line != 0) text += kFileLineEnd;
}

}  // namespace

ButtonView ViewOfButton(const SystemData& data, int position, int layer, int button) {
  ButtonView view;
  ButtonBytes bytes;
  std::optional<ButtonBytes> label_bytes;
  ButtonSection section;
  if (layer == 0) {
    section = ButtonSection::kExtension;
    bytes = *ExtensionButtonBytes(data, position, button);
    label_bytes = bytes;
    view.fixed = data.button_fixed_marks[position - 1][button - 1] != 0;
  } else {
    section = ButtonSection::kLayer;
    const uint8_t* stored = data.layer_buttons[position - 1][layer - 1][button - 1];
    bytes = {stored[0], stored[1]};
    label_bytes = bytes;
    view.fixed =
        data.layer_fixed_marks[position - 1][(layer - 1) * kLayerButtons + button - 1] != 0;
    // The label of the referred button; its own bytes stay in the code, so that reading the line
    // back keeps the reference.
    if (RefersToExtensionButton(bytes.type)) {
      label_bytes = ExtensionButtonBytes(data, position, bytes.argument);
    }
  }
  if (view.fixed) {
    view.label = std::string(NotChangeableText());
    return view;
  }
  view.label = label_bytes ? ButtonLabel(*label_bytes) : NotChangeableButtonLabel();
  view.code = ButtonCodeOf(bytes, section);
  return view;
}

int ExportButtons(SystemData& data, int section_code, ButtonExportFor reader) {
  std::memset(data.button_export_table, ' ', sizeof data.button_export_table);
  int rows;
  if (section_code == kOneTouchSection) {
    rows = kOneTouchRows;
  } else if (section_code == kNandemoSection) {
    rows = kNandemoRows;
  } else {
    return kExportUnknownSection;
  }
  for (int entry = 0; entry < rows; ++entry) {
    ExportRow(data, section_code, entry, Row(data, entry), reader);
  }
  return kExportDone;
}

bool IsExportEnd(const uint8_t* row) { return row[0] == ' '; }

std::string ButtonSettingLine(const uint8_t* row) {
  const uint8_t* display = row + kExportDisplayAt;
  // The id: the extension up to "#", then the button part up to "-".
  std::string extension, button;
  size_t i = kExtensionDigitsAt;
  for (; i < static_cast<size_t>(kExportDisplayBytes) && display[i] != '#'; ++i) {
    extension += static_cast<char>(display[i]);
  }
  for (++i; i < static_cast<size_t>(kExportDisplayBytes) && display[i] != '-'; ++i) {
    button += static_cast<char>(display[i]);
  }
  const size_t label_at = i + 1;
  const bool one_touch = display[1] == '9';
  std::string line = extension + "_";
  if (one_touch) {
    line += button;
  } else {
    if (button.size() == 2) button.insert(1, "0");  // layer 1, button 1: "11" -> "101"
    line += button.substr(1) + "_" + button.substr(0, 1);
  }

  const char letter = static_cast<char>(row[kExportCodeAt]);
  std::string argument;
  for (size_t at = kExportCodeAt + 2; at < kExportCodeAt + 2 + kCodeArgumentBytes; ++at) {
    if (row[at] == ' ') break;
    argument += static_cast<char>(row[at]);
  }
  const bool has_letter = letter != ' ';
  if (one_touch) {
    line += "@";
    line += has_letter ? letter : kNoValue;
    line += "@";
    line += argument.empty() ? std::string(1, kNoValue) : argument;
    line += "@";
  } else {
    line += "@";
    if (has_letter) line += std::string(1, letter) + "_";
    line += argument.empty() ? std::string(1, kNoValue) : argument;
    line += "@";
  }
  line += LineLabel(display, label_at);
  if (line.find(kLastOneTouchId) == std::string::npos &&
      line.find(kLastNandemoId) == std::string::npos) {
    line += ",";
  }
  return line;
}

std::vector<ButtonNotKept> ButtonsNotKept(const SystemData& data, int section_code) {
  std::vector<ButtonNotKept> lost;
  const bool one_touch = section_code == kOneTouchSection;
  for (int index = 0; index < kButtonExportRows; ++index) {
    const uint8_t* row = data.button_export_table[index];
    if (IsExportEnd(row)) break;
    const std::string_view key(reinterpret_cast<const char*>(row + kExportKeyAt), kKeyTextBytes);
    const EntryButton target = ButtonOfKey(section_code, key);
    if (target.position < 1 || target.position > kPositions) continue;
    const uint8_t* stored;
    bool fixed;
    if (one_touch) {
      stored = data.extension_table[target.position - 1].buttons[target.button - 1];
      fixed = data.button_fixed_marks[target.position - 1][target.button - 1] != 0;
    } else {
      stored = data.layer_buttons[target.position - 1][target.layer - 1][target.button - 1];
      fixed = data.layer_fixed_marks[target.position - 1]
                                    [(target.layer - 1) * kLayerButtons + target.button - 1] != 0;
    }
    // A marked button's bytes are not the installer's to keep: its line carries the mark alone
    // (which the layer reader clears, as it does for the main unit's own files).
    if (fixed) continue;
    const std::string line = ButtonSettingLine(row);
    const std::string string = one_touch ? OneTouchButtonString(line) : NandemoButtonString(line);
    const ButtonWritePreview loaded = PreviewButtonString(data, string, ButtonWriteMode::kFile);
    if (loaded.result == ButtonWriteResult::kFixedKey) continue;  // the key layout's, not ours
    const ButtonBytes bytes{stored[0], stored[1]};
    if (loaded.result == ButtonWriteResult::kStored && loaded.bytes.type == bytes.type &&
        loaded.bytes.argument == bytes.argument) {
      continue;
    }
    lost.push_back({one_touch ? "i92" : "i14", line.substr(0, line.find('@')), bytes,
                    std::string(TrimRight(ButtonLabel(bytes), " ")), loaded,
                    ExtensionOfPosition(target.position), target.layer, target.button});
  }
  return lost;
}

std::vector<ButtonNotKept> ButtonsNotKept(SystemData& data, ButtonExportFor reader) {
  std::vector<ButtonNotKept> lost;
  for (int section_code : {kOneTouchSection, kNandemoSection}) {
    ExportButtons(data, section_code, reader);
    std::vector<ButtonNotKept> more = ButtonsNotKept(data, section_code);
    lost.insert(lost.end(), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
  }
  return lost;
}

std::string FixedWidthLine(std::string_view line) {
  if (line.ends_with(',')) line.remove_suffix(1);
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    size_t unit = 1;
    if (line[i] == '&') {
      size_t end = line.find(';', i);
      if (end != std::string_view::npos) unit = end - i + 1;
    } else if (IsCp932LeadByte(line[i]) && i + 1 < line.size()) {
      unit = 2;
    }
    if (out.size() + unit > kProjectLineWidth) break;
    out.append(line.substr(i, unit));
    i += unit;
  }
  out.resize(kProjectLineWidth, ' ');
  return out;
}

ButtonFileTexts MakeButtonFileTexts(FileContext& state) {
  ButtonFileTexts texts;
  texts.one_touch = "<root>\n\n<i92>\n\n";
  AppendFileLines(state, kOneTouchSection, texts.one_touch, 1);
  texts.one_touch += "</i92>\n\n</root>\n";
  texts.nandemo = "<root>\n\n<i14>\n\n";
  AppendFileLines(state, kNandemoSection, texts.nandemo, kLinesPerNandemoTextLine);
  texts.nandemo += "</i14>\n\n</root>\n";
  return texts;
}

Status WriteButtonFiles(FileContext& state, const std::string& folder) {
  ButtonFileTexts texts = MakeButtonFileTexts(state);
  const std::filesystem::path base(folder.empty() ? "." : folder);
  std::vector<FileToSave> files = {
      {(base / std::string(kOneTouchFileName)).string(), texts.one_touch},
      {(base / std::string(kNandemoFileName)).string(), texts.nandemo},
  };
  std::string error;
  if (!SaveFilesReplacing(files, error)) return Status::Failure(error);
  return Status::Ok();
}

std::string OneTouchButtonString(std::string_view piece) {
  std::string string = "i92_";
  std::string token;
  int fields = 0;
  for (char c : piece) {
    // "-" is dropped, except as the argument: there it is the key character of the speed-dial /
    // phone-book key (code 14), which the writer puts there and nothing else does.
    if (c == 'Z' || (c == '-' && fields != 2)) continue;
    if (c == '_') {
      string += token;
      token.clear();
    } else if (c == '@') {
      ++fields;
      if (fields == 1) {
        string += "_" + token;
      } else if (!token.empty()) {
        string += (fields == 2 ? "-" : ",") + token;
      }
      token.clear();
      if (fields == 3) break;  // the label is not used
    } else {
      token += c;
    }
  }
  return string;
}

std::string NandemoButtonString(std::string_view piece) {
  std::string string = "i14_";
  std::string token;
  int separators = 0;
  int fields = 0;
  for (char c : piece) {
    if (c == 's') continue;
    if (c == '_') {
      ++separators;
      string += separators == 2 ? "_" + token + "_" : token;
      token.clear();
    } else if (c == '@') {
      ++fields;
      string += fields == 1 ? token + "n" : "_" + token;
      token.clear();
      if (fields == 2) break;  // the label is not used
    } else {
      token += c;
    }
  }
  return string;
}

std::vector<ButtonNote> ReadOneTouchButtons(SystemData& data, const std::vector<XmlElement>& i92,
                                            ButtonWriteMode mode) {
  return ReadButtons(data, i92, true, mode);
}

std::vector<ButtonNote> ReadNandemoButtons(SystemData& data, const std::vector<XmlElement>& i14,
                                           ButtonWriteMode mode) {
  return ReadButtons(data, i14, false, mode);
}

void ApplyButtonDocument(FileContext& state, const CXMLAccess& document, ButtonWriteMode mode) {
  DataSetReading& reading = state.reading();
  auto note = [&](std::string_view section, const std::vector<ButtonNote>& notes) {
    for (const ButtonNote& button : notes) {
      ReadingNote entry;
      entry.file = reading.file;
      entry.section = std::string(section);
      entry.item = button.piece;
      entry.command = button.button_string;
      entry.reason = NoteReason::kButtonNotApplied;
      entry.detail = button.detail;
      reading.notes.push_back(std::move(entry));
    }
  };
  note("i92", ReadOneTouchButtons(state.data(), document.ElementsByTagName("i92"), mode));
  note("i14", ReadNandemoButtons(state.data(), document.ElementsByTagName("i14"), mode));
}

}  // namespace z7
