// A data-sheet template, whatever its bytes: a site may put its own in the start folder. The
// reader must stay inside its buffers (the sanitizers watch that), and a template it accepts must
// be one a sheet can be drawn from: every object and rule inside the page, every name unique and
// found by its own name, every font size and layer in range.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_harness.h"
#include "print/report_template.h"

namespace {

using z7::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  z7::ReportTemplate layout;
  std::string error;
  std::string_view text = z7::fuzz::Text(data, size);
  if (!z7::ParseReportTemplate(text, layout, error)) {
    Check(error.rfind("line ", 0) == 0 || error.find("no ") != std::string::npos ||
              error.rfind("empty", 0) == 0,
          "a refusal names its line or what is missing");
    return 0;
  }
  Check(layout.page_width > 0 && layout.page_height > 0, "a page size");
  Check(!layout.texts.empty() && !layout.font_family.empty(), "objects and a font");
  for (size_t i = 0; i < layout.texts.size(); ++i) {
    const z7::TemplateText& t = layout.texts[i];
    Check(layout.Find(t.name) == static_cast<int>(i), "each object found by its own name");
    Check(t.x >= 0 && t.y >= 0 && t.x + t.width <= layout.page_width + 1e-6 &&
              t.y + t.height <= layout.page_height + 1e-6,
          "objects inside the page");
    Check(t.layer >= 1 && t.layer <= z7::kReportLayers && t.font_size >= 4 && t.font_size <= 72,
          "layers and font sizes in range");
  }
  for (const z7::TemplateRule& r : layout.rules) {
    Check(r.layer >= 1 && r.layer <= z7::kReportLayers, "rule layers in range");
    Check(r.x1 <= layout.page_width && r.x2 <= layout.page_width && r.y1 <= layout.page_height &&
              r.y2 <= layout.page_height,
          "rules inside the page");
  }
  return 0;
}
