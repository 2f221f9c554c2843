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
#include "fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  z7::ToolState* state = &z7::fuzz::InitialisedState(
      [](z7::ToolState& made) { z7::SnapshotPhoneBook(made.data(), 0); });
  std::vector<char> body(bytes, bytes + size);
  z7::DecodeForm(*state, std::string_view(body.data(), body.size()));
  z7::fuzz::Check(state->phone_book().checks.duplicates.size() <= z7::kMaxDuplicatePairs,
                  "duplicate list past its bound");
  return 0;
}
