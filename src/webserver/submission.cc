#include "webserver/submission.h"

#include <cstring>

#include "bridge/form_decoder.h"
#include "datafiles/phone_book_entry.h"
#include "texts.h"
#include "webserver/http_request.h"

namespace z7 {
namespace {

constexpr std::string_view kCommandPageFile = "command.html";

// The pages whose submissions edit the phone book.
constexpr std::string_view kPhoneBookPages[] = {"16tansyuku_", "17tel_"};

// The text with each "%04d" replaced by the next number, four digits wide.
std::string FormatEntries(std::string_view format, std::initializer_list<int> numbers) {
  constexpr std::string_view kField = "%04d";
  std::string out;
  auto next = numbers.begin();
  size_t at = 0;
  while (true) {
    size_t field = format.find(kField, at);
    if (field == std::string_view::npos || next == numbers.end()) break;
    out.append(format, at, field - at);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", *next++);
    out += digits;
    at = field + kField.size();
  }
  out.append(format.substr(at));
  return out;
}

}  // namespace

std::string SubmissionMessage(const PhoneBookChecks& checks) {
  if (checks.missing_use.raised) {
    return FormatEntries(texts::kEntryUseError, {checks.missing_use.entry});
  }
  if (checks.general_group.raised) {
    return FormatEntries(texts::kEntryGeneralGroupError, {checks.general_group.entry});
  }
  if (checks.shared_group.raised) {
    return FormatEntries(texts::kEntrySharedGroupError, {checks.shared_group.entry});
  }
  if (!checks.duplicates.empty()) {
    return FormatEntries(texts::kEntryDuplicateWarning,
                         {checks.duplicates[0].first, checks.duplicates[0].second});
  }
  return {};
}

std::string HandleSubmission(EditingContext& state, std::string_view path, std::string_view body,
                             bool& phone_book_mark) {
  state.phone_book().checks.ClearFlags();
  uint32_t mask = DecodeForm(state, body);
  // The answered page's script names what was refused; the command page also gets its text back.
  SubmissionRefusals& refusals = state.bridge().refusals;
  std::string_view file = path.substr(path.find_last_of(kPathSeparator) + 1);
  bool command_page = file == kCommandPageFile;
  refusals.page.clear();
  if (command_page || !refusals.list.empty()) refusals.page = file.substr(0, file.find('.'));
  refusals.redirected = command_page && mask != 0;
  for (std::string_view page : kPhoneBookPages) {
    if (path.find(page) != std::string_view::npos) phone_book_mark = true;
  }
  return SubmissionMessage(state.phone_book().checks);
}

void CommitPhoneBookEdits(EditingContext& state) {
  SystemData& data = state.data();
  // Copies left behind hold no page edit.
  if (data.phone_book_copies_behind != 0) return;
  const std::vector<uint8_t>& flagged = state.phone_book().checks.flagged;
  int rows = DirectoryStart(data);
  int entries = std::min<int>(rows, static_cast<int>(flagged.size()));
  for (int entry = 0; entry < rows; ++entry) {
    // Rows past the flag list (none in either layout today) follow the plain commit.
    if (entry < entries && flagged[entry] != 0) continue;
    size_t offset = static_cast<size_t>(entry) * kPhoneBookEntrySize;
    // Only entries that differ are copied and marked, so the copies' refresh stays small.
    if (std::memcmp(data.phone_book + offset, data.phone_book_edit_copy + offset,
                    kPhoneBookEntrySize) == 0) {
      continue;
    }
    std::memcpy(data.phone_book + offset, data.phone_book_edit_copy + offset, kPhoneBookEntrySize);
    MarkPhoneBookChanged(data, offset, kPhoneBookEntrySize);
  }
  RefreshPhoneBookCopies(data);
}

void PhoneBookStep(EditingContext& state, bool& phone_book_mark) {
  if (!state.bridge().duplicate_check_enabled) return;
  if (phone_book_mark) {
    CommitPhoneBookEdits(state);
    phone_book_mark = false;
    return;
  }
  RefreshPhoneBookCopies(state.data());
  state.phone_book().checks.missing_use = {};
}

}  // namespace z7
