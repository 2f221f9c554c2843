// Where the running program lives, and where its installed data (the settings pages, the report
// templates) is looked for: beside the program in a build tree, else in the data folder of an
// installed layout, found from the program so that a tree unpacked into any root works too.
#pragma once

#include <filesystem>
#include <vector>

namespace z7 {

// The folder of the running executable; empty when it cannot be found.
std::filesystem::path ProgramFolder();

// The data folder of an installed layout: <program folder>/../share/z7 (/usr/share/z7 for
// /usr/bin/z7). The install rules (CMakeLists.txt) put the pages and templates there.
std::filesystem::path InstalledDataFolder(const std::filesystem::path& program_folder);

// The folders that may hold the data, in the order they are looked in: the program's own folder
// (a build tree, or a copy laid out beside the program), then InstalledDataFolder. Each holds the
// pages (HTMLFiles/ or web/) and the templates (Z7Report/). None for an empty program folder.
std::vector<std::filesystem::path> DataFolders(const std::filesystem::path& program_folder);

}  // namespace z7
