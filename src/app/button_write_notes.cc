/*
 * Builds notes for the buttons a write to the main unit's button files cannot carry.
 * ButtonsNotWritten asks ButtonsNotKept for the main-unit export and turns each entry into one
 * line through DescribeButtonNotWritten. That line combines the button's place, label and bytes,
 * the file chosen by its layer, and HeldInstead's account of what the unit's reading of the line
 * leaves.
 */
#include "app/button_write_notes.h"

#include <cstdio>

#include "datafiles/button_labels.h"
#include "datafiles/button_writer.h"
#include "platform/text.h"

namespace z7 {
namespace {

std::string Bytes(const ButtonBytes& bytes) {
  char text[8];
  // Type 0x0A and argument 0x01 give "0A 01": five characters and the terminator fit in eight
  // bytes.
  std::snprintf(text, sizeof text, "%02X %02X", bytes.type, bytes.argument);
  return text;
}

std::string Place(const ButtonNotKept& lost) {
  std::string place = "extension " + std::to_string(lost.extension);
  // Layer 0 means the extension's own buttons and is left out: "extension 101, button 3", or
  // "extension 101, layer 2, button 3".
  if (lost.layer != 0) place += ", layer " + std::to_string(lost.layer);
  return place + ", button " + std::to_string(lost.button);
}

// The unit reads the files as a reading reads them (button_files.h): a line it stores other bytes
// of, a line it marks the button by and one it refuses.
std::string HeldInstead(const ButtonNotKept& lost) {
  constexpr std::string_view kOwn = "keep the value it holds there";
  switch (lost.loaded.result) {
    case ButtonWriteResult::kStored:
      return "the unit will hold \"" + std::string(TrimRight(ButtonLabel(lost.loaded.bytes), " ")) +
             "\" (" + Bytes(lost.loaded.bytes) + ") instead";
    case ButtonWriteResult::kMarkedFixed:
      return "its line carries no function letter: the unit will mark the button " +
             std::string(NotChangeableText()) + " and " + std::string(kOwn);
    case ButtonWriteResult::kUnknownLetter:
      return "its line carries no function letter: the unit will " + std::string(kOwn);
    default:
      return "the unit will refuse its line (" +
             std::string(DescribeButtonWrite(lost.loaded.result)) + ") and " + std::string(kOwn);
  }
}

}  // namespace

std::string DescribeButtonNotWritten(const ButtonNotKept& lost) {
  // Layer 0 buttons go in one-touch101.txt's file and layer buttons in nandemo101.txt's.
  const std::string_view file = lost.layer == 0 ? kOneTouchFileName : kNandemoFileName;
  return lost.section + " " + lost.id + " (" + Place(lost) + ") \"" + lost.label + "\" (" +
         Bytes(lost.bytes) + "): not written, " + std::string(file) + " cannot carry it; " +
         HeldInstead(lost);
}

std::vector<std::string> ButtonsNotWritten(ToolState& edit) {
  std::vector<std::string> notes;
  for (const ButtonNotKept& lost : ButtonsNotKept(edit.data(), ButtonExportFor::kMainUnit)) {
    notes.push_back(DescribeButtonNotWritten(lost));
  }
  return notes;
}

}  // namespace z7
