// The notes a reading of data-set or project files leaves: items it did not run or could not
// apply. The reading goes on past them, so printing them is the user's only sign of what was
// not loaded; each names the file, the section and the item.
#pragma once

#include <ostream>
#include <string_view>

#include "datafiles/reading_state.h"

namespace z7::cli {

// One line per note on err, each starting with `who` ("z7 dset").
void PrintReadingNotes(const DataSetReading& reading, std::string_view who, std::ostream& err);

}  // namespace z7::cli
