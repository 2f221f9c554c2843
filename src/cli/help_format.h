// The help pages and usage lines of the z7 command line: CLI11's layout, with each subcommand's
// usage given as synopsis lines written for people ("ITEM INDEX [INDEX [INDEX [INDEX]]]",
// "[--keys KEYS]..."), option rows without CLI11's type tags, and every line wrapped at 80 columns.
#pragma once

#include <CLI/CLI.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace z7::cli {

inline constexpr size_t kHelpWidth = 80;

class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter();

  // The usage lines of a subcommand, each the text that follows "z7 NAME".
  void SetSynopsis(const CLI::App* subcommand, std::vector<std::string> lines);

  // "Usage:" and the app's synopsis lines after name ("z7 item"); the top-level app lists those of
  // every subcommand. Ends with a line end.
  std::string make_usage(const CLI::App* app, std::string name) const override;
  // An option row's left column: the option's option_text, or nothing beyond its name.
  std::string make_option_opts(const CLI::Option* option) const override;
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;

 private:
  std::map<const CLI::App*, std::vector<std::string>> synopses_;
};

// Breaks every line of text longer than width at its last space that fits. A continued row of a
// table (a line that begins with two spaces) goes on at column; any other line at its start.
std::string WrapLines(std::string_view text, size_t width, size_t column);

}  // namespace z7::cli
