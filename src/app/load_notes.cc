/*
 * Turns reading notes and phone-book notes into CP932 lines for the user, and shows them, or a
 * save's notes, in one warning box capped at twenty lines. TakeLoadNotes, ShowLoadNotes and
 * ShowSaveNotes clear the notes they take, so each note is shown once.
 */
#include "app/load_notes.h"

#include "platform/text.h"
#include "texts.h"

namespace z7 {
namespace {

// At most this many lines of what a load left out are shown; the count says how many more.
constexpr size_t kShownNotes = 20;

}  // namespace

std::string DescribeReadingNote(const ReadingNote& note) {
  std::string line;
  // The file name is the system's (UTF-8); the line is CP932 like the items it quotes.
  if (!note.file.empty()) line += Utf8ToCp932(note.file).value_or(note.file) + " ";
  const bool button = note.reason == NoteReason::kButtonNotApplied;
  // Button notes carry their own section label, so only the other reasons get the "h" prefix; a
  // section "0081" becomes "h0081: ".
  line += (button ? "" : "h") + note.section + ": ";
  if (!note.item.empty()) line += "\"" + note.item + "\" ";
  // A reason missing from this switch adds nothing after the section and the item.
  switch (note.reason) {
    case NoteReason::kHoldsKeys:
      line += "not run: it holds \"*\" or \"#\"";
      break;
    case NoteReason::kNoCommand:
      line += "not read: the section names no command";
      break;
    case NoteReason::kButtonNotApplied:
      line += "not applied (" + note.command + "): " + note.detail;
      break;
    case NoteReason::kNotAccepted:
      line += "not applied: the programming refused " + note.command;
      break;
  }
  return line;
}

std::vector<std::string> ButtonsNotTaken(const DataSetReading& reading) {
  std::vector<std::string> lines;
  for (const ReadingNote& note : reading.notes) {
    if (note.reason == NoteReason::kButtonNotApplied) lines.push_back(DescribeReadingNote(note));
  }
  return lines;
}

std::vector<std::string> TakeLoadNotes(ToolState& state) {
  std::vector<std::string> lines;
  for (const ReadingNote& note : state.reading().notes) lines.push_back(DescribeReadingNote(note));
  // Phone-book notes are already text lines and follow the reading notes unchanged.
  for (const std::string& note : state.phone_book().notes) lines.push_back(note);
  state.reading().notes.clear();
  state.phone_book().notes.clear();
  return lines;
}

void ShowNotes(Ui& ui, const std::vector<std::string>& notes, std::string heading,
               std::string_view caption) {
  if (notes.empty()) return;
  // With 25 notes the first 20 are appended, then "... and 5 more".
  for (size_t i = 0; i < notes.size() && i < kShownNotes; ++i) heading += "\n" + notes[i];
  if (notes.size() > kShownNotes) {
    heading += "\n... and " + std::to_string(notes.size() - kShownNotes) + " more";
  }
  ui.ShowMessage(heading, caption, MessageIcon::kWarning);
}

void ShowLoadNotes(Ui& ui, ToolState& state, std::string_view what) {
  std::vector<std::string> notes = TakeLoadNotes(state);
  // The count in the heading covers all the notes, not only the twenty shown.
  ShowNotes(ui, notes,
            std::string(what) + ": " + std::to_string(notes.size()) + " item(s) were not loaded:");
}

void ShowSaveNotes(Ui& ui, ToolState& state, std::string_view what) {
  // A moved-from vector is valid but unspecified, so the clear that follows makes it surely empty.
  std::vector<std::string> notes = std::move(state.save_notes());
  state.save_notes().clear();
  ShowNotes(ui, notes,
            std::string(what) + ": saved, but " + std::to_string(notes.size()) +
                " setting(s) are not kept in it:");
}

}  // namespace z7
