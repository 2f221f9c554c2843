// .z7d1 files of any content through the loader: the XML layer, the USER record, the feeding
// order and the record reader behind it. Whatever the bytes, no crash, no sanitizer report, and
// no write outside the tables the commands keep and the user information (reader_image.h holds
// the rest read-only).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/data_settings_load.h"
#include "app/tool_state.h"
#include "fuzz_harness.h"
#include "platform/xml_access.h"
#include "reader_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static z7::ReaderImage* image = new z7::ReaderImage();  // one image for the run, never freed
  z7::ToolState& state = image->Prepare();
  z7::CXMLAccess document;
  if (document.LoadBytes(z7::fuzz::Text(bytes, size), "fuzz.z7d1").ok()) {
    std::string error;
    z7::LoadDataSettingsDocument(state, document, "fuzz.z7d1", error);
  }
  image->Finish();
  return 0;
}
