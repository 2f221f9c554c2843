// Form bodies as a browser (or anything else on the loopback address) might post them, decoded
// on one initialised image. The body is handed over as exactly its bytes, so a read past it is
// caught by AddressSanitizer; the decoder must also keep its error mask and the duplicate list
// within their bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "app/tool_state.h"
#include "bridge/form_decoder.h"
#include "datafiles/phone_book_entry.h"
#include "engine/system_initialise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static z7::ToolState* state = [] {
    auto* made = new z7::ToolState();  // one image for the whole run, never freed
    z7::SystemInitialise(made->data());
    z7::SnapshotPhoneBook(made->data(), 0);
    return made;
  }();
  std::vector<char> body(bytes, bytes + size);
  z7::DecodeForm(*state, std::string_view(body.data(), body.size()));
  if (state->phone_book().checks.duplicates.size() > z7::kMaxDuplicatePairs) {
    std::fprintf(stderr, "duplicate list past its bound\n");
    std::abort();
  }
  return 0;
}
