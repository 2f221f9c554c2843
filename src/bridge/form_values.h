// The values of a submitted form, percent-decoded as the settings pages post them ("%XX" a byte,
// "+" a blank), cut at the bytes that would end a value of their kind, and fitted to a field
// without splitting a double-byte character. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace z7 {

// How a form value is percent-decoded: the decoded bytes that end it, and the length rules.
enum class StopSet {
  kCommandData,  // data of an "h" field: at most kCommandDataLimit characters
  kName,         // names of phone-book and extension entries: at most kNamePieces pieces
  kGeneral,
};
inline constexpr size_t kCommandDataLimit = 16;
inline constexpr int kNamePieces = 20;

// The decoded value ("%XX" a byte, "+" a blank) up to the first byte of the stop set.
std::string DecodeFormValue(std::string_view raw, StopSet stop_set);

// The first `width` bytes of text, one fewer when they would end in the first half of a
// double-byte character.
std::string_view TrimToField(std::string_view text, size_t width);

}  // namespace z7
