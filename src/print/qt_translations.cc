/*
 * Installs Qt's Japanese translations on the existing application object, and fails with a reason
 * when there is no application yet or the qtbase_ja file cannot be loaded.
 */
#include "print/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace z7 {

bool LoadQtJapanese(std::string& error) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) {
    error = "Qt's Japanese texts need the application to be made first";
    return false;
  }
  QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // The application owns the translator, so it outlives this call; it is deleted here only when
  // loading fails.
  auto* translator = new QTranslator(application);
  if (!translator->load(QStringLiteral("qtbase_ja"), folder)) {
    delete translator;
    error = "Qt's Japanese texts (qtbase_ja.qm in " + folder.toStdString() +
            ", package qt6-translations-l10n) could not be loaded; Qt's dialogs show English";
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace z7
