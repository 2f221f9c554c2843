/*
 * Looks up a function code's row in four constant sub-tables, each covering a run of codes from
 * its first code. RowOf finds the row, and FunctionLabel and FunctionLamp read the name slice or
 * the lamp bytes from it.
 */
#include "engine/function_label.h"

namespace z7 {
namespace {

struct SubTable {
  int first;
  int rows;
  const FunctionLabelRow* table;
};
constexpr SubTable kSubTables[] = {
    {kFunctionLabelLinesFirst, kFunctionLabelLinesRows, kFunctionLabelLines},
    {kFunctionLabel7xxFirst, kFunctionLabel7xxRows, kFunctionLabel7xx},
    {kFunctionLabel8xxFirst, kFunctionLabel8xxRows, kFunctionLabel8xx},
    {kFunctionLabel9xxFirst, kFunctionLabel9xxRows, kFunctionLabel9xx},
};

// The row of `code`; nullptr when the code has none.
const FunctionLabelRow* RowOf(int code) {
  // The sub-tables are scanned in order, and a code outside all four runs gets nullptr.
  for (const SubTable& sub_table : kSubTables) {
    if (code >= sub_table.first && code < sub_table.first + sub_table.rows) {
      return &sub_table.table[code - sub_table.first];
    }
  }
  return nullptr;
}

}  // namespace

std::optional<std::string_view> FunctionLabel(int code, LabelLanguage language) {
  const FunctionLabelRow* row = RowOf(code);
  if (row == nullptr) return std::nullopt;
  // Names follow the two lamp bytes in enum order, so kEnglish (1) starts one name past
  // kLabelLampBytes.
  const int offset = kLabelLampBytes + kLabelNameBytes * static_cast<int>(language);
  return std::string_view(reinterpret_cast<const char*>(row->bytes + offset), kLabelNameBytes);
}

int FunctionLamp(int code) {
  const FunctionLabelRow* row = RowOf(code);
  if (row == nullptr) return 0;
  // Little-endian u16: bytes 0x05, 0x01 give 0x0105 = 261.
  return row->bytes[0] | (row->bytes[1] << 8);
}

std::optional<LabelLanguage> ParseLabelLanguage(std::string_view name) {
  if (name == "ja") return LabelLanguage::kJapanese;
  if (name == "en") return LabelLanguage::kEnglish;
  if (name == "it") return LabelLanguage::kItalian;
  if (name == "es") return LabelLanguage::kSpanish;
  return std::nullopt;
}

}  // namespace z7
