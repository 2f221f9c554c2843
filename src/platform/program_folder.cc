/*
 * Finds the program through the /proc/self/exe link, so without /proc the folder is empty and
 * DataFolders gives none. The installed folder is normalized lexically, not resolved on disk.
 */
#include "platform/program_folder.h"

#include <system_error>

namespace z7 {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

std::filesystem::path InstalledDataFolder(const std::filesystem::path& program_folder) {
  return (program_folder / ".." / "share" / "z7").lexically_normal();
}

std::vector<std::filesystem::path> DataFolders(const std::filesystem::path& program_folder) {
  if (program_folder.empty()) return {};
  return {program_folder, InstalledDataFolder(program_folder)};
}

}  // namespace z7
