/*
 * Finds a group's first page index by summing earlier groups' page counts.
 */
#include "bridge/page_table.h"

namespace z7 {

int FirstPageOfGroup(int group) {
  int first = 0;
  for (int g = 0; g < group && g < kPageGroups; ++g) first += kGroupPageCounts[g];
  return first;
}

}  // namespace z7
