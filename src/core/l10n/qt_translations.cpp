#include "core/l10n/qt_translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

// Q_INIT_RESOURCE declares its function in the enclosing namespace: it must stand at global scope.
static void initTranslationResources() {
    Q_INIT_RESOURCE(translations);
}

namespace pelvora {

QString qtTranslationsFolder() {
    return QStringLiteral(":/translations");
}

bool installQtTranslations() {
    initTranslationResources();
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"),
                          QStringLiteral("_"), qtTranslationsFolder())) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace pelvora
