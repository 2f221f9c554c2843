// Script names and queries for MakePageData: the bytes up to the first "?" are the name, the
// rest the query, and the first byte chooses the buffer size. Whatever they are, the answer is
// either an empty text with -1 or one whole script that fits the buffer and whose length and
// result add up to the usable size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "app/tool_state.h"
#include "bridge/page_data.h"
#include "engine/system_initialise.h"
#include "fuzz_harness.h"

namespace {

using z7::fuzz::Check;

// Small sizes try the smallest buffer and the limit; the rest a full buffer.
constexpr int kSizes[] = {0, 1, 16, 17, 40, 200, 4096, z7::kPageDataLimit, z7::kPageDataLimit * 2};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  z7::ToolState* state = &z7::fuzz::InitialisedState(
      [](z7::ToolState& made) { z7::SnapshotPhoneBook(made.data(), 0); });
  if (size == 0) return 0;
  int buffer_size = kSizes[bytes[0] % std::size(kSizes)];
  std::vector<char> text(bytes + 1, bytes + size);
  std::string_view input(text.data(), text.size());
  size_t mark = input.find('?');
  std::string_view name = input.substr(0, mark);
  std::optional<std::string_view> query;
  if (mark != std::string_view::npos) query = input.substr(mark + 1);
  std::vector<char> buffer(static_cast<size_t>(std::max(buffer_size, 1)), 'x');
  int left =
      z7::MakePageData(*state, name, buffer_size > 0 ? buffer.data() : nullptr, buffer_size, query);
  if (left < 0) {
    Check(buffer_size == 0 || buffer[0] == '\0', "a failure leaves an empty text");
    return 0;
  }
  size_t length = strnlen(buffer.data(), buffer.size());
  Check(length < buffer.size(), "the script is zero-terminated inside the buffer");
  Check(static_cast<int>(length) + left == std::min(buffer_size, z7::kPageDataLimit),
        "length and result add up to the usable size");
  std::string_view script(buffer.data(), length);
  Check(script.starts_with("<!--\r\n") && script.ends_with("];\r\n//-->"), "a whole script");
  return 0;
}
