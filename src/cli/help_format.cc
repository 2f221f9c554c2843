/*
 * Formats the command line's help: a CLI11 formatter whose usage section prints the synopses
 * registered per subcommand, and whose whole help text is then word-wrapped to kHelpWidth. Wrapped
 * rows of options and subcommands continue under the description column, which is the same column
 * CLI11 is told to use.
 */
#include "cli/help_format.h"

namespace z7::cli {
namespace {

// Where an option's or a subcommand's description starts on its row.
constexpr size_t kDescriptionColumn = 18;
constexpr std::string_view kUsageLabel = "Usage: ";

// Breaks one line at the last space within width. A row that starts with two spaces (an option or
// subcommand row) continues at column, and any other line continues at 0. With no usable space, it
// cuts at the first space past width; with none at all, the line stays long.
void WrapLine(std::string line, size_t width, size_t column, std::string& out) {
  size_t indent = line.compare(0, 2, "  ") == 0 ? column : 0;
  size_t content = line.find_first_not_of(' ');
  while (line.size() > width && content != std::string::npos) {
    size_t cut = line.rfind(' ', width);
    // A space inside the leading indent is not a break point; cutting there would leave an empty
    // row and the same line again.
    if (cut == std::string::npos || cut <= content) cut = line.find(' ', width);
    if (cut == std::string::npos) break;
    size_t kept = line.find_last_not_of(' ', cut);
    size_t next = line.find_first_not_of(' ', cut);
    out.append(line, 0, kept + 1).push_back('\n');
    if (next == std::string::npos) return;
    line = std::string(indent, ' ') + line.substr(next);
    // The continuation's indent spaces must not count as break points either.
    content = indent;
  }
  out.append(line).push_back('\n');
}

}  // namespace

std::string WrapLines(std::string_view text, size_t width, size_t column) {
  std::string out;
  while (!text.empty()) {
    size_t end = text.find('\n');
    WrapLine(std::string(text.substr(0, end)), width, column, out);
    if (end == std::string_view::npos) {
      // WrapLine always ends with a newline, so the output ends the way the input did.
      out.pop_back();  // the text's last line had no line end
      break;
    }
    text.remove_prefix(end + 1);
  }
  return out;
}

// Puts CLI11's description column where WrapLine indents continuations.
HelpFormatter::HelpFormatter() { column_width(kDescriptionColumn); }

void HelpFormatter::SetSynopsis(const CLI::App* subcommand, std::vector<std::string> lines) {
  synopses_[subcommand] = std::move(lines);
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
  std::vector<std::string> lines;
  // A registered subcommand gets one usage line per synopsis, and an empty synopsis prints the
  // bare name. Otherwise (the top-level app) the lines are every subcommand's synopses, then the
  // help and version lines.
  auto found = synopses_.find(app);
  if (found != synopses_.end()) {
    for (const std::string& synopsis : found->second)
      lines.push_back(synopsis.empty() ? name : name + " " + synopsis);
  } else {
    for (const CLI::App* subcommand : app->get_subcommands({})) {
      auto own = synopses_.find(subcommand);
      if (own == synopses_.end()) continue;
      for (const std::string& synopsis : own->second) {
        std::string usage = name + " " + subcommand->get_name();
        lines.push_back(synopsis.empty() ? usage : usage + " " + synopsis);
      }
    }
    lines.push_back(name + " SUBCOMMAND --help");
    lines.push_back(name + " --version");
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Later lines are padded to the label's width so all synopses line up.
    out += i == 0 ? std::string(kUsageLabel) : std::string(kUsageLabel.size(), ' ');
    out += lines[i] + "\n";
  }
  return out;
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
  const std::string& text = option->get_option_text();
  return text.empty() ? std::string() : " " + text;
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode mode) const {
  // Wraps CLI11's finished help, so CLI11's own layout is kept and only long rows are cut.
  return WrapLines(CLI::Formatter::make_help(app, std::move(name), mode), kHelpWidth,
                   kDescriptionColumn);
}

}  // namespace z7::cli
