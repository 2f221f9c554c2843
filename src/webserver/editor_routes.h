// The editor's own scripts under /z7/, answered from memory beside the page data scripts: the
// factory and start values of a page's fields (/z7/marks/<page script>?<query>), the list of
// changes since editing started (/z7/changes.js) and the refusals kept for the extension page
// (/z7/refused.js). Runs under AppLock, like Respond.
#pragma once

#include <optional>

#include "webserver/editor_snapshot.h"
#include "webserver/routing.h"

namespace z7 {

// The answer for a path under /z7/ (404 for one that names nothing), or nothing for any other.
std::optional<Answer> RespondEditorPart(RouteContext& context, EditorSnapshot& snapshot,
                                        const MoreDifferences& more, const HttpRequest& request);

}  // namespace z7
