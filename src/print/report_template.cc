/*
 * Reads the line-based template format into a ReportTemplate. ParseReportTemplate splits the text
 * into lines for a Parser, which strips comments, splits words and dispatches on the first word.
 * Each directive reads its key=value words through a Settings object that refuses unknown or
 * repeated keys and range-checks numbers, many against the page size. The format line must come
 * first and the page line before any object. Finish then demands a page, a font and at least one
 * text object.
 */
#include "print/report_template.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/file_read.h"

namespace z7 {
namespace {

constexpr std::string_view kFormatWord = "z7report";
constexpr int kFormatVersion = 1;
constexpr double kSmallestFont = 4;  // points: below this a sheet cannot be read
constexpr double kLargestFont = 72;
constexpr double kThickestRule = 5;  // millimetres
constexpr int kMostLineObjects = 1000;

struct Paper {
  std::string_view name;
  double width, height;  // portrait, millimetres
};
// Page swaps the matched width and height for landscape, so A4 landscape gives 297 by 210 mm.
constexpr Paper kPapers[] = {
    {"A4", 210, 297}, {"A3", 297, 420}, {"B4", 257, 364}, {"B5", 182, 257}};

// Only ASCII letters, digits and underscore; any other byte, CP932 included, makes a name invalid.
bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Splits on runs of spaces and tabs; leading, trailing and repeated blanks yield no empty words,
// so "page  A4 " gives two words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The key=value words after a directive, each key once, each key one the directive knows.
class Settings {
 public:
  // Starts at index first, past the directive and any name; the first bad word stops reading with
  // error set.
  bool Read(const std::vector<std::string_view>& words, size_t first,
            std::initializer_list<std::string_view> known, std::string& error) {
    for (size_t i = first; i < words.size(); ++i) {
      size_t equals = words[i].find('=');
      // A word without '=' or starting with it has no key; an empty value such as x= passes here
      // and fails later in Number or Align.
      if (equals == std::string_view::npos || equals == 0) {
        error = "'" + std::string(words[i]) + "' is not key=value";
        return false;
      }
      std::string key(words[i].substr(0, equals));
      bool is_known = false;
      for (std::string_view k : known) is_known = is_known || k == key;
      if (!is_known) {
        error = "unknown key '" + key + "'";
        return false;
      }
      // emplace never overwrites, so a repeated key shows as a failed insertion.
      if (!values_.emplace(key, std::string(words[i].substr(equals + 1))).second) {
        error = "key '" + key + "' given twice";
        return false;
      }
    }
    return true;
  }

  bool Has(const std::string& key) const { return values_.count(key) > 0; }

  // A decimal number in [low, high]; `fallback` when the key is absent and optional.
  bool Number(const std::string& key, double low, double high, double& value, std::string& error,
              const double* fallback = nullptr) const {
    auto found = values_.find(key);
    if (found == values_.end()) {
      if (fallback != nullptr) {
        value = *fallback;
        return true;
      }
      error = "missing " + key + "=";
      return false;
    }
    const std::string& text = found->second;
    // from_chars must consume the whole text, so "12mm" or " 5" fail, as does a leading '+'; "inf"
    // and "nan" parse but isfinite refuses them.
    auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (fault != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
      error = key + "='" + text + "' is not a number";
      return false;
    }
    // Bounds are inclusive: on an A4 landscape page x=297 passes and x=297.1 fails.
    if (value < low || value > high) {
      std::ostringstream range;
      range << key << "=" << text << " is outside " << low << "-" << high;
      error = range.str();
      return false;
    }
    return true;
  }

  // Goes through Number with the int bounds and fallback as doubles, then refuses fractions:
  // layer=2.0 gives 2, layer=2.5 fails.
  bool Whole(const std::string& key, int low, int high, int& value, std::string& error,
             const int* fallback = nullptr) const {
    double fallback_value = fallback != nullptr ? *fallback : 0;
    double number = 0;
    if (!Number(key, low, high, number, error, fallback != nullptr ? &fallback_value : nullptr)) {
      return false;
    }
    if (number != std::floor(number)) {
      error = key + "= must be a whole number";
      return false;
    }
    value = static_cast<int>(number);
    return true;
  }

  // An absent align leaves the field as it was, so TemplateText's left default stands.
  bool Align(TextAlign& align, std::string& error) const {
    auto found = values_.find("align");
    if (found == values_.end()) return true;
    static const std::map<std::string, TextAlign> kAligns = {
        {"left", TextAlign::kLeft}, {"center", TextAlign::kCenter}, {"right", TextAlign::kRight}};
    auto align_found = kAligns.find(found->second);
    if (align_found == kAligns.end()) {
      error = "align='" + found->second + "' is not left, center or right";
      return false;
    }
    align = align_found->second;
    return true;
  }

 private:
  std::map<std::string, std::string> values_;
};

// Writes straight into the ReportTemplate it was given, so a failed parse leaves it partly filled.
class Parser {
 public:
  explicit Parser(ReportTemplate& result) : result_(result) {}

  bool Line(int number, std::string_view line, std::string& error) {
    // Everything from '#' on is a comment, so no value can hold '#'; the trailing '\r' of CRLF
    // files is dropped after that.
    size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> words = Words(line);
    if (words.empty()) return true;
    bool ok = false;
    // Until the format line is seen, every non-blank line is checked as the format line, so any
    // directive before it is refused.
    if (!seen_format_) {
      ok = Format(words, error);
    } else if (words[0] == "page") {
      ok = Page(words, error);
    } else if (words[0] == "font") {
      ok = Font(words, error);
    } else if (words[0] == "text") {
      ok = Text(words, error);
    } else if (words[0] == "lines") {
      ok = Lines(words, error);
    } else if (words[0] == "rule") {
      ok = Rule(words, error);
    } else {
      error = "unknown directive '" + std::string(words[0]) + "'";
    }
    if (!ok) error = "line " + std::to_string(number) + ": " + error;
    return ok;
  }

  // A page_width of 0 means no page line, since every listed paper has a non-zero size; only the
  // first missing part is reported.
  bool Finish(std::string& error) {
    if (!seen_format_)
      error = "empty: the first line must be '" + std::string(kFormatWord) + " 1'";
    else if (result_.page_width == 0)
      error = "no page line";
    else if (result_.font_family.empty())
      error = "no font line";
    else if (result_.texts.empty())
      error = "no text objects";
    else
      return true;
    return false;
  }

 private:
  bool Format(const std::vector<std::string_view>& words, std::string& error) {
    if (words.size() != 2 || words[0] != kFormatWord ||
        words[1] != std::to_string(kFormatVersion)) {
      error = "the first line must be '" + std::string(kFormatWord) + " " +
              std::to_string(kFormatVersion) + "'";
      return false;
    }
    seen_format_ = true;
    return true;
  }

  bool Page(const std::vector<std::string_view>& words, std::string& error) {
    // page_width doubles as the marker that a page line was read.
    if (result_.page_width != 0) {
      error = "a second page line";
      return false;
    }
    if (words.size() != 3 || (words[2] != "landscape" && words[2] != "portrait")) {
      error = "expected: page PAPER landscape|portrait";
      return false;
    }
    for (const Paper& paper : kPapers) {
      if (paper.name != words[1]) continue;
      result_.paper = std::string(paper.name);
      result_.landscape = words[2] == "landscape";
      result_.page_width = result_.landscape ? paper.height : paper.width;
      result_.page_height = result_.landscape ? paper.width : paper.height;
      return true;
    }
    error = "unknown paper '" + std::string(words[1]) + "' (A4, A3, B4, B5)";
    return false;
  }

  bool Font(const std::vector<std::string_view>& words, std::string& error) {
    if (words.size() < 2) {
      error = "expected: font FAMILY";
      return false;
    }
    std::string family;
    // Words are rejoined with single spaces, so a family name with spaces survives, though runs of
    // blanks collapse to one.
    for (size_t i = 1; i < words.size(); ++i) family += (i > 1 ? " " : "") + std::string(words[i]);
    result_.font_family = family;
    return true;
  }

  // Objects need the page first because their positions and sizes are range-checked against the
  // page size.
  bool NeedPage(std::string& error) {
    if (result_.page_width != 0) return true;
    error = "the page line must come before the objects";
    return false;
  }

  bool Name(std::string_view name, std::string& error) {
    // For a lines directive only the base is checked here; the appended numbers are not.
    bool ok = !name.empty() && name.size() <= 32 && (name[0] < '0' || name[0] > '9');
    for (char c : name) ok = ok && IsNameCharacter(c);
    if (!ok) error = "'" + std::string(name) + "' is no object name (letters, digits, _)";
    return ok;
  }

  // The box and type of a text object from its settings; `step` keys are read by the caller.
  bool Box(const Settings& settings, TemplateText& text, std::string& error) {
    // An absent layer= falls back to the edit layer; x, y, w, h and size are required, and w and h
    // must be at least 0.1 mm.
    const int default_layer = kEditLayer;
    return settings.Whole("layer", 1, kReportLayers, text.layer, error, &default_layer) &&
           settings.Number("x", 0, result_.page_width, text.x, error) &&
           settings.Number("y", 0, result_.page_height, text.y, error) &&
           settings.Number("w", 0.1, result_.page_width, text.width, error) &&
           settings.Number("h", 0.1, result_.page_height, text.height, error) &&
           settings.Number("size", kSmallestFont, kLargestFont, text.font_size, error) &&
           settings.Align(text.align, error);
  }

  bool Add(TemplateText text, std::string& error) {
    // Position and size pass their ranges separately, so their sums are checked here; the 1e-9
    // slack lets an object end on the edge, like x=200 w=97 on a 297 mm page, when the sum rounds
    // slightly above.
    if (text.x + text.width > result_.page_width + 1e-9 ||
        text.y + text.height > result_.page_height + 1e-9) {
      error = "object " + text.name + " reaches beyond the page";
      return false;
    }
    // The index entry is made before the push, so it records the new object's position in texts; a
    // duplicate name adds nothing.
    if (!result_.index.emplace(text.name, static_cast<int>(result_.texts.size())).second) {
      error = "object " + text.name + " defined twice";
      return false;
    }
    result_.texts.push_back(std::move(text));
    return true;
  }

  bool Text(const std::vector<std::string_view>& words, std::string& error) {
    if (!NeedPage(error)) return false;
    // With no name the usage message replaces Name's; with a bad name Name has already set error.
    if (words.size() < 2 || !Name(words[1], error)) {
      if (words.size() < 2) error = "expected: text NAME key=value...";
      return false;
    }
    Settings settings;
    TemplateText text;
    text.name = std::string(words[1]);
    return settings.Read(words, 2, {"layer", "x", "y", "w", "h", "size", "align"}, error) &&
           Box(settings, text, error) && Add(std::move(text), error);
  }

  // "lines BASE count=N ..." stands for BASE1 ... BASEN, filled down a column of `per-column`
  // objects `dy` apart, the next column `dx` to the right.
  bool Lines(const std::vector<std::string_view>& words, std::string& error) {
    if (!NeedPage(error)) return false;
    if (words.size() < 2 || !Name(words[1], error)) {
      if (words.size() < 2) error = "expected: lines BASE count=N key=value...";
      return false;
    }
    Settings settings;
    TemplateText first;
    first.name = std::string(words[1]);
    int count = 0, per_column = 0;
    double dx = 0, dy = 0, no_step = 0;
    // per-column defaults to count, giving a single column; dx and dy default to 0.
    if (!settings.Read(
            words, 2,
            {"count", "per-column", "dx", "dy", "layer", "x", "y", "w", "h", "size", "align"},
            error) ||
        !Box(settings, first, error) ||
        !settings.Whole("count", 1, kMostLineObjects, count, error) ||
        !settings.Whole("per-column", 1, kMostLineObjects, per_column, error, &count) ||
        !settings.Number("dy", 0, result_.page_height, dy, error, &no_step) ||
        !settings.Number("dx", 0, result_.page_width, dx, error, &no_step)) {
      return false;
    }
    // A zero step is refused only where it would stack objects: dy when a column holds two or
    // more, dx when there is a second column.
    if (std::min(count, per_column) > 1 && dy == 0) {
      error = "more than one object a column needs dy=";
      return false;
    }
    if (count > per_column && dx == 0) {
      error = "more than one column needs dx=";
      return false;
    }
    // Objects fill down before across: with count=5 per-column=2, i=3 (named BASE4) lands at x+dx,
    // y+dy.
    for (int i = 0; i < count; ++i) {
      TemplateText text = first;
      text.name = first.name + std::to_string(i + 1);
      text.x = first.x + (i / per_column) * dx;
      text.y = first.y + (i % per_column) * dy;
      // Every generated object is checked against the page, so a step that pushes a later one off
      // the page fails the whole directive.
      if (!Add(std::move(text), error)) return false;
    }
    return true;
  }

  // Settings start at the first word, since rules have no name; layer defaults to the rule layer
  // and width to 0.2 mm, and the endpoints may lie in any direction or coincide.
  bool Rule(const std::vector<std::string_view>& words, std::string& error) {
    if (!NeedPage(error)) return false;
    Settings settings;
    TemplateRule rule;
    const int default_layer = kRuleLayer;
    const double default_width = 0.2;
    if (!settings.Read(words, 1, {"layer", "x1", "y1", "x2", "y2", "width"}, error) ||
        !settings.Whole("layer", 1, kReportLayers, rule.layer, error, &default_layer) ||
        !settings.Number("x1", 0, result_.page_width, rule.x1, error) ||
        !settings.Number("y1", 0, result_.page_height, rule.y1, error) ||
        !settings.Number("x2", 0, result_.page_width, rule.x2, error) ||
        !settings.Number("y2", 0, result_.page_height, rule.y2, error) ||
        !settings.Number("width", 0.01, kThickestRule, rule.width, error, &default_width)) {
      return false;
    }
    result_.rules.push_back(rule);
    return true;
  }

  ReportTemplate& result_;
  bool seen_format_ = false;
};

}  // namespace

int ReportTemplate::Find(std::string_view name) const {
  auto found = index.find(std::string(name));
  return found == index.end() ? -1 : found->second;
}

bool ParseReportTemplate(std::string_view text, ReportTemplate& result, std::string& error) {
  // Resets result first, so fields from an earlier parse into the same object never carry over.
  result = ReportTemplate{};
  Parser parser(result);
  int number = 0;
  while (!text.empty()) {
    // A last line without '\n' is still parsed, and a trailing '\n' adds no empty line because the
    // loop stops once text is empty.
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // A NUL byte anywhere fails the input at that line, before it is parsed.
    if (line.find('\0') != std::string_view::npos) {
      error = "line " + std::to_string(number + 1) + ": a NUL byte (not a text file)";
      return false;
    }
    if (!parser.Line(++number, line, error)) return false;
  }
  return parser.Finish(error);
}

bool LoadReportTemplate(const std::filesystem::path& path, ReportTemplate& result,
                        std::string& error) {
  std::string bytes;
  FileRead read = ReadWholeFile(path, bytes);
  // A missing path or a folder counts as absent; any other read fault as unreadable.
  if (read.fault == ReadFault::kMissing || read.fault == ReadFault::kFolder) {
    error = path.string() + ": no such template file";
    return false;
  }
  if (!read.ok()) {
    error = path.string() + ": cannot be read";
    return false;
  }
  if (!ParseReportTemplate(bytes, result, error)) {
    error = path.string() + ": " + error;
    return false;
  }
  return true;
}

}  // namespace z7
