// Raw bytes as a browser request to the local web server: the head found as the server finds it,
// read by the request reader. A path the reader lets through must be one the server may look up:
// no "/" left, no ".." segment, no control byte, no empty segment but the last, within its
// length; a Content-Length has at most nine digits; a refusal always says why.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz_harness.h"
#include "webserver/http_request.h"
#include "webserver/routing.h"

namespace {

using z7::fuzz::Check;

void CheckServable(std::string_view path) {
  Check(path.find('/') == std::string_view::npos, "a '/' left in a path");
  Check(path.size() <= z7::kPathLimit, "a path over its limit");
  Check(!path.empty() && path.front() == z7::kPathSeparator, "a path without its first separator");
  for (char c : path) {
    unsigned char byte = static_cast<unsigned char>(c);
    Check(byte >= 0x20 && byte != 0x7F, "a control byte in a served path");
  }
  size_t at = 1;
  while (at <= path.size()) {
    size_t end = path.find(z7::kPathSeparator, at);
    std::string_view segment =
        path.substr(at, end == std::string_view::npos ? path.npos : end - at);
    Check(segment != "..", "a '..' segment in a served path");
    if (end == std::string_view::npos) break;
    Check(!segment.empty(), "an empty segment in a served path");
    at = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = z7::fuzz::Text(data, size);
  size_t end = z7::FindHeadEnd(input);
  std::string_view head = end == std::string_view::npos ? input : input.substr(0, end);
  z7::HttpRequest request;
  z7::HeadVerdict verdict = z7::ParseRequestHead(head, request);
  if (!verdict.ok) {
    Check(!verdict.reason.empty(), "a refusal without a reason");
    return 0;
  }
  if (request.content_length) {
    Check(*request.content_length <= 999999999u, "a Content-Length of more than nine digits");
  }
  if (!request.path_refused) CheckServable(request.path);
  if (z7::IsPageDataScript(request.path)) {
    std::string name = z7::ScriptNameOf(request.path);
    Check(name.find(z7::kPathSeparator) == std::string::npos, "a separator in a script name");
  }
  return 0;
}
