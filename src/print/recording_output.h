// A page output that keeps each page's texts by object name: what a sheet filler produced,
// without drawing anything. For tests and for checks of a template against its fillers.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "print/page_output.h"

namespace z7 {

struct RecordedPage {
  std::map<std::string, std::string> texts;  // non-empty texts of visible layers, CP932
  std::map<std::string, double> font_sizes;  // every object of a visible layer
  std::vector<int> visible_layers;           // 1-5
};

class RecordingOutput : public PageOutput {
 public:
  PrintStatus Begin(const ReportTemplate& layout) override;
  PrintStatus AddPage(const Report& report) override;
  PrintStatus End(bool success) override;

  std::vector<RecordedPage> pages;
  int begun = 0;
  int ended = 0;
  bool ended_with_success = false;
  int fail_at_page = -1;  // AddPage of this page (0-based) fails, as a broken printer would
};

}  // namespace z7
