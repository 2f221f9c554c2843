// The reading list: the files a reading of the main unit brings, in the order that makes a
// file's position its index in the received-file list, with the command numbers whose sections
// each data-set file is searched for (compiled from data/reading_list.txt). Read-only data.
#pragma once

#include <string_view>

namespace z7 {

inline constexpr int kReadingListLength = 11;
inline constexpr int kMostReadingNames = 6;

struct ReadingListRow {
  // names[0] is the name the main unit sends; the others are the files the data-set writer puts
  // the same sections in.
  std::string_view names[kMostReadingNames];
  int name_count;
  int first;  // command numbers first..last, each written with `digits` digits in h<number>;
  int last;
  int digits;  // 0: a button-setting file, which holds no sections
};

extern const ReadingListRow kReadingList[kReadingListLength];

}  // namespace z7
