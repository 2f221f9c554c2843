// The function-code label table: for every function code a telephone button can hold, the lamp
// entry that belongs to it and its display name in four languages. Codes 000-048, 700-770, 800-899
// and 900-999 have a row; every other code has none. The table is constant data compiled in from
// data/labels.txt, so every lookup here is a pure function, safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "function_label_sizes.h"

namespace z7 {

enum class LabelLanguage { kJapanese, kEnglish, kItalian, kSpanish };

// The name of `code` in `language`: exactly kLabelNameBytes of CP932, space padded; nothing when
// the code has no row. The view points into the constant table and stays valid for the whole run.
std::optional<std::string_view> FunctionLabel(int code, LabelLanguage language);

// The number of the terminal's lamp entry that belongs to `code`; 0 when it has none or no row.
int FunctionLamp(int code);

// "ja", "en", "it" or "es" (exactly, lower case); nothing for anything else.
std::optional<LabelLanguage> ParseLabelLanguage(std::string_view name);

// One row of the table: bytes[0..1] == lamp entry (u16, little-endian), then the Japanese,
// English, Italian and Spanish names, kLabelNameBytes each.
struct FunctionLabelRow {
  uint8_t bytes[kLabelRowBytes];
};

// The four sub-tables, generated from data/labels.txt; row i of table T is code TFirst + i.
// Read them through FunctionLabel and FunctionLamp.
extern const FunctionLabelRow kFunctionLabelLines[kFunctionLabelLinesRows];
extern const FunctionLabelRow kFunctionLabel7xx[kFunctionLabel7xxRows];
extern const FunctionLabelRow kFunctionLabel8xx[kFunctionLabel8xxRows];
extern const FunctionLabelRow kFunctionLabel9xx[kFunctionLabel9xxRows];

}  // namespace z7
