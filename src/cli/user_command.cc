// z7 user: the user information that every file written for an installation carries. "set"
// takes the six fields with the entry dialog's checks: a refused value gets its message, changes
// nothing and the exit status is 1 (so no --save is made). "show" prints the six fields, one a
// line, as "name: value", as the entry dialog shows them when it opens.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/subcommands.h"
#include "datafiles/user_information.h"
#include "platform/text.h"

namespace z7::cli {
namespace {

struct Options {
  std::string action;
  std::vector<std::pair<UserField, std::optional<std::string>>> entries;
};

// One line of output: line breaks of a memo are written as "\n".
std::string OneLine(const std::string& text) {
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line += text[i] == '\n' || text[i] == '\r' ? std::string("\\n") : std::string(1, text[i]);
  }
  return line;
}

int Set(ToolState& state, const Options& options, std::ostream& err) {
  UserInformation& information = state.data().defaults.user_information;
  std::vector<std::pair<UserField, std::string>> checked;
  for (const auto& [field, value] : options.entries) {
    if (!value) continue;
    std::optional<std::string> entry = Utf8ToCp932(*value);
    if (!entry) {
      err << "z7 user: --" << RuleOf(field).name << ": '" << *value
          << "' holds a character that Shift_JIS lacks\n";
      return kExitNoResult;
    }
    if (std::optional<std::string> refusal = CheckUserEntry(field, *entry)) {
      std::string message = Cp932ToUtf8(*refusal);
      message.erase(0, message.find_first_not_of('\n'));
      message.erase(message.find_last_not_of('\n') + 1);
      err << "z7 user: --" << RuleOf(field).name << ": " << message << "\n";
      return kExitNoResult;
    }
    checked.emplace_back(field, *entry);
  }
  for (const auto& [field, entry] : checked) StoreUserField(information, field, entry);
  return kExitSuccess;
}

int Show(ToolState& state, std::ostream& out) {
  for (UserField field : kUserFields) {
    std::string shown = ShownUserField(state.data().defaults.user_information, field);
    out << RuleOf(field).name << ": " << OneLine(Cp932ToUtf8(shown)) << "\n";
  }
  return kExitSuccess;
}

}  // namespace

void AddUserCommand(CommandLine& command_line) {
  auto options = std::make_shared<Options>();
  for (UserField field : kUserFields) options->entries.emplace_back(field, std::nullopt);
  CLI::App* command = command_line.Add(
      "user",
      "The user information of the installation: 'set' stores the fields given (the area code "
      "and telephone number take only 0-9 * #; a refused value changes nothing and exits with "
      "status 1), 'show' prints the six fields",
      {"set [--company T] [--person T] [--area-code T] [--phone T] [--installed T] [--memo T]",
       "show"},
      [options](ToolState& state, std::ostream& out, std::ostream& err) {
        return options->action == "set" ? Set(state, *options, err) : Show(state, out);
      });
  command->add_option("ACTION", options->action, "set or show")
      ->required()
      ->check(CLI::IsMember({"set", "show"}));
  const char* descriptions[] = {
      "user name, at most 24 bytes in Shift_JIS",
      "person in charge, at most 24 bytes",
      "area code of the user's telephone number: 0-9 * #, at most 6",
      "the user's telephone number: 0-9 * #, at most 16",
      "installation date, free text of at most 24 bytes",
      "memo, at most 72 bytes; a line break counts two",
  };
  for (size_t i = 0; i < options->entries.size(); ++i) {
    auto& [field, value] = options->entries[i];
    command->add_option("--" + std::string(RuleOf(field).name), value, descriptions[i])
        ->type_name("T")
        ->option_text("T");
  }
  command->callback([options] {
    if (options->action == "show") {
      for (const auto& [field, value] : options->entries) {
        if (value)
          throw CLI::ValidationError("--" + std::string(RuleOf(field).name),
                                     "only 'user set' takes the fields");
      }
    }
  });
}

}  // namespace z7::cli
