// A .qxd3 or .qxd4 project file, whatever its bytes: the XML document (or the older plain-text
// layout) taken apart, its USER record and section read into the tool's state. The container
// reader must answer every input with the contents or an error text, never a crash, and a
// container it makes of the result must read back to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/phone_book_project.h"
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
  std::string_view file = input->rest;
  PhoneBookContainer container;
  std::string error;
  if (!ReadPhoneBookContainer(kind, file, container, error)) {
    Check(!error.empty(), "a refused file without a reason");
    return 0;
  }
  ReadWorkFile(state, kind, container.work_text, false);
  MakeWorkFile(state, kind, "");
  std::vector<std::string> lines = StagingLines(state.data(), kind);
  std::string record = "2" + std::string(189, ' ') + "\r\n";
  std::string made = MakePhoneBookContainer(kind, record, "20261215", lines);
  PhoneBookContainer again;
  Check(ReadPhoneBookContainer(kind, made, again, error), "the tool's own container refused");
  Check(again.user_record == record, "the USER record changed");
  ReadWorkFile(state, kind, again.work_text, false);
  MakeWorkFile(state, kind, "");
  Check(StagingLines(state.data(), kind) == lines,
        "the tool's own container read back differently");
  return 0;
}
