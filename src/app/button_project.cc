/*
 * Writes and reads the .z7d2 button-settings file. MakeButtonSettingsText builds the head, then
 * exports the one-touch buttons into button_export_table and writes them as i92. It then exports
 * the layer buttons into the same table and writes them as i14, so each section must be written
 * before the next export refills the table. Saving checks free space, builds the text, writes it,
 * and keeps the not-kept notes only when the write succeeds. Loading parses the file, requires a
 * button section, replaces the user information, and hands the document to ApplyButtonDocument
 * with the reading's file name set.
 */
#include "app/button_project.h"

#include <cstdio>
#include <filesystem>

#include "app/project_save.h"
#include "datafiles/button_files.h"
#include "datafiles/user_information.h"
#include "platform/file_write.h"
#include "platform/text.h"
#include "platform/xml_access.h"
#include "texts.h"

namespace z7 {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kOneTouchElement = "i92";
constexpr std::string_view kNandemoElement = "i14";

void AppendTagLine(std::string& text, std::string_view tag) {
  text += tag;
  text += kLineEnd;
}

// The USER element's text as the record it was written from: the document gives its line ends
// as LF, the record (a memo of several lines included) has them as CR LF.
std::string UserRecordOf(const CXMLAccess& document) {
  std::vector<XmlElement> users = document.ElementsByTagName("USER");
  if (users.empty()) return {};
  std::string record;
  // Each LF gains a CR before it: "a\nb" becomes "a\r\nb".
  for (char c : users.front().ChildText(0)) {
    if (c == '\n') record += '\r';
    record += c;
  }
  return record;
}

std::string HexByte(uint8_t value) {
  char text[4];
  // Two uppercase hex digits plus the terminator fit in four bytes: 10 gives "0A".
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// What a button that the file cannot keep would load as.
std::string LoadedAs(const ButtonNotKept& lost) {
  // The result comes from replaying the button's own line, so the text says what a later load
  // would leave.
  switch (lost.loaded.result) {
    case ButtonWriteResult::kMarkedFixed:
      return "it would load as " + std::string(NotChangeableText()) +
             ", the button keeping the setting it had";
    case ButtonWriteResult::kUnknownLetter:
      return "its line carries no function letter: the button would keep the setting it had";
    case ButtonWriteResult::kStored: {
      // Trailing spaces of the fixed-width label are trimmed so the quotes enclose only the name.
      const std::string label(TrimRight(ButtonLabel(lost.loaded.bytes), " "));
      return "it would load as \"" + label + "\" (" + HexByte(lost.loaded.bytes.type) + " " +
             HexByte(lost.loaded.bytes.argument) + ")";
    }
    default:
      return "loading would refuse it: " + std::string(DescribeButtonWrite(lost.loaded.result));
  }
}

// One section: exports it and writes its element, one line per row; every button whose line
// would not bring it back is named in `not_kept`.
void AppendSection(ToolState& state, int section_code, std::string& text,
                   std::vector<std::string>* not_kept) {
  const bool one_touch = section_code == kOneTouchSection;
  const std::string name(one_touch ? kOneTouchElement : kNandemoElement);
  AppendTagLine(text, "<" + name + ">");
  // Rows run until the table's end marker or kButtonExportRows, whichever comes first.
  for (int index = 0; index < kButtonExportRows; ++index) {
    const uint8_t* row = state.data().button_export_table[index];
    if (IsExportEnd(row)) break;
    std::string line = ButtonSettingLine(row);
    if (one_touch) {
      // Whether the line ends with a comma is noted before FixedWidthLine reshapes it; the comma
      // is then added back only to lines that had one.
      const bool last = !line.ends_with(',');
      line = FixedWidthLine(line);
      if (!last) line += ",";
    }
    AppendTagLine(text, line);
    state.progress().Pump();
  }
  AppendTagLine(text, "</" + name + ">");
  // Buttons are named only when the caller asked, after the section's rows are written from the
  // same export.
  if (not_kept != nullptr) {
    for (const ButtonNotKept& lost : ButtonsNotKept(state.data(), section_code)) {
      not_kept->push_back(DescribeButtonNotKept(lost));
    }
  }
  state.progress().Post(texts::kFileProgressTitle, ProgressMessage::kStep, 1);
}

}  // namespace

std::string DescribeButtonNotKept(const ButtonNotKept& lost) {
  return lost.section + " " + lost.id + " \"" + lost.label + "\" (" + HexByte(lost.bytes.type) +
         " " + HexByte(lost.bytes.argument) + "): not kept in a .z7d2, " + LoadedAs(lost) +
         "; no other project file keeps it";
}

std::optional<std::string> MakeButtonSettingsText(ToolState& state, const std::tm& now,
                                                  std::string& error,
                                                  std::vector<std::string>* not_kept) {
  std::string text = ProjectFileHead(MakeCheckDate(now),
                                     MakeUserRecord(state.data().defaults.user_information, now));

  // Both checks mean an export that fails or gives no row at all stops the save before anything is
  // written.
  if (ExportButtons(state.data(), kOneTouchSection, ButtonExportFor::kProjectFile) != kExportDone ||
      IsExportEnd(state.data().button_export_table[0])) {
    error = std::string(texts::kSaveFailed) + "no button to export";
    return std::nullopt;
  }
  AppendSection(state, kOneTouchSection, text, not_kept);
  // The layer export refills button_export_table, so it comes only after the one-touch section has
  // been appended.
  ExportButtons(state.data(), kNandemoSection, ButtonExportFor::kProjectFile);
  AppendSection(state, kNandemoSection, text, not_kept);
  text += "</root>";
  return text;
}

bool SaveButtonSettingsFile(ToolState& state, const std::string& path, std::string& error) {
  // Notes are cleared first so a failed save never leaves those of an earlier one.
  state.save_notes().clear();
  if (!HasRoomFor(path, kButtonSettingsFreeBytes, error)) return false;
  std::vector<std::string> not_kept;
  std::optional<std::string> text = MakeButtonSettingsText(state, LocalNow(), error, &not_kept);
  if (!text || !SaveProjectBytes(path, *text, error)) return false;
  // The notes are stored only once the file is in place.
  state.save_notes() = std::move(not_kept);
  return true;
}

bool LoadButtonSettingsFile(ToolState& state, const std::string& path, std::string& error) {
  CXMLAccess document;
  if (!document.Load(path).ok()) {
    error = std::string(texts::kReadFailed) +
            (document.error().empty() ? path + ": cannot be read" : document.error());
    return false;
  }
  // Either section is enough to treat the file as a button-settings file.
  if (document.ElementsByTagName(kOneTouchElement).empty() &&
      document.ElementsByTagName(kNandemoElement).empty()) {
    // Not a button-settings file (another kind renamed, say): its user information is not taken.
    error = std::string(texts::kReadFailed) + path + ": no button section (i92, i14) in it";
    return false;
  }
  ReadUserRecord(UserRecordOf(document), state.data().defaults.user_information);
  state.reading().Begin();
  // The file name is set only while the document is applied, so notes made during the reading can
  // name it.
  state.reading().file = std::filesystem::path(path).filename().string();
  ApplyButtonDocument(state, document);
  state.reading().file.clear();
  return true;
}

}  // namespace z7
