// The twelve categories of the command-list data sheets (compiled from data/sheet_categories.txt):
// category c prints the capture of data-set file index c, and each of its pages shows the
// category's fixed page total. Read-only data.
#pragma once

#include <string_view>

namespace z7 {

inline constexpr int kSheetCategoryCount = 12;

struct SheetCategory {
  std::string_view name;       // CP932: the sheet's title and the dialog's list entry
  std::string_view file_name;  // the data-set file whose records the category prints
  int page_total;              // printed as "page／total" whatever the record count
};

extern const SheetCategory kSheetCategories[kSheetCategoryCount];

}  // namespace z7
