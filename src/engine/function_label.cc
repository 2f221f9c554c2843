#include "engine/function_label.h"

#include <iterator>

namespace z7 {
namespace {

constexpr int kNameBytes = 15;
constexpr int kFirstNameOffset = 2;

// The row of `code`, chosen by its hundreds digit; nullptr when the code has none.
const FunctionLabelRow* RowOf(int code) {
  if (code < 0) return nullptr;
  switch (code / 100) {
    case 0:
      return code < static_cast<int>(std::size(kFunctionLabelLines)) ? &kFunctionLabelLines[code]
                                                                     : nullptr;
    case 7:
      return code - 700 < static_cast<int>(std::size(kFunctionLabel7xx))
                 ? &kFunctionLabel7xx[code - 700]
                 : nullptr;
    case 8:
      return &kFunctionLabel8xx[code - 800];
    case 9:
      return &kFunctionLabel9xx[code - 900];
    default:
      return nullptr;
  }
}

}  // namespace

std::optional<std::string_view> FunctionLabel(int code, LabelLanguage language) {
  const FunctionLabelRow* row = RowOf(code);
  if (row == nullptr) return std::nullopt;
  const int offset = kFirstNameOffset + kNameBytes * static_cast<int>(language);
  return std::string_view(reinterpret_cast<const char*>(row->bytes + offset), kNameBytes);
}

int FunctionLamp(int code) {
  const FunctionLabelRow* row = RowOf(code);
  if (row == nullptr) return 0;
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
