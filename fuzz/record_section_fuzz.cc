// Data-set sections of any content through the record reader: the items, the pre-filter's fills,
// resets and direct writes, the replay at 9535. Whatever the text, no crash, no sanitizer report,
// and no write outside the tables the commands keep (reader_image.h holds the rest read-only).
//
// Input: sections separated by NUL bytes, each its name (the command number, or anything) on
// the first line and its text after it, as a file's element h<name> would give them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/tool_state.h"
#include "datafiles/record_reader.h"
#include "fuzz_harness.h"
#include "reader_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static z7::ReaderImage* image = new z7::ReaderImage();  // one image for the run, never freed
  z7::ToolState& state = image->Prepare();
  std::string_view input = z7::fuzz::Text(bytes, size);
  while (!input.empty()) {
    size_t end = input.find('\0');
    std::string_view section = input.substr(0, end);
    size_t line_end = section.find('\n');
    std::string_view number = section.substr(0, line_end);
    std::string_view text =
        line_end == std::string_view::npos ? std::string_view() : section.substr(line_end + 1);
    z7::ReadRecordSection(state, number, text);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  }
  image->Finish();
  return 0;
}
