#include "webserver/routing.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "bridge/configuration_check.h"
#include "bridge/page_data.h"
#include "bridge/refusals.h"
#include "bridge/search_values.h"
#include "platform/file_read.h"
#include "platform/text.h"
#include "webserver/submission.h"

namespace z7 {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPageFolders[] = {"\\hoshu\\", "\\system\\", "\\user\\"};
constexpr std::string_view kCommandPage = "command.html";
// The check page's script: the configuration check's report, made afresh for every request.
constexpr std::string_view kCheckScript = "check.js";
// Bytes of a served file beyond which it is not read into memory (no page comes near it).
constexpr uintmax_t kLargestServedFile = 64u << 20;

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The file `relative` names below the resolved root when every part is a plain name of a folder
// or, last, of a regular file: such a path is its own canonical form, so one lstat a part says
// all. Empty when it names nothing there; `plain` false when a link, ".", ".." or an empty part
// asks for the whole resolution.
fs::path PlainFileBelow(const fs::path& canonical_root, std::string_view relative, bool& plain) {
  plain = false;
  fs::path file = canonical_root;
  fs::file_status status;
  while (true) {
    size_t end = relative.find('/');
    std::string_view part = relative.substr(0, end);
    if (part.empty() || part == "." || part == "..") return {};
    file /= part;
    std::error_code error;
    status = fs::symlink_status(file, error);
    if (fs::is_symlink(status)) return {};
    if (error || !fs::exists(status)) {
      plain = true;
      return {};
    }
    if (end == std::string_view::npos) break;
    relative.remove_prefix(end + 1);
  }
  plain = true;
  return fs::is_regular_file(status) ? file : fs::path();
}

// The file a path names, or empty when it is not a regular file inside the document root.
// `canonical_root` is the root resolved once by the server, or empty: resolved here.
fs::path FileOf(const fs::path& root, const fs::path& canonical_root, std::string_view path) {
  std::string relative(path.substr(1));
  for (char& c : relative) {
    if (c == kPathSeparator) c = '/';
  }
  if (relative.empty() || relative.back() == '/') relative += kDefaultPage;
  std::error_code error;
  fs::path resolved_root = canonical_root.empty() ? fs::canonical(root, error) : canonical_root;
  if (error) return {};
  bool plain = false;
  fs::path below = PlainFileBelow(resolved_root, relative, plain);
  if (plain) return below;
  fs::path file = fs::canonical(resolved_root / relative, error);
  if (error || !fs::is_regular_file(file, error)) return {};
  // A link inside the root must not lead out of it.
  auto [root_end, file_at] =
      std::mismatch(resolved_root.begin(), resolved_root.end(), file.begin(), file.end());
  if (root_end != resolved_root.end()) return {};
  return file;
}

std::string RedirectScript(int port, uint32_t mask) {
  char line[128];
  std::snprintf(line, sizeof line,
                "location.replace(\"http://127.0.0.1:%d/hoshu/command.html?e%u\");", port, mask);
  return std::string("<HTML>\r\n<HEAD>\r\n<script language=\"JavaScript\"><!--\r\n") + line +
         "\r\n--></script>\r\n</HEAD>\r\n</HTML>\r\n";
}

}  // namespace

bool IsPageDataScript(std::string_view path) {
  return Contains(path, ".js") && !Contains(path, "common") && !Contains(path, "menu");
}

bool IsSearchValuesScript(std::string_view path) {
  return ScriptNameOf(path) == kSearchValuesScript;
}

std::string ScriptNameOf(std::string_view path) {
  std::string name(path);
  for (std::string_view folder : kPageFolders) {
    for (size_t at = name.find(folder); at != std::string::npos; at = name.find(folder, at)) {
      name.erase(at, folder.size());
    }
  }
  std::erase(name, kPathSeparator);
  return name;
}

std::string MessageScript(std::string_view message) {
  std::string text;
  AppendScriptString(text, message);
  return "\r\n<script language=\"JavaScript\">\r\n"
         "(function () { var place = document.getElementById(\"z7message\");\r\n"
         "  if (place) place.innerText = \"" +
         text + "\"; })();\r\n</script>\r\n";
}

Answer Respond(RouteContext& context, const HttpRequest& request, bool submitted,
               std::string_view message) {
  Answer answer;
  if (request.path_refused) return answer;
  if (IsSearchValuesScript(request.path)) {
    answer.content = MakeSearchValuesScript(context.state);
    answer.kind = ContentKindOfName(request.path);
    answer.status = 200;
    return answer;
  }
  if (IsPageDataScript(request.path)) {
    PhoneBookStep(context.state, context.phone_book_mark);
    std::optional<std::string_view> query;
    if (request.query) query = *request.query;
    std::string name = ScriptNameOf(request.path);
    if (name == kCheckScript) {
      answer.content = CheckReportScript(CheckConfiguration(context.state.engine()));
    } else {
      answer.content = MakePageScript(context.state, name, query);
      if (answer.content.empty()) return answer;
      // What the last submission refused follows the script, for the page it answered.
      answer.content += TakeRefusalScript(context.state.bridge().refusals, name, query);
    }
    answer.kind = ContentKindOfName(request.path);
  } else {
    fs::path file = FileOf(context.document_root, context.canonical_root, request.path);
    if (file.empty() || !ReadWholeFile(file, answer.content, kLargestServedFile).ok())
      return answer;
    answer.kind = ContentKindOfName(file.filename().string());
  }
  answer.status = 200;
  if (submitted) {
    uint32_t mask = context.state.bridge().command_error_mask;
    if (mask != 0 && Contains(request.path, kCommandPage)) {
      answer.prefix = RedirectScript(context.port, mask);
    }
    if (!message.empty()) answer.suffix = MessageScript(message);
  }
  return answer;
}

}  // namespace z7
