// CaptureCommandTable: replays the key table of one data-set file through the engine on
// terminal 1 and records every entry's display in the StagingTable (staging.h). The replayed
// keys only show values, so the configuration in SystemData is left as it was. Callers own the
// engine for the duration: nothing else may feed keys while a capture runs.
#pragma once

#include "datafiles/file_context.h"

namespace z7 {

// How the keys of the entries reach the engine. "*" restarts terminal 1 whatever it held, so an
// entry that begins with the keys of the one before it (the next address of the same command)
// can go on from terminal 1 as it stood after those keys: only the keys after them are fed, and
// only the last through FeedKey's copy of the display. kEveryKey feeds every key of every entry
// through FeedKey, as a terminal of the main unit is typed; both give the same table and leave
// the same SystemData.
enum class CaptureReplay { kFromSharedKeys, kEveryKey };

// Fills the StagingTable with the records of file index 0-11 and returns true. Returns false and
// leaves the table as it was for any other index, or while a capture or a walk over the table
// runs (DataSetState::staging_busy).
bool CaptureCommandTable(FileContext& state, int file_index,
                         CaptureReplay replay = CaptureReplay::kFromSharedKeys);

}  // namespace z7
