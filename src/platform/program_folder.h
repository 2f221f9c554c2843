// Where the running program lives: the folders installed beside it (pages, report templates) are
// found from here.
#pragma once

#include <filesystem>

namespace z7 {

// The folder of the running executable; empty when it cannot be found.
std::filesystem::path ProgramFolder();

}  // namespace z7
