// connection.xml as a main unit (or anyone on the network) may send it, whatever its bytes: it
// parses or is refused with a reason, never more.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link/link_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  z7::UnitIdentity identity;
  std::string error;
  if (!z7::ParseConnectionXml(input, identity, error) && error.empty()) {
    std::fprintf(stderr, "connection_xml_fuzz: refused without a reason\n");
    std::abort();
  }
  return 0;
}
