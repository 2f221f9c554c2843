// A CSV phone-book file from a customer, whatever its bytes: read as the phone book or as the
// extension phone book (the first input byte chooses; the rest is the file), with and without
// the tool's own work-file rules. The reader must stay inside its buffers and tables (the
// sanitizers watch that), store only what it counts, and write back a file it reads again to the
// same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/tool_state.h"
#include "datafiles/phone_book_file.h"
#include "engine/system_initialise.h"
#include "fuzz_harness.h"

namespace z7 {
namespace {

using z7::fuzz::Check;

}  // namespace
}  // namespace z7

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace z7;
  std::optional<fuzz::Variant> input = fuzz::SplitVariant(data, size);
  if (!input) return 0;
  ToolState& state = fuzz::InitialisedState();
  PhoneBookKind kind = input->choice & 1 ? PhoneBookKind::kExtensions : PhoneBookKind::kSpeedDial;
  bool own = input->choice & 2;
  std::string_view file = input->rest;
  PhoneBookLoad load = ReadWorkFile(state, kind, file, own);
  Check(load.stored >= 0, "negative count");
  // What the tool writes it reads back unchanged.
  std::string written = MakeWorkFile(state, kind, "");
  std::vector<std::string> lines = StagingLines(state.data(), kind);
  PhoneBookLoad again = ReadWorkFile(state, kind, written, false);
  Check(again.notes.empty(), "the tool's own file was not read back whole");
  MakeWorkFile(state, kind, "");
  Check(StagingLines(state.data(), kind) == lines, "the tool's own file read back differently");
  return 0;
}
