// z7 find WORD...: the settings of the configuration (after the --load files) that match every
// word, as the data-set files carry them: "0082 101 (内線番号): 101". A word of digits matches a
// command number it begins, an address or a value that holds it; "=V" matches the value V
// exactly; any other word a setting's name or value that holds it. --names searches the names
// of every command the engine knows instead ("0082  内線番号"), whether a file carries it or not.
// Exit status 0 when something matches, 1 when nothing does.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/subcommands.h"
#include "datafiles/configuration_records.h"
#include "engine/command_names.h"
#include "engine/command_table.h"
#include "platform/text.h"

namespace z7::cli {
namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool Holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// What one setting is searched by, in UTF-8.
struct Searched {
  std::string command;
  std::string address;
  std::string name;
  std::string value;
  bool has_value = false;
};

bool Matches(const Searched& setting, std::string_view word) {
  if (word.size() > 1 && word[0] == '=')
    return setting.has_value && setting.value == word.substr(1);
  if (AllDigits(word) && setting.command.starts_with(word)) return true;
  if (AllDigits(word) && Holds(setting.address, word)) return true;
  if (Holds(setting.name, word)) return true;
  return setting.has_value && Holds(setting.value, word);
}

bool MatchesAll(const Searched& setting, const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (!Matches(setting, word)) return false;
  }
  return true;
}

// "日付 (年, 月, 日)": the command's name, with its fields' names where it has them.
std::string NameWithFields(std::string_view number) {
  std::string name = Cp932ToUtf8(CommandName(number));
  std::string_view first = CommandFieldName(number, 1);
  if (first == CommandName(number)) return name;
  name += " (";
  for (int field = 1; field <= kCommandFields; ++field) {
    std::string_view field_name = CommandFieldName(number, field);
    if (field > 1 && field_name == CommandName(number)) break;
    name += (field > 1 ? ", " : "") + Cp932ToUtf8(field_name);
  }
  return name + ")";
}

int FindNames(const std::vector<std::string>& words, std::ostream& out) {
  int found = 0;
  for (const CommandBlock& block : kCommandBlockMap) {
    for (int offset = 0; offset < block.records; ++offset) {
      const CommandAttributes& record = kCommandAttributeTable[block.start + offset];
      if (record.group == kPlaceholderGroup || record.kind == kTerminatorMark) continue;
      std::string number = std::to_string(block.first_number + offset);
      number.insert(0, block.digits - std::min<size_t>(number.size(), block.digits), '0');
      Searched setting{number, "", NameWithFields(number), "", false};
      if (!MatchesAll(setting, words)) continue;
      out << number << std::string(kLongNumberDigits + 2 - number.size(), ' ') << setting.name
          << '\n';
      ++found;
    }
  }
  return found;
}

int FindSettings(ToolState& state, const std::vector<std::string>& words, std::ostream& out) {
  int found = 0;
  for (const ConfigurationRecord& record : CaptureConfiguration(state)) {
    if (record.value == "--P") continue;  // an entry the engine refuses holds no value
    size_t blank = record.key.find(' ');
    std::string command = record.key.substr(0, blank);
    Searched setting{command, blank == std::string::npos ? "" : record.key.substr(blank + 1),
                     Cp932ToUtf8(CommandName(command)), Cp932ToUtf8(record.value), true};
    if (!MatchesAll(setting, words)) continue;
    out << record.key << " (" << setting.name << "): " << setting.value << '\n';
    ++found;
  }
  return found;
}

}  // namespace

void AddFindCommand(CommandLine& command_line) {
  struct Options {
    std::vector<std::string> words;
    bool names = false;
  };
  auto options = std::make_shared<Options>();
  CLI::App* command = command_line.Add(
      "find",
      "Print the settings of the configuration (after the --load files) that match every WORD: "
      "digits match a command number they begin, an address or a value; =V a value exactly; "
      "other words a name or a value ('0082 101 (name): 101'). --names searches the names of "
      "all commands instead. Exit status 1 when nothing matches",
      {"[--names] WORD..."}, [options](ToolState& state, std::ostream& out, std::ostream& err) {
        int found = options->names ? FindNames(options->words, out)
                                   : FindSettings(state, options->words, out);
        if (found > 0) return kExitSuccess;
        std::string words;
        for (const std::string& word : options->words) words += (words.empty() ? "" : " ") + word;
        err << "z7 find: nothing matches '" << words << "'\n";
        return kExitNoResult;
      });
  command->add_option("WORD", options->words, "a command number, a word of a name or a value")
      ->required();
  command->add_flag("--names", options->names, "search the names of every command, without values");
}

}  // namespace z7::cli
