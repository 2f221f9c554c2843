// Data-set files applied to SystemData: the files of a main unit's reading (the received-file
// list) or of a folder the data-set writer filled. Files go in the order of the reading list;
// within one, the sections h<number> go in the order of their command numbers, every occurrence
// of a repeated section in document order. Every file is parsed before anything is applied, so a
// file that does not parse changes nothing. Engine thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datafiles/button_writer.h"
#include "datafiles/file_context.h"

namespace z7 {

// One file to apply and its index in the reading list (data/reading_list.txt).
struct ReadingFile {
  int index;
  std::string path;
  std::string name = "";  // how the notes name it; empty: the file name of `path`
};

struct ReadingOutcome {
  bool completed = false;
  std::string error;                 // the file that could not be read or parsed, and why
  std::vector<std::string> applied;  // paths, in the order applied
  std::vector<std::string> skipped;  // files passed over (none: button files go to their readers)
  int sections = 0;                  // sections that held something: 0 when every file was empty
};

// Where the reading reports progress: after the file(s) of index j, kSet with j x 6 + position.
struct ReadingProgress {
  std::string_view title;
  int position = 0;
};

// Starts a new reading (FileContext::reading().Begin()) and applies the files. Files of one index
// are searched together, in the order given, as one document; the button-setting files go to the
// button readers in `buttons`. The notes of the reading (items refused or not accepted) are left
// in FileContext::reading().
ReadingOutcome ApplyDataSetFiles(FileContext& state, const std::vector<ReadingFile>& files,
                                 const ReadingProgress* progress = nullptr,
                                 ButtonWriteMode buttons = ButtonWriteMode::kFile);

// The pass after a main unit's reading: received[j] is the path of the file of index j, empty
// when that file did not arrive (the others keep their index). The notes name each file by its
// name in the reading list (the received files have temporary names). The buttons are taken as the
// unit holds them (ButtonWriteMode::kUnitReading): a reading of the configuration brings no phone
// book, so the tool's own book cannot judge the buttons that dial one.
ReadingOutcome ApplyReceivedFiles(FileContext& state, const std::vector<std::string>& received,
                                  const ReadingProgress& progress);

// The files of the reading list that stand in the folder, by the names of the list and the
// names the data-set writer gives them.
std::vector<ReadingFile> DataSetFilesIn(const std::string& folder);

// The name a file of index j goes by in messages when none of its names is present.
std::string_view ReadingListName(int index);

}  // namespace z7
