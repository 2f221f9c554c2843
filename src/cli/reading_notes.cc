/*
 * Writes each note of a reading to err as one terminal-readable line, prefixed with the caller's
 * name.
 */
#include "cli/reading_notes.h"

#include "app/load_notes.h"
#include "platform/text.h"

namespace z7::cli {

void PrintReadingNotes(const DataSetReading& reading, std::string_view who, std::ostream& err) {
  // Prints nothing for a reading without notes, and leaves the notes in place; callers clear them
  // afterwards.
  for (const ReadingNote& note : reading.notes) {
    err << who << ": " << Cp932ToTerminal(DescribeReadingNote(note)) << "\n";
  }
}

}  // namespace z7::cli
