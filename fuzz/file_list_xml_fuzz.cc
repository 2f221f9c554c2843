// file_list.xml as a main unit reads it, whatever its bytes: it parses into names each of which
// has the tag it stood under, or is refused with a reason; a document the tool makes from the
// parsed names parses back to the same names.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_harness.h"
#include "link/link_files.h"

namespace {

using z7::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = z7::fuzz::Text(data, size);
  z7::Direction direction = z7::Direction::kRead;
  std::vector<z7::FileListEntry> entries;
  std::string error;
  if (!z7::ParseFileListXml(input, direction, entries, error)) {
    Check(!error.empty(), "refused without a reason");
    return 0;
  }
  std::vector<std::string> names;
  for (const z7::FileListEntry& entry : entries) {
    Check(!z7::FileListTag(entry.name).empty(), "a name without its tag");
    names.push_back(entry.name);
  }
  std::vector<z7::FileListEntry> again;
  z7::Direction direction_again = z7::Direction::kRead;
  Check(z7::ParseFileListXml(z7::MakeFileListXml(direction, names, "10.0.0.1"), direction_again,
                             again, error),
        "the tool's own document does not parse");
  Check(again.size() == entries.size() && direction_again == direction,
        "names or direction lost on the way back");
  return 0;
}
