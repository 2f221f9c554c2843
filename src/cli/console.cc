#include "cli/console.h"

#include <array>
#include <string>

#include "cli/command_line.h"
#include "cli/kept_notices.h"
#include "cli/key_strings.h"
#include "cli/project_options.h"
#include "platform/text.h"

namespace z7::cli {
namespace {

constexpr char kCommandMark = ':';
constexpr std::string_view kPrompt = "z7> ";

enum class Outcome { kGoOn, kEnd };

// A console command: ":" + word, with an argument when `argument` names one. An action that
// fails writes its message to the context's err and returns false.
struct ConsoleCommand {
  std::string_view word;
  std::string_view argument;  // as :help shows it; empty: the command takes none
  std::string_view help;
  bool (*action)(ConsoleContext& context, std::string_view argument, Outcome& outcome);
};

bool Help(ConsoleContext& context, std::string_view, Outcome&);

bool Quit(ConsoleContext&, std::string_view, Outcome& outcome) {
  outcome = Outcome::kEnd;
  return true;
}

// The state as it stands, saved as a project file; the session goes on either way.
bool Save(ConsoleContext& context, std::string_view argument, Outcome&) {
  std::string path(argument);
  if (!SaveProjectFile(context.state, path, context.err)) return false;
  context.err << "saved " << path << '\n';
  return true;
}

constexpr std::array<ConsoleCommand, 3> kCommands = {{
    {"help", "", "list the console's commands", Help},
    {"save", "FILE", "save the state as a project file (.z7d1, .qxd3, .qxd4, .csv, ...)", Save},
    {"quit", "", "end the session (so does the end of the input)", Quit},
}};

bool Help(ConsoleContext& context, std::string_view, Outcome&) {
  context.out << "Each line is a key string typed on terminal " << context.terminal
              << ": 0-9 * # A-F, and <BS> for Backspace.\n";
  for (const ConsoleCommand& command : kCommands) {
    std::string usage = std::string(1, kCommandMark) + std::string(command.word);
    if (!command.argument.empty()) usage += " " + std::string(command.argument);
    usage.resize(std::max<size_t>(usage.size() + 2, 14), ' ');
    context.out << "  " << usage << command.help << '\n';
  }
  return true;
}

// A CR stays behind from a file with CR LF lines.
constexpr std::string_view kLineBlanks = " \t\r";

}  // namespace

Console::Console(ToolState& state, int terminal, std::ostream& out, std::ostream& err,
                 bool interactive)
    : context_{state, terminal, out, err}, interactive_(interactive) {}

void Console::Refuse(const std::string& message) {
  refused_any_ = true;
  if (!interactive_) context_.err << "z7 console: line " << line_number_ << ": ";
  context_.err << message << '\n';
}

bool Console::HandleLine(std::string_view line) {
  ++line_number_;
  line = Trim(line, kLineBlanks);
  if (!line.empty() && line.front() == kCommandMark) {
    std::string_view rest = line.substr(1);
    size_t space = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, space);
    std::string_view argument =
        space == std::string_view::npos ? "" : Trim(rest.substr(space), kLineBlanks);
    for (const ConsoleCommand& command : kCommands) {
      if (command.word != word) continue;
      std::string name = std::string(1, kCommandMark) + std::string(word);
      if (command.argument.empty() && !argument.empty()) {
        Refuse("'" + name + "' takes no argument");
      } else if (!command.argument.empty() && argument.empty()) {
        Refuse("'" + name + "' needs " + std::string(command.argument));
      } else {
        Outcome outcome = Outcome::kGoOn;
        if (!command.action(context_, argument, outcome)) refused_any_ = true;
        return outcome == Outcome::kGoOn;
      }
      return true;
    }
    Refuse("unknown console command '" + std::string(1, kCommandMark) + std::string(word) +
           "' (:help lists them)");
    return true;
  }

  // A refused line types nothing; its display line is shown as it stands, so that a script still
  // reads one display line for each key-string line.
  std::string error;
  if (std::optional<std::vector<uint16_t>> keys = ParseKeyString(line, &error)) {
    TypeKeys(context_.state, context_.terminal, *keys);
  } else {
    Refuse(error);
  }
  context_.out << ShownLine(context_.state, context_.terminal) << '\n';
  return true;
}

int RunConsole(ToolState& state, int terminal, std::istream& in, std::ostream& out,
               std::ostream& err, bool interactive) {
  Console console(state, terminal, out, err, interactive);
  NotKeptNotices notices(state, "z7 console", err);
  if (interactive) {
    out << "z7 console on terminal " << terminal
        << ": each line is a key string (0-9 * # A-F, <BS>).\n"
           ":help lists the console's commands, :quit ends the session.\n";
  }
  std::string line;
  bool going = true;
  while (going) {
    if (interactive) out << kPrompt << std::flush;
    if (!std::getline(in, line)) {
      if (interactive) out << '\n';
      break;
    }
    going = console.HandleLine(line);
    out.flush();
  }
  return console.refused_any() ? kExitNoResult : kExitSuccess;
}

}  // namespace z7::cli
