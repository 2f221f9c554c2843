// A loaded template with the texts of the page being filled: the fillers set text objects by name
// (CP932) and their font sizes, clear the edit layer between pages and switch layers on and off;
// an output then draws or records the page as it stands. One report per print run; not shared
// between threads.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "print/report_template.h"

namespace z7 {

class Report {
 public:
  explicit Report(ReportTemplate layout);

  const ReportTemplate& layout() const { return layout_; }

  // False when the template has no object of that name (nothing changes).
  bool SetText(std::string_view name, std::string_view cp932);
  bool SetFontSize(std::string_view name, double points);
  // Empties the texts of the layer's objects and gives them back their template font sizes.
  void ClearLayer(int layer);
  void SetLayerVisible(int layer, bool visible);

  bool LayerVisible(int layer) const;
  // By position in layout().texts.
  const std::string& Text(int object) const { return texts_[object]; }
  double FontSize(int object) const { return font_sizes_[object]; }

 private:
  ReportTemplate layout_;
  std::vector<std::string> texts_;
  std::vector<double> font_sizes_;
  std::array<bool, kReportLayers> visible_{};
};

}  // namespace z7
