/*
 * Reads the time-out factor from the environment on every call and scales a nominal wait by it,
 * with a floor.
 */
#include "platform/timeouts.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace z7 {

double TimeoutScale() {
  const char* text = std::getenv("Z7_TIMEOUT_SCALE");
  if (text == nullptr || *text == '\0') return 1.0;
  char* end = nullptr;
  double factor = std::strtod(text, &end);
  // Trailing characters, zero, negatives, NaN (which fails factor > 0.0) and factors above 1000
  // all fall back to 1.
  if (end == text || *end != '\0' || !(factor > 0.0) || factor > 1000.0) return 1.0;
  return factor;
}

std::chrono::milliseconds ScaledTimeout(std::chrono::milliseconds nominal) {
  auto scaled = std::chrono::milliseconds(
      static_cast<long long>(static_cast<double>(nominal.count()) * TimeoutScale()));
  // Example: 30000 ms at factor 0.01 gives 300 ms, which is raised to 1000; a nominal 500 ms stays
  // 500, since the floor is min(500, 1000).
  return std::max(scaled, std::min(nominal, kShortestScaledTimeout));
}

}  // namespace z7
