#include "app/data_settings_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/project_save.h"
#include "datafiles/button_files.h"
#include "datafiles/button_labels.h"
#include "datafiles/capture.h"
#include "datafiles/key_tables.h"
#include "datafiles/sections.h"
#include "datafiles/staging.h"
#include "datafiles/user_information.h"
#include "engine/numbering.h"
#include "platform/file_write.h"
#include "platform/xml_access.h"
#include "texts.h"

namespace z7 {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kTextReserve = 256 * 1024;
// The synthesized h0082 block keeps the bare LF line ends its lines are made with.
constexpr std::string_view kSynthesizedLineEnd = "\n";

void AppendTagLine(std::string& text, std::string_view tag) {
  text += tag;
  text += kLineEnd;
}

// Appends `line` escaped as EscapeXmlText escapes it, without a string of its own. Record lines
// seldom hold any of the three bytes: the runs between them are appended whole.
void AppendEscaped(std::string& text, std::string_view line) {
  size_t run = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c != '&' && c != '<' && c != '>') continue;
    text.append(line.substr(run, i - run));
    text += c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;";
    run = i + 1;
  }
  text.append(line.substr(run));
}

void AppendSection(std::string& text, const Section& section) {
  text += "<h";
  text += section.command;
  AppendTagLine(text, ">");
  for (const std::string& line : section.lines) {
    AppendEscaped(text, line);
    text += section.synthesized ? kSynthesizedLineEnd : kLineEnd;
  }
  text += "</h";
  text += section.command;
  AppendTagLine(text, ">");
}

// The notes for the buttons whose 0030 record was left out (position, button). A button marked
// not changeable is not the installer's to keep, as in the button-setting file. Whether that
// file keeps the others is asked of its own export, which fills ButtonExportTable: only when
// there is a button to name, so that a save with none leaves the table as it was.
std::vector<std::string> ButtonNotes(SystemData& data,
                                     const std::vector<std::pair<int, int>>& left_out) {
  std::vector<std::string> notes;
  std::vector<std::pair<int, int>> named;
  for (const auto& [position, button] : left_out) {
    if (data.button_fixed_marks[position - 1][button - 1] != 0) continue;
    named.emplace_back(position, button);
  }
  if (named.empty()) return notes;
  ExportButtons(data, kOneTouchSection, ButtonExportFor::kProjectFile);
  const std::vector<ButtonNotKept> not_in_buttons_file = ButtonsNotKept(data, kOneTouchSection);
  for (const auto& place : named) {
    const int position = place.first;
    const int button = place.second;  // a plain name: clang 14 lets no lambda capture a binding
    const int extension = ExtensionOfPosition(position);
    const uint8_t* stored = data.extension_table[position - 1].buttons[button - 1];
    const ButtonBytes bytes{stored[0], stored[1]};
    const bool exported = extension >= kFirstExportedExtension &&
                          extension < kFirstExportedExtension + kExportedExtensions;
    const bool kept_in_buttons_file =
        exported && std::none_of(not_in_buttons_file.begin(), not_in_buttons_file.end(),
                                 [&](const ButtonNotKept& lost) {
                                   return lost.extension == extension && lost.layer == 0 &&
                                          lost.button == button;
                                 });
    std::string label = ButtonLabel(bytes);
    label.erase(label.find_last_not_of(' ') + 1);
    char head[48];
    std::snprintf(head, sizeof head, "0030 %d,,%02d \"", extension, button);
    char value[16];
    std::snprintf(value, sizeof value, "\" (%02X %02X)", bytes.type, bytes.argument);
    notes.push_back(std::string(head) + label + value +
                    ": not kept in a .z7d1, whose 0030 lines carry only what its keys enter; " +
                    (kept_in_buttons_file
                         ? "the .z7d2 (button-setting file) keeps it"
                         : "the .z7d2 (button-setting file) does not keep it either"));
  }
  return notes;
}

}  // namespace

std::optional<std::string> MakeDataSettingsText(ToolState& state, const std::tm& now,
                                                std::string& error,
                                                std::vector<std::string>* not_kept) {
  std::string text = ProjectFileHead(MakeCheckDate(now),
                                     MakeUserRecord(state.data().defaults.user_information, now));

  // A factory image's file is about 200 KiB: its text grows without being moved.
  text.reserve(kTextReserve);
  // The 0084 and 0085 blocks repeated after 9452 are this file's own.
  DataSetState remembered;
  std::vector<std::pair<int, int>> left_out;
  SectionWalkHooks hooks;
  hooks.record_handled = [&] { state.progress().Pump(); };
  for (int index = 0; index < kCommandKeyTableCount; ++index) {
    if (!CaptureCommandTable(state, index) || IsEndOfStaging(state.data().staging_table[0])) {
      error = std::string(texts::kSaveFailed) + std::string(kCommandKeyTables[index].file_name) +
              ": nothing captured";
      return std::nullopt;
    }
    state.dataset().staging_busy = true;
    PlacedSections placed = PlaceSections(state, kCommandKeyTables[index], remembered, hooks);
    state.dataset().staging_busy = false;
    for (const Section& section : placed.sections) AppendSection(text, section);
    left_out.insert(left_out.end(), placed.buttons_left_out.begin(), placed.buttons_left_out.end());
  }
  text += "</root>";
  if (not_kept != nullptr) *not_kept = ButtonNotes(state.data(), left_out);
  return text;
}

bool SaveDataSettingsFile(ToolState& state, const std::string& path, std::string& error) {
  state.save_notes().clear();
  if (!HasRoomFor(path, kDataSettingsFreeBytes, error)) return false;
  std::vector<std::string> not_kept;
  std::optional<std::string> text = MakeDataSettingsText(state, LocalNow(), error, &not_kept);
  if (!text || !SaveProjectBytes(path, *text, error)) return false;
  state.save_notes() = std::move(not_kept);
  return true;
}

}  // namespace z7
