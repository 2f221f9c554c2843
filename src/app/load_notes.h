// What a load or a reading did not take, as lines for the user: the notes of a data-set or
// project-file reading (items not run or not applied) and the phone-book lines refused or
// skipped; and what a save could not keep in its file. The reading goes on past them, so these
// lines are the user's only sign of what was left out. Lines are CP932 (the items are quoted as the
// file holds them).
#pragma once

#include <string>
#include <vector>

#include "app/tool_state.h"
#include "platform/ui.h"
#include "texts.h"

namespace z7 {

// One note: "[FILE ]hSECTION: ["ITEM" ]what happened".
std::string DescribeReadingNote(const ReadingNote& note);

// The button lines of a main unit's reading that the tool could not take, one line each as
// above: the tool holds a value of its own for each of those buttons, which a write would send
// over the unit's, so a write after such a reading names them before it goes on.
std::vector<std::string> ButtonsNotTaken(const DataSetReading& reading);
// One warning box captioned `caption`: `heading`, then at most the first twenty notes, each on a
// line of its own, and a count of the rest. Nothing for no notes.
void ShowNotes(Ui& ui, const std::vector<std::string>& notes, std::string heading,
               std::string_view caption = texts::kErrorCaption);

// Every note of the last load (reading notes, then phone-book notes), and clears them.
std::vector<std::string> TakeLoadNotes(ToolState& state);

// Shows what the last load left out, if anything, in one box headed by `what` (the file or the
// transfer), at most the first twenty lines and a count of the rest; and clears the notes.
void ShowLoadNotes(Ui& ui, ToolState& state, std::string_view what);

// Shows, the same way, the settings that the last save could not keep in its file
// (state.save_notes()), if any, headed by `what` (the file); and clears them.
void ShowSaveNotes(Ui& ui, ToolState& state, std::string_view what);

}  // namespace z7
