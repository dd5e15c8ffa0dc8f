#include "Translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QTranslator>

namespace translations {

namespace {

// The translators this unit installed, owned by the application.
QList<QPointer<QTranslator>>& installed() {
    static QList<QPointer<QTranslator>> translators;
    return translators;
}

void removeInstalled() {
    for (const QPointer<QTranslator>& translator : std::as_const(installed()))
        delete translator.data(); // removes itself from the application
    installed().clear();
}

bool load(const QString& fileName, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(fileName, folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed() << translator;
    return true;
}

} // namespace

QString install(const QLocale& locale) {
    removeInstalled();
    const QString ownFolder = QStringLiteral(":/i18n");
    for (const QString& tag : locale.uiLanguages()) {
        // "de-AT", "de": the program's translations are by language alone.
        const QString language = tag.section(QLatin1Char('-'), 0, 0).toLower();
        // A user who puts English before German gets English, though the
        // program speaks German too.
        if (language == QLatin1String("en"))
            return QString();
        const QString own = QStringLiteral("pagelift_") + language;
        if (!QFileInfo::exists(ownFolder + QLatin1Char('/') + own + QStringLiteral(".qm")))
            continue;
        if (!load(own, ownFolder))
            return QString();
        // Absent unless the system's Qt translations are installed: the
        // dialogs' buttons then stay in English.
        load(QStringLiteral("qtbase_") + language,
             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        return language;
    }
    return QString();
}

} // namespace translations
