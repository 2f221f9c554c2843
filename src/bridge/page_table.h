// The PageTable: every settings page as the list of its items, compiled from data/pages.txt (the
// catalogue that the page files are made from too). Read-only data; kPages pages in
// kPageGroups groups, the pages of a group one after another.
#pragma once

#include <cstdint>

#include "page_table_sizes.h"

namespace z7 {

struct PageRange {
  uint16_t low;
  uint16_t high;
};

inline constexpr int kPageDimensions = 4;

// One item of a page: a field name format and the ranges of its numeric fields (dimensions).
struct PageItem {
  const char* format;  // printf-style: "h0082_%d", "h0070_%dn%d", "cmd"; nullptr ends a page
  const char* second;  // not used by the scripts
  int set_count;       // 0: one field named by the format itself
  int dimension_count;
  // 1: plain; 2 or more: that many slices chosen by the selector; 0 or below: dimension -slice
  // holds the selector.
  int slice;
  uint8_t order[kPageDimensions];  // dimensions from the innermost loop to the outermost
  // set_count x dimension_count pairs per slice, slices one after another.
  const PageRange* ranges;
};

extern const PageItem* const kPageTable[kPages];

// Index into kPageTable of the first page of group 0-29.
int FirstPageOfGroup(int group);

}  // namespace z7
