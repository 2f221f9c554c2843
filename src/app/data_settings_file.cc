#include "app/data_settings_file.h"

#include <filesystem>

#include "app/project_save.h"
#include "datafiles/capture.h"
#include "datafiles/key_tables.h"
#include "datafiles/sections.h"
#include "datafiles/staging.h"
#include "datafiles/user_information.h"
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

}  // namespace

std::optional<std::string> MakeDataSettingsText(ToolState& state, const std::tm& now,
                                                std::string& error) {
  std::string text = ProjectFileHead(MakeCheckDate(now),
                                     MakeUserRecord(state.data().defaults.user_information, now));

  // A factory image's file is about 200 KiB: its text grows without being moved.
  text.reserve(kTextReserve);
  // The 0084 and 0085 blocks repeated after 9452 are this file's own.
  DataSetState remembered;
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
  }
  text += "</root>";
  return text;
}

bool SaveDataSettingsFile(ToolState& state, const std::string& path, std::string& error) {
  if (!HasRoomFor(path, kDataSettingsFreeBytes, error)) return false;
  std::optional<std::string> text = MakeDataSettingsText(state, LocalNow(), error);
  if (!text) return false;
  return SaveProjectBytes(path, *text, error);
}

}  // namespace z7
