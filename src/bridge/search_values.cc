#include "bridge/search_values.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "bridge/page_data.h"
#include "bridge/page_table.h"
#include "platform/text.h"

namespace z7 {
namespace {

// A page whose names are complete without a query: no item waits for a selector or a slice.
bool StandsAlone(const PageItem* items) {
  for (const PageItem* item = items; item->format != nullptr; ++item) {
    if (item->slice != 1) return false;
  }
  return true;
}

}  // namespace

std::string MakeSearchValuesScript(BridgeContext& state) {
  std::string script = "var z7SearchValues={";
  std::unordered_set<std::string> seen;
  bool first = true;
  for (int group = 0; group < kPageGroups; ++group) {
    int first_page = FirstPageOfGroup(group);
    for (int page = 0; page < kGroupPageCounts[group]; ++page) {
      if (!StandsAlone(kPageTable[first_page + page])) continue;
      // Page data scripts are chosen by the group and page numbers their names begin with.
      std::string name = std::to_string(group + 1) + "_" + std::to_string(page + 1);
      std::optional<std::vector<std::string>> names = EnumeratePageNames(name);
      std::optional<std::vector<std::string>> values = ReadPageValues(state, name);
      if (!names || !values) continue;
      // The values stand in the order of the names that yield one.
      size_t next = 0;
      for (const std::string& field : *names) {
        if (!NameYieldsValue(field)) continue;
        if (next >= values->size()) break;
        const std::string& value = (*values)[next++];
        if (!seen.insert(field).second) continue;
        script += first ? "\"" : ",\r\n\"";
        first = false;
        script += field + "\":\"";
        AppendScriptString(script, value);
        script += '"';
      }
    }
  }
  return script + "};\r\n";
}

}  // namespace z7
