// The process-wide values of the data-set writer, owned by the tool's state: what one generation of
// dset-000.txt leaves for the files written after it, and the guard that keeps captures from
// nesting (a progress pump could otherwise start one inside another).
#pragma once

#include <string>
#include <vector>

namespace z7 {

// One element of a data-set file or project file: h<command> holding its record lines.
struct Section {
  std::string command;             // as the records write it: "0030", "830"
  std::vector<std::string> lines;  // record lines; a line may hold "\n" (prefix lines)
  bool synthesized = false;        // the made-up h0082 block: its lines end in "\n" already
};

struct DataSetState {
  // Digits of the zero string of the synthesized h0082 block; set by the record of 0080.
  int zero_fill_width = 0;
  // The blocks of 0084 and 0085 as last written; repeated after 9452 (empty command: none yet).
  Section remembered_0084;
  Section remembered_0085;
  // A capture, or a walk over the records it left, is running: another capture is refused.
  bool staging_busy = false;
};

}  // namespace z7
