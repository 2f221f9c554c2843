// z7 page: the data script of a settings page, as the web server answers it.
#include <memory>
#include <optional>
#include <string>

#include "bridge/page_data.h"
#include "cli/subcommands.h"
#include "engine/system_data.h"
#include "platform/text.h"

namespace z7::cli {

// Registers "page"; the options live in a shared struct that the run lambda captures, so the
// values the parser fills in after Add returns are still there when the subcommand runs.
void AddPageCommand(CommandLine& command_line) {
  struct Options {
    std::string name;
    std::optional<std::string> query;
    bool raw = false;
  };
  auto options = std::make_shared<Options>();
  CLI::App* command = command_line.Add(
      "page",
      "Print the data script of a settings page (\"01hosyu_01m.js\": group 1, page 1) in UTF-8, "
      "or its exact Shift_JIS bytes with --raw; a script that comes out empty (no such page, a "
      "selector the page does not take, a script over 65,536 bytes) exits with status 1",
      {"NAME.js [--query S] [--raw]"},
      [options](ToolState& state, std::ostream& out, std::ostream& err) {
        // The pages read the phone book from the copies, refreshed as a page request finds them.
        RefreshPhoneBookCopies(state.data());
        // An absent --query stays nullopt, while --query "" gives an empty selector; the view
        // points into options->query, which outlives the call.
        std::optional<std::string_view> query;
        if (options->query) query = *options->query;
        std::string script = MakePageScript(state, options->name, query);
        // An empty script is the only failure MakePageScript reports, so every refused name or
        // selector lands here with kExitNoResult.
        if (script.empty()) {
          err << "z7 page: " << options->name << (query ? "?" + *options->query : std::string())
              << ": no script: the name must read NN..._MM....js with group NN 1-30 and page "
                 "MM 1 or more within the page table, and only sliced or selector pages take "
                 "--query\n";
          return kExitNoResult;
        }
        // With --raw the bytes go out unchanged and with no newline added, so the output matches
        // the script byte for byte.
        out << (options->raw ? script : Cp932ToUtf8(script));
        if (!options->raw) out << '\n';
        return kExitSuccess;
      });
  command->add_option("NAME", options->name, "the script name, e.g. 01hosyu_01m.js")->required();
  command->add_option("--query", options->query, "the selector S (the text after \"?\")")
      ->type_name("S")
      ->option_text("S");
  command->add_flag("--raw", options->raw, "the script's exact bytes (CR LF line ends, CP932)");
}

}  // namespace z7::cli
