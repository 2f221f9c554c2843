// connection.xml as a main unit (or anyone on the network) may send it, whatever its bytes: it
// parses or is refused with a reason, never more.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_harness.h"
#include "link/link_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = z7::fuzz::Text(data, size);
  z7::UnitIdentity identity;
  std::string error;
  z7::fuzz::Check(z7::ParseConnectionXml(input, identity, error) || !error.empty(),
                  "refused without a reason");
  return 0;
}
