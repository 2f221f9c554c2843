// z7: the command line of the maintenance tool. Malformed arguments end with a message and exit
// status 2; a subcommand's own failures use the statuses it documents.
#include <CLI/CLI.hpp>
#include <iostream>
#include <limits>

#include "cli/commands.h"
#include "engine/memory_items.h"
#include "engine/tool_state.h"

int main(int argc, char** argv) {
  CLI::App app{"z7: maintenance tool for the main unit of a business telephone system"};
  app.set_version_flag("--version", Z7_VERSION);
  app.require_subcommand(1);

  int terminal = 1;
  std::vector<std::string> keys;
  CLI::App* keys_command =
      app.add_subcommand("keys",
                         "Type key strings on a programming terminal, starting from a "
                         "freshly initialised main unit; prints the display after each");
  keys_command->add_option("--terminal", terminal, "programming terminal 1-253")
      ->check(CLI::Range(1, 253));
  keys_command->add_option("KEYS", keys, "key strings: 0-9 * # A-F, <BS> for Backspace")
      ->required();

  int code = 0;
  std::string language = "ja";
  CLI::App* label_command = app.add_subcommand("label", "Print the label of a function code");
  label_command->add_option("CODE", code, "function code 000-999")->required();
  label_command->add_option("--lang", language, "ja, en, it or es")
      ->check(CLI::IsMember({"ja", "en", "it", "es"}));

  int item = 0;
  std::vector<int> indexes;
  std::vector<std::string> item_keys;
  CLI::App* item_command = app.add_subcommand(
      "item",
      "Print a memory item of a freshly initialised main unit, after typing the --keys strings on "
      "terminal 1; a missing value prints an empty line and exits with status 1");
  item_command->add_option("ITEM", item, "item number")
      ->required()
      ->check(CLI::Range(0, std::numeric_limits<int>::max()));
  item_command->add_option("INDEXES", indexes, "one to four index values")
      ->required()
      ->expected(1, z7::kMostMemoryIndexes)
      ->check(CLI::Range(0, std::numeric_limits<int>::max()));
  item_command->add_option("--keys", item_keys, "key strings typed first (repeatable)")
      ->allow_extra_args(false);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  }

  if (*label_command) return z7::cli::RunLabel(code, language, std::cout);
  z7::ToolState state;
  if (*item_command) return z7::cli::RunItem(state, item, indexes, item_keys, std::cout);
  return z7::cli::RunKeys(state, terminal, keys, std::cout);
}
