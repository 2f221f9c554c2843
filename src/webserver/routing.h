// Routing of the local web server: what answers a request once it has been read (and, for a
// submitted form, decoded). Page data scripts are made in memory by MakePageData, the values of
// the pages' search by MakeSearchValuesScript; every other
// path is a file under the document root, "hoshu.html" for a path ending in a separator. Nothing
// outside the document root is served and nothing is written into it. Runs under AppLock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "webserver/editing_context.h"
#include "webserver/http_request.h"
#include "webserver/response_head.h"

namespace z7 {

inline constexpr std::string_view kDefaultPage = "hoshu.html";

// What the server sends: the head's status and kind, then prefix, content and suffix. Content-
// Length counts all three.
struct Answer {
  int status = 404;
  ContentKind kind = ContentKind::kBinary;
  std::string prefix;   // the command-page redirect after a failed command
  std::string content;  // the script or the file's bytes
  std::string suffix;   // the submission message, shown in the answered page
  size_t length() const { return prefix.size() + content.size() + suffix.size(); }
};

struct RouteContext {
  EditingContext& state;
  const std::filesystem::path& document_root;
  // The document root with its links resolved, as the server found it at its start (empty:
  // resolved for each request).
  const std::filesystem::path& canonical_root;
  int port = 0;
  bool& phone_book_mark;  // the server's, under AppLock
};

// A path naming a page data script: it contains ".js" but neither "common" nor "menu".
bool IsPageDataScript(std::string_view path);
// A path naming the search's values script ("\hoshu\z7search_values.js"), answered before the
// page data scripts.
bool IsSearchValuesScript(std::string_view path);
// The script's name for MakePageData: the path without "\hoshu\", "\system\" and "\user\", then
// without any separator.
std::string ScriptNameOf(std::string_view path);

// The answer to a request. After a submission (`submitted`), the command page carries the redirect
// to itself with the error mask when a command failed, and `message` (CP932, may be empty) is
// added as a script that shows it in the page's message place.
Answer Respond(RouteContext& context, const HttpRequest& request, bool submitted = false,
               std::string_view message = {});

// The script that shows `message` in the element "z7message" of the answered page.
std::string MessageScript(std::string_view message);

}  // namespace z7
