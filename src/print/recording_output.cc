/*
 * Records pages instead of drawing them: Begin and End count their calls, and AddPage copies the
 * report's visible texts, font sizes and layers into pages, failing on request.
 */
#include "print/recording_output.h"

namespace z7 {

PrintStatus RecordingOutput::Begin(const ReportTemplate&) {
  ++begun;
  return {};
}

PrintStatus RecordingOutput::AddPage(const Report& report) {
  // The check compares against the pages already recorded, so fail_at_page 0 fails the first
  // AddPage; the default -1 never matches.
  if (static_cast<int>(pages.size()) == fail_at_page) {
    return PrintStatus::Failed(PrintError::kFailed, "the recorder was told to fail here");
  }
  RecordedPage page;
  const ReportTemplate& layout = report.layout();
  for (size_t i = 0; i < layout.texts.size(); ++i) {
    if (!report.LayerVisible(layout.texts[i].layer)) continue;
    const int object = static_cast<int>(i);
    if (!report.Text(object).empty()) page.texts[layout.texts[i].name] = report.Text(object);
    page.font_sizes[layout.texts[i].name] = report.FontSize(object);
  }
  for (int layer = 1; layer <= kReportLayers; ++layer) {
    if (report.LayerVisible(layer)) page.visible_layers.push_back(layer);
  }
  pages.push_back(std::move(page));
  return {};
}

PrintStatus RecordingOutput::End(bool success) {
  ++ended;
  ended_with_success = success;
  return {};
}

}  // namespace z7
