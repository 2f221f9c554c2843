// The refused fields of one form submission: which field, the value typed and why the entry was
// not stored, so that the answered page, the command page and z7 submit can each name them. The
// decoder fills the list (BridgeState::refusals); the page data script of the page submitted to
// carries it once as arRefused. Texts are CP932. One caller at a time, like the rest of the tool's
// state.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace z7 {

inline constexpr size_t kCommandTextCharacters = 62;  // of a "cmd" command after its "*"

struct Refusal {
  std::string name;     // the form field to mark ("h614_01_01n2"), "cmd" on the command page
  std::string command;  // command number as typed ("614")
  std::string address;  // address fields joined by "-" ("01-01"), may be empty
  int item = 0;         // data field 1-based of an entry, 0 for a single field
  std::string value;    // the value as typed (decoded), or the command's text on the command page
  std::string reason;   // why, with the accepted range where one is known
};

// The line that names a refusal: command, address, item, value and reason.
std::string RefusalText(const Refusal& refusal);

// Why the engine refused a command whose address and data values are given (address fields
// first, as the layout numbers them): the first field that is outside what the command takes,
// checked against the table settings' checks and the layout's digits. `display` is the line the
// engine left when it answered without storing (nothing when it refused outright). Sets *field
// to the 1-based data field at fault, 0 for an address or an unknown one.
std::string EngineRefusalReason(std::string_view command, const std::vector<std::string>& address,
                                const std::vector<std::string>& data,
                                const std::optional<std::string>& display, int* field);

// The first typed value (empty ones are left out) or address that the command's checks refuse,
// with its reason; empty when the checks find none.
std::string FieldFault(std::string_view command, const std::vector<std::string>& address,
                       const std::vector<std::string>& data, int* field);

// The reasons the decoder gives before the engine sees a value.
std::string TooLongReason(int most_digits);
std::string TooShortReason(int fewest_digits);
// The command page's own refusals of a typed command.
enum class CommandTextFault {
  kUnknownCommand,
  kTooManyFields,
  kAddressSeparator,
  kTooLong,
  kUnfinished
};
std::string CommandTextReason(CommandTextFault fault);
// The values a field takes, as the settings pages write them ("0-12", "2桁").
std::string AcceptedText(std::string_view command, int field);

// The refusals and the command text of the last submission, kept for its answered page.
struct SubmissionRefusals {
  std::vector<Refusal> list;
  std::string command_text;  // what was typed on the command page, kept for it
  std::string page;          // the stem of the page submitted to ("06hosyu_04m"); empty: none
  bool redirected = false;   // the command page was answered by its error-mask redirect
};

// The text added after a page data script for `script_name` (with the request's query): a
// variable arRefused of [field name, value typed, line] triples and, for the command page,
// arCommandText; empty when the last submission left nothing for this page. A script of
// another page, or the first script of the answered page, ends what was kept; on the command
// page after the redirect, the scripts that carry the error mask ("?eN") show it until the
// next submission.
std::string TakeRefusalScript(SubmissionRefusals& kept, std::string_view script_name,
                              std::optional<std::string_view> query);

}  // namespace z7
