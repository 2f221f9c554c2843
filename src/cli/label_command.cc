// z7 label: the label of a function code in one of the four languages.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/subcommands.h"
#include "engine/function_label.h"
#include "platform/text.h"

namespace z7::cli {
namespace {

// The upper bound and the range text that DecimalIn uses for CODE.
constexpr int kHighestFunctionCode = 999;
constexpr const char* kFunctionCodes = "000-999";

// A CLI11 validator: it accepts by returning an empty string, and otherwise returns the error
// text. "LANGUAGE" is its name.
CLI::Validator LanguageCheck() {
  return CLI::Validator(
      [](std::string& value) {
        return ParseLabelLanguage(value) ? std::string()
                                         : "'" + value + "' is not a language (ja, en, it or es)";
      },
      "", "LANGUAGE");
}

}  // namespace

void AddLabelCommand(CommandLine& command_line) {
  struct Options {
    int code = 0;
    std::string language = "ja";
  };
  auto options = std::make_shared<Options>();
  CLI::App* command = command_line.Add(
      "label",
      "Print the label of a function code; a code without a label prints an empty line and "
      "exits with status 1",
      {"CODE [--lang LANG]"}, [options](ToolState&, std::ostream& out, std::ostream& err) {
        // The language is parsed again here. One that does not parse yields no label, so it takes
        // the same path as a code without a label.
        std::optional<LabelLanguage> language = ParseLabelLanguage(options->language);
        std::optional<std::string_view> label =
            language ? FunctionLabel(options->code, *language) : std::nullopt;
        if (!label) {
          out << '\n';
          // The code is printed zero-padded to three digits, so 7 shows as "007". Codes up to 999
          // fit the buffer.
          char code[8];
          std::snprintf(code, sizeof code, "%03d", options->code);
          err << "z7 label: function code " << code << " has no label\n";
          return kExitNoResult;
        }
        // Trailing spaces of the label are trimmed before it is converted from CP932.
        out << Cp932ToUtf8(TrimRight(*label, " ")) << '\n';
        return kExitSuccess;
      });
  command->add_option("CODE", options->code, "function code 000-999")
      ->required()
      ->transform(DecimalIn(0, kHighestFunctionCode, kFunctionCodes));
  command->add_option("--lang", options->language, "ja (the default), en, it or es")
      ->check(LanguageCheck())
      ->type_name("LANG")
      ->option_text("LANG");
}

}  // namespace z7::cli
