#include "cli/reading_notes.h"

#include "platform/text.h"

namespace z7::cli {

void PrintReadingNotes(const DataSetReading& reading, std::string_view who, std::ostream& err) {
  for (const ReadingNote& note : reading.notes) {
    err << who << ": ";
    if (!note.file.empty()) err << note.file << " ";
    const bool button = note.reason == NoteReason::kButtonNotApplied;
    err << (button ? "" : "h") << note.section << ": ";
    if (!note.item.empty()) err << "\"" << Cp932ToUtf8(note.item) << "\" ";
    switch (note.reason) {
      case NoteReason::kHoldsKeys:
        err << "not run: it holds \"*\" or \"#\"\n";
        break;
      case NoteReason::kNoCommand:
        err << "not read: the section names no command\n";
        break;
      case NoteReason::kButtonNotApplied:
        err << "not applied (" << Cp932ToUtf8(note.command) << "): " << note.detail << "\n";
        break;
      case NoteReason::kNotAccepted:
        err << "not applied: the programming refused " << Cp932ToUtf8(note.command) << "\n";
        break;
    }
  }
}

}  // namespace z7::cli
