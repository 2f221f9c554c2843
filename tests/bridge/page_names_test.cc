// The names on the page files agree with the name table the program uses: every row of every
// settings page names its setting, a command's row by CommandName (with its field's name where
// the command names its fields), a memory item's row by MemoryItemName.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/command_names.h"
#include "platform/text.h"

namespace z7 {
namespace {

constexpr char kWebRoot[] = Z7_WEB_ROOT;
constexpr int kSettingsPages = 305;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The cells of a field row: command, address, field, name, control, range.
std::vector<std::string> Cells(const std::string& row) {
  static const std::regex cell("<td>(.*?)</td>");
  std::vector<std::string> cells;
  for (auto it = std::sregex_iterator(row.begin(), row.end(), cell); it != std::sregex_iterator();
       ++it) {
    cells.push_back((*it)[1]);
  }
  return cells;
}

std::string Expected(const std::vector<std::string>& cells) {
  const std::string& command = cells[0];
  // Rows without a command (buttons, names, memory items) name their own part; the memory
  // items are checked by the caller.
  if (command.empty()) return cells[3];
  std::string name(CommandName(command));
  // The field column is empty on the row of a command's only data field.
  std::string_view field = CommandFieldName(command, cells[2].empty() ? 1 : std::stoi(cells[2]));
  if (field != CommandName(command)) name += " (" + std::string(field) + ")";
  return name;
}

TEST(PageNamesTest, EveryRowOfEverySettingsPageNamesItsSetting) {
  int pages = 0, rows = 0, memory_rows = 0;
  const std::string memory_prefix = Utf8ToCp932("メモリ項目 ").value_or("");
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(kWebRoot) / "hoshu")) {
    if (entry.path().extension() != ".html") continue;
    ++pages;
    std::istringstream lines(ReadFile(entry.path()));
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("<tr") || line.find("<td>") == std::string::npos) continue;
      if (line.find("z7v") == std::string::npos && line.find("z7t") == std::string::npos) continue;
      std::vector<std::string> cells = Cells(line);
      ASSERT_EQ(cells.size(), 6u) << entry.path() << ": " << line;
      EXPECT_FALSE(cells[3].empty()) << entry.path().filename() << ": " << Cp932ToUtf8(line);
      EXPECT_EQ(Cp932ToUtf8(cells[3]), Cp932ToUtf8(Expected(cells)))
          << entry.path().filename() << " " << cells[0] << " " << cells[1];
      if (cells[0].empty() && cells[3].starts_with(memory_prefix)) {
        int item = std::stoi(cells[3].substr(memory_prefix.size()));
        // Items beyond the table (85, 86) have no name: they never hold a value.
        std::string_view name = MemoryItemName(item);
        EXPECT_EQ(cells[3], memory_prefix + std::to_string(item) +
                                (name.empty() ? "" : " " + std::string(name)))
            << "memory item " << item;
        ++memory_rows;
      }
      ++rows;
    }
  }
  EXPECT_GT(pages, kSettingsPages);  // and the menu and the pages of the editor's own parts
  EXPECT_GT(rows, 10000);
  EXPECT_GT(memory_rows, 0);
}

}  // namespace
}  // namespace z7
