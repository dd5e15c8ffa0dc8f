#pragma once

#include <QLocale>
#include <QString>

// The window in the user's language: the program's own translations, built
// into its resources (":/i18n/pagelift_<language>.qm"), and Qt's, for the
// buttons and texts of the standard dialogs, where the system has them.
// English, the language the texts are written in, needs neither.
namespace translations {

// Installs into the application the translations of the first of locale's
// languages (QLocale::uiLanguages(), in the user's order) that is English or
// one the program speaks, replacing those this function installed before.
// Answers that language ("de", "fr", "es"), or empty for English, which is
// also what a locale of no language the program speaks gets. Call it after
// the application object exists and before the window is made.
QString install(const QLocale& locale);

} // namespace translations
