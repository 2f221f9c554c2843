#include "platform/timeouts.h"

#include <cstdlib>
#include <string>

namespace z7 {

double TimeoutScale() {
  const char* text = std::getenv("Z7_TIMEOUT_SCALE");
  if (text == nullptr || *text == '\0') return 1.0;
  char* end = nullptr;
  double factor = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(factor > 0.0) || factor > 1000.0) return 1.0;
  return factor;
}

std::chrono::milliseconds ScaledTimeout(std::chrono::milliseconds nominal) {
  auto scaled = static_cast<long long>(static_cast<double>(nominal.count()) * TimeoutScale());
  return std::chrono::milliseconds(scaled < 1 ? 1 : scaled);
}

}  // namespace z7
