/*
 * Holds a progress bar position clamped to 0-100. Start, End and Range messages only store the
 * coming stage's bounds, and Set and Step move the position.
 */
#include "app/progress_window.h"

#include <algorithm>

namespace z7 {

int ProgressWindowModel::UpDatePrg(int position) {
  // Clamping turns 130 into 100 and -5 into 0.
  position_ = std::clamp(position, 0, kProgressFull);
  return position_;
}

int ProgressWindowModel::UpDateByStep(int count) {
  return UpDatePrg(ProgressPositionByStep(start_, end_, range_, count));
}

// Returns true only for Set and Step, the messages that move the position.
bool ProgressWindowModel::OnProgress(ProgressMessage message, int value) {
  switch (message) {
    case ProgressMessage::kSet:
      UpDatePrg(value);
      return true;
    case ProgressMessage::kStart:
      start_ = value;
      return false;
    case ProgressMessage::kEnd:
      end_ = value;
      return false;
    case ProgressMessage::kRange:
      range_ = value;
      return false;
    case ProgressMessage::kStep:
      UpDateByStep(value);
      return true;
  }
  return false;
}

}  // namespace z7
