// The data-set writer: the files that carry the main unit's programming data, one per range of
// command numbers (dset-000.txt ... dset-9400.txt, dset-9300.txt continued in dset-9322.txt),
// made by capturing each file's key table and turning every display into a record line. Every
// line ends CR LF. Each file is saved whole under a temporary name and renamed into place, so a
// file that could not be completed never stands under its final name. Progress goes to the
// window titled "ファイル作成中". Runs on the caller's thread and drives the engine's terminal 1.
#pragma once

#include <string>
#include <vector>

#include "datafiles/file_context.h"
#include "platform/status.h"

namespace z7 {

// Captures and writes the file(s) of file index 0-11 into `folder`: ok when completed, else a
// failure naming what failed (an index without a file, a file that could not be written). With
// report_progress it posts its steps to the file-work progress window.
Status WriteDataSetFile(FileContext& state, int file_index, const std::string& folder,
                        bool report_progress);

// Writes the files of indexes 0-11 in order with the progress stages of the file-work window,
// then pauses (under the state's Pacing) so the completed bar can be seen. Returns one error text
// per file index not completed; empty when every file was written.
std::vector<std::string> MakeDataSetFiles(FileContext& state, const std::string& folder);

}  // namespace z7
