// MakePageData: the data script of a settings page ("01hosyu_01m.js"), made on request from the
// PageTable and the current SystemData: the page's field names enumerated in their fixed order,
// the value of each read through the engine (terminal 253), the phone-book copies and the memory
// items, written as one JavaScript array that the page assigns to its fields in the same order.
// Sockets and files are the caller's; one caller at a time (it runs the engine).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/bridge_context.h"

namespace z7 {

inline constexpr int kPageDataLimit = 65536;  // bytes of one script, its terminating zero included
inline constexpr int kSmallestPageBuffer = 17;

// Writes the script into buffer (cleared first, zero-terminated) and returns the bytes left of
// the usable part (at most kPageDataLimit), or -1 with an empty text: for a name without "_" or
// outside the PageTable, page number 0, a buffer under kSmallestPageBuffer bytes, a selector on
// a page that takes none, and a script that would not fit whole. query: the text after "?".
int MakePageData(BridgeContext& state, std::string_view script_name, char* buffer, int size,
                 std::optional<std::string_view> query);

// The same, as a string (empty when the script is).
std::string MakePageScript(BridgeContext& state, std::string_view script_name,
                           std::optional<std::string_view> query = std::nullopt);

// The field names of a page in the order its script lists their values (names of kinds that
// yield no value included), or nothing when MakePageData would fail on the name and query.
std::optional<std::vector<std::string>> EnumeratePageNames(
    std::string_view script_name, std::optional<std::string_view> query = std::nullopt);

// The values MakePageData writes for the page, in the same order (one for each name that yields
// a value), read from `state` without the script's size limit: what the editor compares with
// the factory and the start of editing. Nothing when MakePageData would fail on the name.
std::optional<std::vector<std::string>> ReadPageValues(
    BridgeContext& state, std::string_view script_name,
    std::optional<std::string_view> query = std::nullopt);

// True for a name whose value MakePageData writes (kinds h, i and m).
bool NameYieldsValue(std::string_view name);

}  // namespace z7
