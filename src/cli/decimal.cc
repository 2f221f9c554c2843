/*
 * Parses a person's decimal number within a range, accumulating in 64 bits and reporting failure
 * through an optional message that quotes the text.
 */
#include "cli/decimal.h"

#include <cstdint>

namespace z7::cli {

std::optional<int> ParseDecimal(std::string_view text, int low, int high, std::string* error,
                                std::string_view range_text) {
  // The message is written only when error is given; either way the result is empty.
  auto fail = [&](const std::string& why) -> std::optional<int> {
    if (error != nullptr) *error = "'" + std::string(text) + "' " + why;
    return std::nullopt;
  };
  if (text.empty()) return fail("is not a number (decimal digits only)");
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return fail("is not a number (decimal digits only)");
    // Past high the value only grows: stop there so that no count of digits overflows.
    if (value <= high) value = value * 10 + (c - '0');
  }
  // For "0300" in 1-253, the value goes 0, 3, 30, 300 and is refused as outside 1-253.
  if (value < low || value > high) {
    std::string range = range_text.empty() ? std::to_string(low) + "-" + std::to_string(high)
                                           : std::string(range_text);
    return fail("is outside " + range);
  }
  return static_cast<int>(value);
}

}  // namespace z7::cli
