// z7 submit: a form body decoded as a browser submission to a settings page, as the web server
// decodes one; prints the command page's error mask and the first phone-book check that failed,
// and names every refused field on stderr.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bridge/form_decoder.h"
#include "bridge/form_fields.h"
#include "bridge/refusals.h"
#include "cli/kept_notices.h"
#include "cli/subcommands.h"
#include "datafiles/kept_settings.h"
#include "engine/system_data.h"
#include "platform/text.h"

namespace z7::cli {
namespace {

// The first check that a page would report, as "none", "use NNNN", "group NNNN" or
// "duplicate NNNN NNNN".
std::string CheckSummary(const PhoneBookChecks& checks) {
  char text[40];
  if (checks.missing_use.raised) {
    std::snprintf(text, sizeof text, "use %04d", checks.missing_use.entry);
  } else if (checks.general_group.raised) {
    std::snprintf(text, sizeof text, "group %04d", checks.general_group.entry);
  } else if (checks.shared_group.raised) {
    std::snprintf(text, sizeof text, "group %04d", checks.shared_group.entry);
  } else if (!checks.duplicates.empty()) {
    std::snprintf(text, sizeof text, "duplicate %04d %04d", checks.duplicates[0].first,
                  checks.duplicates[0].second);
  } else {
    return "none";
  }
  return text;
}

// The pages whose submissions the web server commits into the phone book.
constexpr std::string_view kPhoneBookPages[] = {"16tansyuku_", "17tel_"};
constexpr const char* kPhoneBookPagePath = "/hoshu/16tansyuku_01m.html";

bool IsPhoneBookPage(std::string_view path) {
  for (std::string_view page : kPhoneBookPages) {
    if (path.find(page) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

void AddSubmitCommand(CommandLine& command_line) {
  struct Options {
    std::string body;
    std::string path = "/hoshu/command.html";
  };
  auto options = std::make_shared<Options>();
  CLI::App* command = command_line.Add(
      "submit",
      "Decode a form body (application/x-www-form-urlencoded) as a submission to a settings "
      "page; prints \"mask N\" (the command page's error mask, bit 0 the last command) and "
      "\"check S\" (the first phone-book check that failed: none, use NNNN, group NNNN or "
      "duplicate NNNN NNNN). Phone-book entries are kept when P is a phone-book page "
      "(16tansyuku_..., 17tel_...), as the web server keeps them. Fields of settings that no file "
      "carries are ignored, as the web server ignores them, and named on stderr; so is every "
      "refused field, in the words of the answered page",
      {"BODY [--path P]"}, [options](ToolState& state, std::ostream& out, std::ostream& err) {
        std::optional<std::string> body = Utf8ToCp932(options->body);
        if (!body) {
          err << "z7 submit: BODY: '" << options->body << "' has a character without a CP932 "
              << "form; percent-encode its Shift_JIS bytes\n";
          return kExitNoResult;
        }
        RefreshPhoneBookCopies(state.data());
        state.phone_book().checks.ClearFlags();
        NotKeptNotices notices(state, "z7 submit", err);
        for (std::optional<Field> field = FieldAt(*body, 0); field;
             field = FieldAt(*body, field->next)) {
          if (!IsFieldKept(field->name)) notices.FieldIgnored(field->name);
        }
        uint32_t mask = DecodeForm(state, *body);
        // As the web server does at the next page request: phone-book entries posted to a
        // phone-book page are committed; posted anywhere else they are dropped.
        if (IsPhoneBookPage(options->path)) {
          SnapshotPhoneBook(state.data(), 1);
        } else if (state.data().phone_book_copies_behind == 0 &&
                   std::memcmp(state.data().phone_book, state.data().phone_book_edit_copy,
                               kPhoneBookBytes) != 0) {
          SnapshotPhoneBook(state.data(), 0);
          err << "z7 submit: phone-book entries posted to " << options->path
              << " are dropped, as after any page but the phone-book pages; give --path "
              << kPhoneBookPagePath << " to keep them\n";
        }
        // Each refused field in the words the answered page uses.
        for (const Refusal& refusal : state.bridge().refusals.list) {
          err << "z7 submit: " << Cp932ToUtf8(RefusalText(refusal)) << '\n';
        }
        out << "mask " << mask << '\n'
            << "check " << CheckSummary(state.phone_book().checks) << '\n';
        return kExitSuccess;
      });
  command->add_option("BODY", options->body, "the form body, e.g. 'cmd=0082*101-202.'")->required();
  command
      ->add_option("--path", options->path,
                   "the page the form was posted to (default /hoshu/command.html)")
      ->type_name("P")
      ->option_text("P");
}

}  // namespace z7::cli
