#include "datafiles/dataset_writer.h"

#include <chrono>

#include "datafiles/capture.h"
#include "datafiles/key_tables.h"
#include "datafiles/sections.h"
#include "datafiles/staging.h"
#include "platform/file_write.h"
#include "texts.h"

namespace z7 {
namespace {

constexpr int kStepEvery = 10;      // a progress step per this many records
constexpr int kPercentPerFile = 9;  // each of the twelve indexes fills this much of the bar
constexpr int kStepRangePerFile = 11;
constexpr int kFullPercent = 100;
constexpr int kClosingPumps = 10;  // the bar stays at 100 for ten short pauses and a long one
constexpr std::chrono::milliseconds kClosingPumpPause{100};
constexpr std::chrono::milliseconds kClosingPause{1000};

// Appends `text` with every "\n" in it (the line ends inside prefix lines) written CR LF.
void AppendCrLf(std::string& out, std::string_view text) {
  for (size_t start = 0;;) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      out.append(text.substr(start));
      return;
    }
    out.append(text.substr(start, end - start));
    out += "\r\n";
    start = end + 1;
  }
}

// Text of a data-set file as it stands on disk: sections between <root> and </root>, each line
// ending CR LF (the line ends inside prefix lines too).
std::string FileText(const std::vector<Section>& sections, size_t first, size_t last) {
  size_t size = 16;
  for (size_t s = first; s < last; ++s) {
    size += 2 * sections[s].command.size() + 12;
    for (const std::string& line : sections[s].lines) size += line.size() + 2;
  }
  std::string text;
  text.reserve(size + size / 8);  // with room for the CRs inside prefix lines
  text += "<root>\r\n";
  for (size_t s = first; s < last; ++s) {
    const Section& section = sections[s];
    text += "<h";
    AppendCrLf(text, section.command);
    text += ">\r\n";
    for (const std::string& line : section.lines) {
      AppendCrLf(text, line);
      text += "\r\n";
    }
    text += "</h";
    AppendCrLf(text, section.command);
    text += ">\r\n";
  }
  text += "</root>\r\n";
  return text;
}

std::string Joined(const std::string& folder, std::string_view name) {
  if (folder.empty() || folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

}  // namespace

Status WriteDataSetFile(FileContext& state, int file_index, const std::string& folder,
                        bool report_progress) {
  int step = 0;
  auto post_step = [&] {
    if (report_progress)
      state.progress().Post(texts::kFileProgressTitle, ProgressMessage::kStep, step);
    ++step;
  };
  post_step();
  const CommandKeyTable* table = CommandKeyTableOf(file_index);
  bool captured = CaptureCommandTable(state, file_index);
  post_step();
  if (table == nullptr || !captured) {
    return Status::Failure("no data-set file has index " + std::to_string(file_index));
  }
  if (IsEndOfStaging(state.data().staging_table[0])) {
    return Status::Failure(std::string(table->file_name) + ": nothing captured");
  }

  SectionWalkHooks hooks;
  hooks.record_handled = [&] { state.progress().Pump(); };
  hooks.section_done = [&](int next_record) {
    if (next_record % kStepEvery == 0) post_step();
  };
  // The pumps of the walk may run the front end: no capture may replace the records meanwhile.
  state.dataset().staging_busy = true;
  PlacedSections placed = PlaceSections(state, *table, state.dataset(), hooks);
  state.dataset().staging_busy = false;

  const size_t all = placed.sections.size();
  std::string message;
  if (!SaveFileReplacing(Joined(folder, table->file_name),
                         FileText(placed.sections, 0, placed.first_file_sections), message)) {
    return Status::Failure(message);
  }
  if (!table->split_file_name.empty() &&
      !SaveFileReplacing(Joined(folder, table->split_file_name),
                         FileText(placed.sections, placed.first_file_sections, all), message)) {
    return Status::Failure(message);
  }
  return Status::Ok();
}

std::vector<std::string> MakeDataSetFiles(FileContext& state, const std::string& folder) {
  std::vector<std::string> errors;
  ProgressRegistry& progress = state.progress();
  int percent = 0;
  for (int index = 0; index < kCommandKeyTableCount; ++index) {
    progress.Post(texts::kFileProgressTitle, ProgressMessage::kStart, percent);
    progress.Post(texts::kFileProgressTitle, ProgressMessage::kEnd, percent + kPercentPerFile);
    progress.Post(texts::kFileProgressTitle, ProgressMessage::kRange, kStepRangePerFile);
    Status written = WriteDataSetFile(state, index, folder, true);
    if (!written.ok()) errors.push_back(written.message());
    percent += kPercentPerFile;
    progress.Post(texts::kFileProgressTitle, ProgressMessage::kSet, percent);
  }
  progress.Post(texts::kFileProgressTitle, ProgressMessage::kSet, kFullPercent);
  for (int i = 0; i < kClosingPumps; ++i) {
    progress.Pump();
    state.pacing().Pause(kClosingPumpPause);
  }
  state.pacing().Pause(kClosingPause);
  return errors;
}

}  // namespace z7
