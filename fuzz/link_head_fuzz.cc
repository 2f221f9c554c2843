// The lines a peer sends on the link, whatever their bytes: the first line is taken as a status
// line and as a request line, every further line as a header line in each link state. The parsers
// must stay inside their buffers, keep a Content-Length inside its bound (or mark it refused) and
// store credentials only after a Basic scheme word.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz_harness.h"
#include "link/http_framing.h"

namespace {

using z7::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = z7::fuzz::Text(data, size);
  size_t end = input.find('\n');
  std::string_view first = input.substr(0, end);
  int status = 0;
  if (z7::ReadStatusLine(first, status)) {
    Check(status >= 0 && status <= 999, "a status code outside three digits");
  } else {
    Check(status == -1, "a refused status line left a code");
  }
  z7::RequestLine request;
  if (z7::ParseRequestLine(first, request)) {
    Check(request.path.find('/') == std::string::npos, "a '/' left in a request path");
  }
  for (z7::LinkState state : {z7::LinkState::kOpening, z7::LinkState::kAuthenticated}) {
    z7::CHttpData headers;
    std::string_view rest = end == std::string_view::npos ? "" : input.substr(end + 1);
    while (!rest.empty()) {
      size_t line_end = rest.find('\n');
      std::string_view line = rest.substr(0, line_end);
      std::string before = headers.authorization;
      z7::HeaderResult result = z7::ParseHeaderLine(line, state, headers);
      if (result == z7::HeaderResult::kNotBasic) {
        Check(headers.authorization == before, "credentials stored without Basic");
      }
      Check(headers.content_length <= z7::kMostBodyBytes &&
                headers.content_length >= z7::kBadContentLength,
            "a Content-Length outside its bound");
      rest = line_end == std::string_view::npos ? "" : rest.substr(line_end + 1);
    }
  }
  return 0;
}
