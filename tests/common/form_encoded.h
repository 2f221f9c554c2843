// A value as a browser posts it in a form body (application/x-www-form-urlencoded): its bytes as
// they stand (CP932 for the pages), letters, digits and "*-._" kept, a space as "+", every other
// byte escaped as %XX.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace z7test {

inline std::string FormEncoded(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= 'a' && byte <= 'z') || c == '*' || c == '-' || c == '.' || c == '_') {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", byte);
      out += escape;
    }
  }
  return out;
}

}  // namespace z7test
