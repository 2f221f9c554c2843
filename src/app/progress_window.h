// What a progress window shows: its position (0-100) as the progress messages move it. Set moves
// it to a percent (never past 100); Start, End and Range describe the coming stage and Step moves
// it to the share of that stage done. The front ends draw the position; this holds the rules.
#pragma once

#include "platform/progress.h"

namespace z7 {

inline constexpr int kProgressFull = 100;

class ProgressWindowModel {
 public:
  // UpDatePrg: the bar cannot show less than nothing or more than all of it.
  int UpDatePrg(int position);
  // UpDateByStep: the stage's share of `count` steps, within the stage and within 0-100.
  int UpDateByStep(int count);
  // Applies one message; true when the position may have changed (Set or Step).
  bool OnProgress(ProgressMessage message, int value);

  int position() const { return position_; }
  void Reset() { *this = ProgressWindowModel(); }

 private:
  int start_ = 0;
  int end_ = 0;
  int range_ = 0;
  int position_ = 0;
};

}  // namespace z7
