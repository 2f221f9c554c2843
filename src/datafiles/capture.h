// CaptureCommandTable: replays the key table of one data-set file through the engine on
// terminal 1 and records every entry's display in the StagingTable (staging.h). The replayed
// keys only show values, so the configuration in SystemData is left as it was. Callers own the
// engine for the duration: nothing else may feed keys while a capture runs.
#pragma once

#include "datafiles/file_context.h"

namespace z7 {

// Fills the StagingTable with the records of file index 0-11 and returns true. Returns false and
// leaves the table as it was for any other index, or while a capture or a walk over the table
// runs (DataSetState::staging_busy).
bool CaptureCommandTable(FileContext& state, int file_index);

}  // namespace z7
