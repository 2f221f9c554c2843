// A data-sheet template: the page set-up and the named text objects (position, size, font size,
// alignment, layer) that the sheet fillers set by name, plus the fixed rules drawn under them.
// Templates are readable text files (reports/*.w30, the format in reports/README.md); the reader
// refuses any line it does not fully understand and names it, so a damaged template never prints
// a half-laid-out sheet. Pure data: no Qt, safe on any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace z7 {

inline constexpr int kReportLayers = 5;  // layers 1-5, as the print runs switch them
inline constexpr int kEditLayer = 1;     // the layer the fillers write and clear per page
inline constexpr int kRuleLayer = 2;     // the frame and column rules

enum class TextAlign { kLeft, kCenter, kRight };

struct TemplateText {
  std::string name;  // ASCII: "TitleMain", "Com17"
  int layer = kEditLayer;
  double x = 0, y = 0, width = 0, height = 0;  // millimetres from the page's top-left corner
  double font_size = 0;                        // points
  TextAlign align = TextAlign::kLeft;
};

struct TemplateRule {
  int layer = kRuleLayer;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // millimetres
  double width = 0;                       // millimetres
};

struct ReportTemplate {
  std::string paper;  // "A4", "A3", "B4" (JIS), "B5" (JIS)
  bool landscape = true;
  double page_width = 0;  // millimetres, after orientation
  double page_height = 0;
  std::string font_family;  // as the font system names it: "IPAGothic"
  std::vector<TemplateText> texts;
  std::vector<TemplateRule> rules;
  std::unordered_map<std::string, int> index;  // text name -> position in texts

  // The position of a text object, or -1.
  int Find(std::string_view name) const;
};

// Parses a template's text. On failure returns false and sets `error` to "line N: what is wrong".
bool ParseReportTemplate(std::string_view text, ReportTemplate& result, std::string& error);

// Reads and parses a template file; false with `error` naming the file and the fault (missing,
// unreadable or malformed).
bool LoadReportTemplate(const std::filesystem::path& path, ReportTemplate& result,
                        std::string& error);

}  // namespace z7
