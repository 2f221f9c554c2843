/*
 * Keeps per-object texts and font sizes in vectors parallel to the template's texts, reached by
 * name through the template's index; every layer starts hidden.
 */
#include "print/report.h"

namespace z7 {

Report::Report(ReportTemplate layout) : layout_(std::move(layout)) {
  texts_.resize(layout_.texts.size());
  for (const TemplateText& text : layout_.texts) font_sizes_.push_back(text.font_size);
}

bool Report::SetText(std::string_view name, std::string_view cp932) {
  int object = layout_.Find(name);
  if (object < 0) return false;
  texts_[object].assign(cp932);
  return true;
}

bool Report::SetFontSize(std::string_view name, double points) {
  int object = layout_.Find(name);
  // A size of zero or less is refused like an unknown name, and nothing changes.
  if (object < 0 || points <= 0) return false;
  font_sizes_[object] = points;
  return true;
}

void Report::ClearLayer(int layer) {
  for (size_t i = 0; i < layout_.texts.size(); ++i) {
    if (layout_.texts[i].layer != layer) continue;
    texts_[i].clear();
    font_sizes_[i] = layout_.texts[i].font_size;
  }
}

void Report::SetLayerVisible(int layer, bool visible) {
  // Layers outside 1 to kReportLayers are ignored here and read as hidden by LayerVisible.
  if (layer >= 1 && layer <= kReportLayers) visible_[layer - 1] = visible;
}

bool Report::LayerVisible(int layer) const {
  return layer >= 1 && layer <= kReportLayers && visible_[layer - 1];
}

}  // namespace z7
