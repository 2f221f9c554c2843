// What differs between two states' phone book, extension phone book and button settings, one
// line a difference, for z7 diff and a dry-run write: "speed-dial 0042 name: 'A' -> 'B'",
// "extension 101 reading: '' -> 'ﾔﾏﾀﾞ'", "button 101/03: 'B 01 外線01' -> 'A 00 登録なし'".
// Lines are CP932 and in the order of the files (entry, extension, button). The exports these
// read from (StagingTable, the button export table) are refilled on both states.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "datafiles/file_context.h"

namespace z7 {

std::vector<std::string> SpeedDialDifferences(FileContext& a, FileContext& b);
std::vector<std::string> ExtensionBookDifferences(FileContext& a, FileContext& b);
// The buttons the button files carry: one-touch buttons, then the layer buttons.
std::vector<std::string> ButtonDifferences(FileContext& a, FileContext& b);
// Those buttons by name ("button 101/03", "button 101/01 layer 2") with their value
// ("B@01@外線01"), in file order.
std::vector<std::pair<std::string, std::string>> ButtonValues(FileContext& state);

}  // namespace z7
