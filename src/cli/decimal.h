// Numbers as a person gives them to the z7 command line and console: decimal digits only, whatever
// their leading zeros ("010" is ten, "048" is forty-eight), with no sign, no spaces and no base
// prefix ("0x10" is refused). Every number the tool takes from a person goes through this parser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace z7::cli {

// The value of text when it is a decimal number in low..high. Otherwise nothing, and *error (when
// given) says what is wrong, naming the text: "'0x10' is not a number (decimal digits only)" or
// "'254' is outside 1-253". range_text, when given, names the range in that message instead.
std::optional<int> ParseDecimal(std::string_view text, int low, int high,
                                std::string* error = nullptr, std::string_view range_text = {});

}  // namespace z7::cli
