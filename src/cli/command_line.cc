/*
 * Builds the z7 command line on CLI11. The constructor sets the shared help formatter, the version
 * flag and the rule of one subcommand. Add registers each subcommand with its synopsis, its body
 * and its own copy of the shared options. Run checks the first non-option word against the
 * registered names, parses, and runs the parsed subcommand's body on a fresh ToolState through
 * RunWithSharedOptions. Every parse failure goes through Malformed, which writes the message and
 * the usage to err and returns kExitMalformed.
 */
#include "cli/command_line.h"

#include <string_view>

#include "cli/decimal.h"
#include "cli/key_strings.h"
#include "cli/project_options.h"

namespace z7::cli {
namespace {

constexpr const char* kProgram = "z7";
constexpr const char* kDescription =
    "z7: maintenance tool for the main unit of a business telephone system";

}  // namespace

// One registered subcommand: the app that add_subcommand created and app_ owns, the body to run,
// and the shared option values given to AddSharedOptions for that app. Held by unique_ptr so these
// values stay at one address as subcommands_ grows.
struct CommandLine::Subcommand {
  CLI::App* app;
  SubcommandRun run;
  SharedOptions shared;
};

CLI::Validator DecimalIn(int low, int high, std::string range_text) {
  // The value is rewritten without its leading zeros, so that CLI11's own conversion, which reads
  // "010" as octal, only ever sees plain decimal.
  return CLI::Validator(
      [low, high, range_text](std::string& value) {
        std::string error;
        std::optional<int> number = ParseDecimal(value, low, high, &error, range_text);
        if (!number) return error;
        // With low 1 and high 8, "03" passes and is stored as "3"; "9" fails, and ParseDecimal's
        // error becomes CLI11's message.
        value = std::to_string(*number);
        return std::string();
      },
      "", "DECIMAL");
}

CLI::Validator KeyStringCheck() {
  return CLI::Validator(
      [](std::string& value) {
        std::string error;
        // An empty return accepts the value, which is left as typed.
        return ParseKeyString(value, &error) ? std::string() : error;
      },
      "", "KEYS");
}

CommandLine::CommandLine()
    : formatter_(std::make_shared<HelpFormatter>()), app_(kDescription, kProgram) {
  // Subcommands take their formatter from the app when they are added: set it first.
  app_.formatter(formatter_);
  app_.set_version_flag("--version", std::string(kProgram) + " " + Z7_VERSION);
  app_.require_subcommand(1);
}

CommandLine::~CommandLine() = default;

CLI::App* CommandLine::Add(const std::string& name, const std::string& description,
                           std::vector<std::string> synopsis, SubcommandRun run) {
  CLI::App* subcommand = app_.add_subcommand(name, description);
  formatter_->SetSynopsis(subcommand, std::move(synopsis));
  subcommands_.push_back(std::make_unique<Subcommand>(Subcommand{subcommand, std::move(run), {}}));
  AddSharedOptions(subcommand, subcommands_.back()->shared);
  return subcommand;
}

int CommandLine::Malformed(const std::string& message, const CLI::App* app,
                           std::ostream& err) const {
  // The top-level app is named just "z7" and a subcommand "z7 NAME", so the message, the usage and
  // the help hint all name what was run.
  std::string name = app == &app_ ? kProgram : std::string(kProgram) + " " + app->get_name();
  err << name << ": " << message << "\n"
      << formatter_->make_usage(app, name) << "Run '" << name << " --help' for more.\n";
  return kExitMalformed;
}

int CommandLine::Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  // CLI11 would call an unknown word only "not expected"; the first word that is not an option
  // names the subcommand, so say plainly when it names none.
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    // Only the first word not starting with '-' is checked, and the loop stops at it whether or
    // not it is known.
    if (word.starts_with('-')) continue;
    bool known = false;
    std::string names;
    for (const auto& subcommand : subcommands_) {
      known = known || subcommand->app->get_name() == word;
      names += (names.empty() ? "" : ", ") + subcommand->app->get_name();
    }
    if (!known) {
      return Malformed(
          "unknown subcommand '" + std::string(word) + "' (the subcommands are " + names + ")",
          &app_, err);
    }
    break;
  }

  try {
    app_.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app_.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app_.exit(e, out, err);
  } catch (const CLI::CallForVersion& e) {
    return app_.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    // When a subcommand was recognised before the failure, its usage is shown. Otherwise the
    // top-level usage is shown, and the RequiredError raised by require_subcommand(1) is reworded.
    std::vector<CLI::App*> chosen = app_.get_subcommands();
    if (chosen.empty()) {
      std::string message = e.get_name() == "RequiredError" ? "a subcommand is needed" : e.what();
      return Malformed(message, &app_, err);
    }
    return Malformed(e.what(), chosen.front(), err);
  }

  for (const auto& subcommand : subcommands_) {
    if (subcommand->app->parsed()) {
      // Each run starts from a new ToolState, with its pacing read from the environment.
      ToolState state;
      state.pacing() = Pacing::FromEnvironment();
      return RunWithSharedOptions(state, subcommand->shared, subcommand->run, out, err);
    }
  }
  // Reached when the parse succeeded but no subcommand reports itself parsed.
  return Malformed("a subcommand is needed", &app_, err);
}

}  // namespace z7::cli
