#include "gui/qt_text.h"

#include "platform/text.h"

namespace z7::gui {
namespace {

// "？" in full width: a double-byte character that every half-width check refuses.
constexpr std::string_view kNotInCp932 = "\x81\x48";

}  // namespace

QString FromCp932(std::string_view cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

std::string ToCp932(const QString& text) {
  if (std::optional<std::string> whole = Utf8ToCp932(text.toStdString())) return *whole;
  // Character by character, so that only what CP932 lacks is replaced.
  std::string bytes;
  for (qsizetype i = 0; i < text.size();) {
    qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    std::optional<std::string> one = Utf8ToCp932(text.mid(i, length).toStdString());
    bytes += one ? *one : std::string(kNotInCp932);
    i += length;
  }
  return bytes;
}

size_t Cp932Bytes(const QString& text) { return ToCp932(text).size(); }

}  // namespace z7::gui
