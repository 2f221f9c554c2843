#include "bridge/button_fields.h"

namespace z7 {

// The button writer is not part of the tool yet: button fields are refused and every button
// keeps its assignment.
size_t DecodeButtonField(ToolState&, std::string_view body, const Field& field) {
  return SkipName(body, field);
}

// Without the label table every button reads as empty texts, so the page keeps its fields.
std::vector<std::string> ReadButtonValues(ToolState&, std::string_view name) {
  constexpr size_t kLayerValues = 2;
  constexpr size_t kButtonValues = 3;
  return std::vector<std::string>(name.starts_with("i14") ? kLayerValues : kButtonValues);
}

}  // namespace z7
