// A received one-touch.txt or nandemo.txt, whatever its bytes: parsed as the reading parses it and
// handed to both button readers. The readers must take every input without a crash or a read past
// a table, and the files the tool then makes of the buttons must read back into the same buttons.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/tool_state.h"
#include "datafiles/button_files.h"
#include "engine/system_initialise.h"
#include "fuzz_harness.h"
#include "platform/xml_access.h"

namespace z7 {
namespace {

using z7::fuzz::Check;

void ReadBoth(SystemData& data, std::string_view one_touch, std::string_view nandemo) {
  CXMLAccess first, second;
  Check(first.LoadBytes(one_touch, "one-touch").ok(), "the tool's one-touch file does not parse");
  Check(second.LoadBytes(nandemo, "nandemo").ok(), "the tool's nandemo file does not parse");
  ReadOneTouchButtons(data, first.ElementsByTagName("i92"));
  ReadNandemoButtons(data, second.ElementsByTagName("i14"));
}

}  // namespace
}  // namespace z7

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace z7;
  ToolState& state = fuzz::InitialisedState();
  SystemData& image = state.data();
  std::string_view file = z7::fuzz::Text(data, size);
  CXMLAccess document;
  if (document.LoadBytes(file, "received").ok()) {
    ReadOneTouchButtons(image, document.ElementsByTagName("i92"));
    ReadNandemoButtons(image, document.ElementsByTagName("i14"));
  }
  // What the buttons now are, written and read back twice: the second writing equals the first
  // (the first reading may still settle marks and references).
  ButtonFileTexts first = MakeButtonFileTexts(state);
  ReadBoth(image, first.one_touch, first.nandemo);
  ButtonFileTexts second = MakeButtonFileTexts(state);
  ReadBoth(image, second.one_touch, second.nandemo);
  ButtonFileTexts third = MakeButtonFileTexts(state);
  Check(second.one_touch == third.one_touch && second.nandemo == third.nandemo,
        "the button files do not read back into the same buttons");
  return 0;
}
