/*
 * Answers the editor's own scripts from memory. RespondEditorPart strips the "\z7\" prefix from
 * the decoded, backslashed path and picks a builder by the rest. Each builder writes JavaScript
 * declarations and wraps them in a 200 script answer through ScriptAnswer. The marks script reads
 * the snapshot's factory and start states, the changes script compares the start with the live
 * state, and the refused script hands over the kept refusals.
 */
#include "webserver/editor_routes.h"

#include <string>
#include <vector>

#include "bridge/page_data.h"
#include "bridge/refusals.h"
#include "platform/text.h"

namespace z7 {
namespace {

// Backslashes, because ParseRequestLine has already turned every "/" into "\".
constexpr char kOwnFolder[] = "\\z7\\";
constexpr std::string_view kMarks = "marks\\";
constexpr std::string_view kChanges = "changes.js";
constexpr std::string_view kRefused = "refused.js";
// The extension page keeps what its submissions refused under this script name.
constexpr std::string_view kExtensionScript = "extension.js";

// Writes one declaration: {"a","b"} as z7Factory gives var z7Factory=["a","b"]; and an empty list
// gives var z7Factory=[];.
void AppendArray(std::string& out, std::string_view variable,
                 const std::vector<std::string>& values) {
  out += "var ";
  out += variable;
  out += "=[";
  for (size_t i = 0; i < values.size(); ++i) {
    out += i == 0 ? "\"" : ",\"";
    AppendScriptString(out, values[i]);
    out += '"';
  }
  out += "];\r\n";
}

Answer ScriptAnswer(std::string content) {
  Answer answer;
  answer.status = 200;
  answer.kind = ContentKind::kScript;
  answer.content = std::move(content);
  return answer;
}

// Factory and start values of the page's fields, in the order of its arVals.
Answer MarksAnswer(EditorSnapshot& snapshot, std::string_view script,
                   const std::optional<std::string>& query) {
  // Without both snapshot states, or when either read fails, the result is the default Answer, the
  // same as for a name that matches nothing.
  if (!snapshot.start || !snapshot.factory) return {};
  std::optional<std::string_view> selector;
  if (query) selector = *query;
  auto factory = ReadPageValues(*snapshot.factory, script, selector);
  auto start = ReadPageValues(*snapshot.start, script, selector);
  if (!factory || !start) return {};
  std::string content;
  AppendArray(content, "z7Factory", *factory);
  AppendArray(content, "z7Start", *start);
  return ScriptAnswer(std::move(content));
}

Answer ChangesAnswer(RouteContext& context, EditorSnapshot& snapshot, const MoreDifferences& more) {
  std::vector<std::string> lines;
  std::string error;
  std::string content;
  // On failure the error variable comes first, and the array still follows empty, since
  // ChangesSinceStart clears the lines before it checks anything.
  if (!ChangesSinceStart(snapshot, context.state, more, lines, error)) {
    content = "var z7ChangesError=\"";
    AppendScriptString(content, error);
    content += "\";\r\n";
  }
  AppendArray(content, "z7Changes", lines);
  return ScriptAnswer(std::move(content));
}

}  // namespace

std::optional<Answer> RespondEditorPart(RouteContext& context, EditorSnapshot& snapshot,
                                        const MoreDifferences& more, const HttpRequest& request) {
  std::string_view path = request.path;
  // A refused path, or one outside "\z7\", is left to the general routes.
  if (request.path_refused || !path.starts_with(kOwnFolder)) return std::nullopt;
  std::string_view name = path.substr(std::string_view(kOwnFolder).size());
  if (name.starts_with(kMarks))
    return MarksAnswer(snapshot, name.substr(kMarks.size()), request.query);
  if (name == kChanges) return ChangesAnswer(context, snapshot, more);
  if (name == kRefused) {
    std::optional<std::string_view> query;
    if (request.query) query = *request.query;
    std::string content =
        "// what the last submission refused\r\n" +
        TakeRefusalScript(context.state.bridge().refusals, kExtensionScript, query);
    return ScriptAnswer(std::move(content));
  }
  return Answer{};
}

}  // namespace z7
