// The edge between the tool's CP932 texts and Qt's strings. Everything the dialogs show comes in
// as CP932 and everything typed goes back as CP932; a typed character that CP932 lacks is given
// back as a full-width placeholder, so the half-width checks refuse it with their own message.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace z7::gui {

QString FromCp932(std::string_view cp932);
std::string ToCp932(const QString& text);
// The CP932 bytes `text` takes (a double-byte character counts two).
size_t Cp932Bytes(const QString& text);

}  // namespace z7::gui
