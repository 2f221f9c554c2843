// The sections of one captured data-set file, in the order they stand in the file: consecutive
// records of one command form a section h<command>, and the placement rules move some of them:
// the synthesized h0082 block stands before 0081; the section of 830 waits for the end of 831
// (without an 831 it is not written); 0084 and 0085 are remembered and written again after 9452.
// A button (0030) holding anything but a function code that the command takes has no record: the
// button files carry it (the walk lists such buttons). The data-set writer and the project-file
// writer both lay out their sections this way.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "datafiles/dataset_state.h"
#include "datafiles/file_context.h"
#include "datafiles/key_tables.h"

namespace z7 {

struct PlacedSections {
  std::vector<Section> sections;
  // Sections that go to the table's first file when it is split (split_after); all otherwise.
  size_t first_file_sections = 0;
  // The buttons (position, button) whose 0030 record was left out: their setting is not a
  // function code that the command's keys take.
  std::vector<std::pair<int, int>> buttons_left_out;
};

// Hooks the walk calls: after each record handled, and after each section of records with the
// index of the next record.
struct SectionWalkHooks {
  std::function<void()> record_handled;
  std::function<void(int next_record)> section_done;
};

// Lays out the records in the StagingTable (captured from `table`). `remembered` holds the 0084
// and 0085 blocks: they are replaced when the table has them and repeated after 9452. A section
// with exactly one record line loses that line's trailing comma.
PlacedSections PlaceSections(FileContext& state, const CommandKeyTable& table,
                             DataSetState& remembered, const SectionWalkHooks& hooks = {});

}  // namespace z7
