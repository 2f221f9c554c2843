// The values that the data-set writer leaves empty where a command shows nothing, and that the
// reader fills in before the command runs (compiled from data/record_fills.txt). Read-only data.
#pragma once

namespace z7 {

struct RecordFill {
  char number[5];        // command number, three or four digits
  unsigned char tested;  // position in the command string that holds "#" when the value is empty
  unsigned char written_at;  // where the fill starts; the string ends with it
  char fill[8];              // ends in "#"
};

extern const RecordFill kRecordFills[];
extern const int kRecordFillCount;  // one entry per command number
extern const int kRecordFillRows;   // rows of the data file (a row may name several numbers)

}  // namespace z7
