// What the data-set reader keeps while it applies files to SystemData: the commands of sections
// 0084 and 0085, kept whole until section 9535 runs them again, the file the sections come from,
// and the notes of the reading (every item not applied, with where it stood). The tool owns
// the one instance; a reading starts it afresh with Begin.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/group_numbering.h"

namespace z7 {

enum class NoteReason {
  kHoldsKeys,         // the item holds "*" or "#": it would run more than the command built from it
  kNotAccepted,       // the command (or its direct write) was refused: its value was not applied
  kNoCommand,         // the section's name holds no command number: none of its items was read
  kButtonNotApplied,  // a button line (section "i92" or "i14") the button writer did not apply
};

struct ReadingNote {
  std::string file;     // as given to Begin or SetFile; may be empty
  std::string section;  // command number of the section
  std::string item;     // the item as it stood in the file (CP932)
  std::string command;  // the command string built from it (empty for kHoldsKeys)
  NoteReason reason;
  std::string detail;  // kButtonNotApplied: why
};

struct DataSetReading {
  // Whole command strings of sections 0084 and 0085, in file order.
  std::vector<std::string> deferred_0084;
  std::vector<std::string> deferred_0085;
  std::string file;
  std::vector<ReadingNote> notes;
  // The dial numbers as they were before a section freed them for the section of 0082 that
  // assigns them again (see ReadRecordSection).
  std::optional<NumberingStore> numbers_before_freeing;
  // The buttons (position, button) that the section being read has given a function (0030).
  std::vector<std::pair<int, int>> buttons_stored;

  // A new reading: nothing deferred by an earlier one is replayed into it, no note carries over.
  void Begin() {
    deferred_0084.clear();
    deferred_0085.clear();
    file.clear();
    notes.clear();
    numbers_before_freeing.reset();
    buttons_stored.clear();
  }
};

}  // namespace z7
