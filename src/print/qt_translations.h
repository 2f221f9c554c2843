// Qt's own texts in Japanese: the buttons of its message boxes, the file chooser, the print
// dialog and the preview. The tool's users work in Japanese whatever the locale, so Japanese is
// loaded always. Call on the thread of the QApplication, once it exists.
#pragma once

#include <string>

namespace z7 {

// Installs Qt's Japanese translations (qtbase_ja from Qt's translations folder, Debian's
// qt6-translations-l10n) in the application; they live as long as it does. false, with `error`
// naming the file looked for, when they cannot be loaded: Qt's dialogs then show English.
bool LoadQtJapanese(std::string& error);

}  // namespace z7
