#include "bridge/form_values.h"

#include <cstdint>

#include "platform/text.h"

namespace z7 {
namespace {

bool Stops(uint8_t byte, StopSet stop_set) {
  if (byte == '\0' || byte == '%' || byte == '+' || byte == '&' || byte == '=' || byte == '\r' ||
      byte == '\n') {
    return true;
  }
  switch (stop_set) {
    case StopSet::kCommandData:
      return byte == '@' || byte == ',' || byte == '<' || byte == '>' || byte == '\t';
    case StopSet::kName:
      return byte == ',' || byte == '<' || byte == '>' || byte == '\t';
    case StopSet::kGeneral:
      return false;
  }
  return false;
}

}  // namespace

std::string DecodeFormValue(std::string_view raw, StopSet stop_set) {
  std::string value;
  int pieces = 0;
  bool in_run = false;
  for (size_t i = 0; i < raw.size(); ++i) {
    uint8_t byte;
    char c = raw[i];
    if (c == '%' && i + 2 < raw.size() && HexDigitValue(raw[i + 1]) >= 0 &&
        HexDigitValue(raw[i + 2]) >= 0) {
      if (stop_set == StopSet::kName && pieces >= kNamePieces) break;
      byte = static_cast<uint8_t>(HexDigitValue(raw[i + 1]) * 16 + HexDigitValue(raw[i + 2]));
      i += 2;
      ++pieces;
      in_run = false;
      // "%", "+", "&" and "=" that a browser escaped are characters of the value (a name such
      // as "A&B" or "=ABC" loaded from a CSV file), not the form's own syntax: posting a page
      // back as it was shown must not cut them. Command data still ends there.
      if (stop_set != StopSet::kCommandData &&
          (byte == '%' || byte == '+' || byte == '&' || byte == '=')) {
        value += static_cast<char>(byte);
        continue;
      }
    } else if (c == '+') {
      byte = ' ';
      ++pieces;
      in_run = false;
    } else {
      byte = static_cast<uint8_t>(c);
      if (!in_run) ++pieces;
      in_run = true;
    }
    if (Stops(byte, stop_set) && c != '+') break;
    value += static_cast<char>(byte);
  }
  return value;
}

std::string_view TrimToField(std::string_view text, size_t width) {
  text = text.substr(0, width);
  size_t run = 0;
  while (run < text.size()) {
    uint8_t byte = static_cast<uint8_t>(text[text.size() - 1 - run]);
    if (!IsCp932LeadByte(byte)) break;
    ++run;
  }
  if (run % 2 == 1) text.remove_suffix(1);
  return text;
}

}  // namespace z7
