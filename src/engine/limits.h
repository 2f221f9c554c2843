// The main unit's fixed sizes that the engine's tables share: terminal positions and programming
// terminals, the display line, buttons and their layers, the lamp map, extension indexes,
// directory rows, outside lines and the phone-book entry. Each is written here once; the table
// generators in tools/gen read their values from this file, so it holds plain literals only.
#pragma once

#include <cstddef>

namespace z7 {

inline constexpr int kPositions = 252;     // terminal positions 1-252
inline constexpr int kTerminals = 253;     // programming terminals 1-253
inline constexpr int kPageTerminal = 253;  // the terminal through which the pages read values
inline constexpr int kDisplayWidth = 30;   // display positions 0-29
inline constexpr int kButtons = 36;        // a terminal's own buttons 1-36
inline constexpr int kLayers = 8;          // layer buttons: 8 layers of 16
inline constexpr int kLayerButtons = 16;
inline constexpr int kLampEntries = 128;  // a terminal's lamp map; entries 0-35 are buttons 1-36
inline constexpr int kExtensionIndexes = 228;  // extension indexes 1-228
inline constexpr int kDirectoryRows = 385;     // directory indexes 0-384
inline constexpr int kOutsideLines = 48;       // outside lines 01-48
inline constexpr size_t kPhoneBookEntrySize = 79;

}  // namespace z7
