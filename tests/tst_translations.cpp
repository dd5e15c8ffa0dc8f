// The window in the user's language: started with a locale, it shows the
// translated captions, each fitting its control in the font in use; a locale
// of no language the program speaks gets English; numbers stay plain digits
// and file names never change with the language. Also the .ts files
// themselves: what a translator can get wrong without lrelease noticing.

#include "frmStep1.h"

#include "ExtractionPlan.h"
#include "PdfFixtures.h"
#include "ScriptedServices.h"
#include "TestFiles.h"
#include "Translations.h"
#include "WindowProbe.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeView>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The window's captions in a fixed order, as the table rows list them.
QStringList captionsOf(const frmStep1& w) {
    return {w.cmdAdd->text(),
            w.lblCount->text(),
            w.lv->model()->headerData(0, Qt::Horizontal).toString(),
            w.lv->model()->headerData(1, Qt::Horizontal).toString(),
            w.Label3->text(),
            w.Frame1->title(),
            w.OptExtractSelected->text(),
            w.ChkAllinOne->text(),
            w.OptExtractAll->text(),
            w.LblExtractProgress->text(),
            w.CmdProcess->text(),
            w.CmdHelp->text(),
            w.cmdEnd->text(),
            w.lblCopyright->text()};
}

// The controls whose caption must fit: buttons, check box and radio buttons
// count their bevel or indicator (their size hint), labels their margins.
QList<QWidget*> captionedControls(const frmStep1& w) {
    return {w.cmdAdd,
            w.lblCount,
            w.Label3,
            w.OptExtractSelected,
            w.ChkAllinOne,
            w.OptExtractAll,
            w.LblExtractProgress,
            w.CmdProcess,
            w.CmdHelp,
            w.cmdEnd,
            w.lblTitle,
            w.lblCopyright};
}

// The access letter of a caption ("E&xit": 'x'), or none.
QChar accessKey(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) != u'&')
            return text.at(i + 1).toLower();
        ++i; // "&&" is a plain ampersand
    }
    return QChar();
}

// The placeholders of a text: %1..%99 and %n, each once, sorted.
QStringList placeholders(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("%(L?)([0-9]{1,2}|n)"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& m : pattern.globalMatch(text))
        found << m.captured(0);
    QStringList sorted(found.cbegin(), found.cend());
    sorted.sort();
    return sorted;
}

const QString English; // the language install() answers for English

} // namespace

class tst_translations : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase();
    void cleanup();

    void captions_data();
    void captions();
    void messages_data();
    void messages();
    void qtDialogs_data();
    void qtDialogs();
    void digitsStayPlain_data();
    void digitsStayPlain();
    void fileNamesStayTheSame_data();
    void fileNamesStayTheSame();

    void tsFiles_data();
    void tsFiles();
};

void tst_translations::initTestCase() {
    QVERIFY(m_dir.isValid());
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_translations::cleanup() {
    QLocale::setDefault(QLocale::c());
    translations::install(QLocale::c());
}

void tst_translations::captions_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language"); // what install() answers
    QTest::addColumn<QStringList>("captions");

    const QStringList english{QStringLiteral("Select PDF File..."),
                              QStringLiteral("0 files"),
                              QStringLiteral("Page"),
                              QStringLiteral("PDF Document Name"),
                              QStringLiteral("PREVIEW"),
                              QStringLiteral("Options to Extract Pages from PDF"),
                              QStringLiteral("Extract Selected Pages from PDF"),
                              QStringLiteral("Create Single PDF for All Extract Pages"),
                              QStringLiteral("Extract All Pages (1 PDF per Page)"),
                              QStringLiteral("Extracted Page(s) 0 (of 0)"),
                              QStringLiteral("E&xtract Pages"),
                              QStringLiteral("&Help Manual"),
                              QStringLiteral("E&xit"),
                              QStringLiteral("© Brambleton Software. All rights reserved.")};
    const QStringList german{QStringLiteral("PDF auswählen..."),
                             QStringLiteral("0 Dateien"),
                             QStringLiteral("Seite"),
                             QStringLiteral("Name des PDF-Dokuments"),
                             QStringLiteral("VORSCHAU"),
                             QStringLiteral("Optionen zum Extrahieren von PDF-Seiten"),
                             QStringLiteral("Angekreuzte Seiten aus dem PDF extrahieren"),
                             QStringLiteral("Eine einzige PDF-Datei mit allen extrahierten Seiten "
                                            "erstellen"),
                             QStringLiteral("Alle Seiten extrahieren (1 PDF pro Seite)"),
                             QStringLiteral("Extrahierte Seite(n): 0 (von 0)"),
                             QStringLiteral("Seiten e&xtrahieren"),
                             QStringLiteral("&Handbuch"),
                             QStringLiteral("&Beenden"),
                             QStringLiteral("© Brambleton Software. Alle Rechte vorbehalten.")};
    const QStringList french{QStringLiteral("Choisir un PDF..."),
                             QStringLiteral("0 fichier"),
                             QStringLiteral("Page"),
                             QStringLiteral("Nom du document PDF"),
                             QStringLiteral("APERÇU"),
                             QStringLiteral("Options d'extraction des pages du PDF"),
                             QStringLiteral("Extraire les pages cochées du PDF"),
                             QStringLiteral("Créer un seul PDF avec toutes les pages extraites"),
                             QStringLiteral("Extraire toutes les pages (1 PDF par page)"),
                             QStringLiteral("Page(s) extraite(s)\u00a0: 0 (sur 0)"),
                             QStringLiteral("E&xtraire les pages"),
                             QStringLiteral("&Manuel d'aide"),
                             QStringLiteral("&Quitter"),
                             QStringLiteral("© Brambleton Software. Tous droits réservés.")};
    const QStringList spanish{
        QStringLiteral("Seleccionar PDF..."),
        QStringLiteral("0 archivos"),
        QStringLiteral("Página"),
        QStringLiteral("Nombre del documento PDF"),
        QStringLiteral("VISTA"),
        QStringLiteral("Opciones para extraer páginas del PDF"),
        QStringLiteral("Extraer del PDF las páginas marcadas"),
        QStringLiteral("Crear un único PDF con todas las páginas extraídas"),
        QStringLiteral("Extraer todas las páginas (1 PDF por página)"),
        QStringLiteral("Página(s) extraída(s): 0 (de 0)"),
        QStringLiteral("E&xtraer páginas"),
        QStringLiteral("&Ayuda"),
        QStringLiteral("&Salir"),
        QStringLiteral("© Brambleton Software. Todos los derechos reservados.")};

    QTest::newRow("German") << "de_DE"
                            << "de" << german;
    QTest::newRow("French") << "fr_FR"
                            << "fr" << french;
    QTest::newRow("Spanish") << "es_ES"
                             << "es" << spanish;
    // The translations are by language: every region's German is German.
    QTest::newRow("Swiss German") << "de_CH"
                                  << "de" << german;
    QTest::newRow("Mexican Spanish") << "es_MX"
                                     << "es" << spanish;
    QTest::newRow("English") << "en_GB" << English << english;
    QTest::newRow("unknown: Japanese") << "ja_JP" << English << english;
    QTest::newRow("unknown: Arabic") << "ar_EG" << English << english;
    QTest::newRow("C locale") << "C" << English << english;
}

void tst_translations::captions() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QStringList, captions);

    QLocale::setDefault(QLocale(locale));
    QCOMPARE(translations::install(QLocale(locale)), language);
    ScriptedServices services;
    frmStep1 w(services);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // The product's name is the same in every language.
    QCOMPARE(w.windowTitle(), QStringLiteral("Brambleton Pagelift"));
    QCOMPARE(w.lblTitle->text(), QStringLiteral("Brambleton Pagelift"));
    QCOMPARE(captionsOf(w), captions);
    QCOMPARE(w.size(), QSize(729, 536));

    // Each caption whole inside its control, in the font the control has here
    // (Tahoma, or the font that stands in for it).
    for (QWidget* control : captionedControls(w))
        QVERIFY2(control->sizeHint().width() <= control->width(),
                 qPrintable(QStringLiteral("\"%1\" needs %2 px, has %3")
                                .arg(control->property("text").toString())
                                .arg(control->sizeHint().width())
                                .arg(control->width())));
    // The frame's caption on its top line, with room on both sides.
    QVERIFY2(w.Frame1->minimumSizeHint().width() <= w.Frame1->width(),
             qPrintable(w.Frame1->title()));
    // The header texts in their columns (the name column takes the rest).
    for (int column = 0; column < 2; ++column)
        QVERIFY2(w.lv->header()->sectionSizeHint(column) <= w.lv->header()->sectionSize(column),
                 qPrintable(w.lv->model()->headerData(column, Qt::Horizontal).toString()));
    // The preview's working status, shown on one line in the preview box.
    const QString working =
        QCoreApplication::translate("PagePreview", "...Generating Page Preview...");
    QVERIFY2(w.LblPreviewStatus->fontMetrics().horizontalAdvance(working) <=
                 w.LblPreviewStatus->contentsRect().width(),
             qPrintable(working));

    // Within the page list's menu, each access letter leads to one entry.
    QSet<QChar> menuKeys;
    for (const QAction* action : w.lvMenu->actions()) {
        if (action->isSeparator())
            continue;
        const QChar key = accessKey(action->text());
        QVERIFY2(!key.isNull() && !menuKeys.contains(key), qPrintable(action->text()));
        menuKeys << key;
    }
    // A translation gives the window's buttons letters of their own (the
    // English captions keep the design's "x" for both Extract and Exit).
    if (language != English) {
        QSet<QChar> buttonKeys;
        for (const QPushButton* button : {w.CmdProcess, w.CmdHelp, w.cmdEnd}) {
            const QChar key = accessKey(button->text());
            QVERIFY2(!key.isNull() && !buttonKeys.contains(key), qPrintable(button->text()));
            buttonKeys << key;
        }
    }
}

void tst_translations::messages_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pageCount"); // the page count of a 3-page document
    QTest::addColumn<QString>("onePage");   // and of a 1-page one
    QTest::addColumn<QString>("notPdf");    // opening a file that is no PDF
    QTest::addColumn<QString>("badRange");  // "Tick Pages..." given "0"
    QTest::addColumn<QString>("exitQuestion");

    QTest::newRow("German") << "de_DE"
                            << "3 Seiten gefunden"
                            << "1 Seite gefunden"
                            << "Die Datei „%1“ kann nicht geöffnet werden.\n\nnotes.pdf: keine "
                               "PDF-Datei"
                            << "Es wurde keine Seite angekreuzt.\n\n„0“: Die Seiten sind ab 1 "
                               "nummeriert."
                            << "Möchten Sie das Programm jetzt wirklich beenden?";
    QTest::newRow("French")
        << "fr_FR"
        << "3 pages trouvées"
        << "1 page trouvée"
        << "Impossible d'ouvrir le fichier «\u00a0%1\u00a0».\n\nnotes.pdf\u00a0: "
           "ce n'est pas un fichier PDF"
        << "Aucune page n'a été cochée.\n\n«\u00a00\u00a0»\u00a0: les pages "
           "sont numérotées à partir de 1."
        << "Voulez-vous vraiment quitter maintenant\u00a0?";
    QTest::newRow("Spanish") << "es_ES"
                             << "3 páginas encontradas"
                             << "1 página encontrada"
                             << "No se puede abrir el archivo «%1».\n\nnotes.pdf: no es un "
                                "archivo PDF"
                             << "No se ha marcado ninguna página.\n\n«0»: las páginas se numeran "
                                "a partir de 1."
                             << "¿Está seguro de que quiere salir ahora?";
    QTest::newRow("unknown: Japanese")
        << "ja_JP"
        << "3 Pages Found"
        << "1 Pages Found"
        << "The file \"%1\" cannot be opened.\n\nnotes.pdf: not a PDF file"
        << "No page was ticked.\n\n\"0\": pages are numbered from 1."
        << "Are you sure you want to exit now?";
}

// The window's own sentences, the plan's and the engine's, in the language.
void tst_translations::messages() {
    QFETCH(QString, locale);
    QFETCH(QString, pageCount);
    QFETCH(QString, onePage);
    QFETCH(QString, notPdf);
    QFETCH(QString, badRange);
    QFETCH(QString, exitQuestion);

    const QString three = m_dir.filePath(QStringLiteral("three.pdf"));
    const QString one = m_dir.filePath(QStringLiteral("one.pdf"));
    const QString notes = m_dir.filePath(QStringLiteral("notes.pdf"));
    fixtures::writeNumberedPages(three, 3);
    fixtures::writeNumberedPages(one, 1);
    {
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Shopping: bread, milk.\n");
    }

    QLocale::setDefault(QLocale(locale));
    translations::install(QLocale(locale));
    ScriptedServices services;
    frmStep1 w(services);

    QVERIFY(openAndList(w, one));
    QCOMPARE(w.lblCount->text(), onePage);
    QVERIFY(openAndList(w, three));
    QCOMPARE(w.lblCount->text(), pageCount);

    services.textAnswers << QStringLiteral("0");
    w.pageList().tickPages();
    QCOMPARE(services.messages.size(), 1);
    QCOMPARE(services.messages.last().text, badRange);

    QVERIFY(openAndList(w, notes));
    QCOMPARE(services.messages.size(), 2);
    QCOMPARE(services.messages.last().text, notPdf.arg(QDir::toNativeSeparators(notes)));

    services.messageAnswers << QMessageBox::No;
    w.cmdEnd->click();
    QCOMPARE(services.messages.last().text, exitQuestion);
}

void tst_translations::qtDialogs_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("German") << "de_DE"
                            << "&Ja"
                            << "Abbrechen";
    QTest::newRow("French") << "fr_FR"
                            << "&Oui"
                            << "Annuler";
    QTest::newRow("Spanish") << "es_ES"
                             << "&Sí"
                             << "Cancelar";
    // Qt speaks Japanese, the window does not: the dialogs stay in English
    // with it, rather than mix two languages.
    QTest::newRow("unknown: Japanese") << "ja_JP"
                                       << "&Yes"
                                       << "Cancel";
}

// Qt's own translations load beside the program's: the message boxes'
// buttons speak the window's language.
void tst_translations::qtDialogs() {
    QFETCH(QString, locale);
    QFETCH(QString, yes);
    QFETCH(QString, cancel);
    const QString language = QLocale(locale).name().section(u'_', 0, 0);
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                       QStringLiteral("/qtbase_") + language + QStringLiteral(".qm")))
        QSKIP("Qt's translations (qt6-translations-l10n) are not installed");

    translations::install(QLocale(locale));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Brambleton Pagelift"), QString(),
                    QMessageBox::Yes | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), cancel);
}

void tst_translations::digitsStayPlain_data() {
    QTest::addColumn<QString>("locale");
    // German groups thousands with ".", French with a narrow space; Arabic
    // and Bengali write their own digits: none of it in a caption.
    for (const char* name : {"de_DE", "fr_FR", "es_ES", "ar_EG", "bn_BD"})
        QTest::newRow(name) << name;
}

void tst_translations::digitsStayPlain() {
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    translations::install(QLocale(locale));

    const QString caption = plan::ProgressCaption(1234, 56789);
    QVERIFY2(caption.contains(QLatin1String("1234")) && caption.contains(QLatin1String("56789")),
             qPrintable(caption));
    for (QChar c : caption)
        QVERIFY2(!c.isDigit() || (c >= u'0' && c <= u'9'), qPrintable(caption));

    const QString count =
        QCoreApplication::translate("DocumentIntake", "%n Pages Found", nullptr, 12345);
    QVERIFY2(count.contains(QLatin1String("12345")), qPrintable(count));
}

void tst_translations::fileNamesStayTheSame_data() {
    QTest::addColumn<QString>("locale");
    for (const char* name : {"de_DE", "fr_FR", "es_ES", "en_US"})
        QTest::newRow(name) << name;
}

// One PDF per ticked page, the combined file, the preview's private folder
// and its files: named alike in every language.
void tst_translations::fileNamesStayTheSame() {
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    const QString language = translations::install(QLocale(locale));

    QTemporaryDir sandbox;
    QVERIFY(sandbox.isValid());
    const QString document = sandbox.filePath(QStringLiteral("Quarterly Report.pdf"));
    fixtures::writeNumberedPages(document, 3);
    const QString dest = sandbox.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(dest));

    ScriptedServices services;
    frmStep1 w(services);
    w.show();
    QVERIFY(openAndList(w, document));
    QCOMPARE(listedPages(w), 3);

    // The preview's folder and files: each picture (the one shown and those
    // drawn ahead) a JPEG beside its empty .tmp file of the same name.
    QVERIFY(showPreviewOf(w, 2));
    QVERIFY(previewSettled(w));
    const QString tempFolder = w.tempFolderPath();
    QVERIFY2(QDir(tempFolder).dirName().startsWith(QLatin1String("pagelift-")),
             qPrintable(tempFolder));
    const QStringList previewFiles = entriesUnder(tempFolder);
    QVERIFY2(!previewFiles.isEmpty() && previewFiles.size() % 2 == 0,
             qPrintable(previewFiles.join(u' ')));
    for (int i = 0; i + 1 < previewFiles.size(); i += 2) {
        const QString image = previewFiles.at(i);
        QVERIFY2(image.startsWith(QLatin1String("cDg")) && image.endsWith(QLatin1String(".jpg")) &&
                     previewFiles.at(i + 1) == image.chopped(4) + QStringLiteral(".tmp"),
                 qPrintable(previewFiles.join(u' ')));
    }

    // A file per ticked page, then the combined file.
    setTicked(w, 1);
    setTicked(w, 3);
    services.folderAnswers << dest;
    w.CmdProcess->click();
    QVERIFY(waitForRun(w));
    w.ChkAllinOne->setChecked(true);
    services.folderAnswers << dest;
    w.CmdProcess->click();
    QVERIFY(waitForRun(w));

    QCOMPARE(entriesUnder(dest),
             QStringList({"Quarterly Report", "Quarterly Report/Quarterly Report1.pdf",
                          "Quarterly Report/Quarterly Report3.pdf",
                          "Quarterly Report/Quarterly Report_selected.pdf"}));
    // The run spoke the language all the same.
    QCOMPARE(services.folderTitles.size(), 2);
    QCOMPARE(services.folderTitles.first(),
             QCoreApplication::translate("RunHost", "Choose Folder to Save..."));
    QCOMPARE(services.folderTitles.first() == QLatin1String("Choose Folder to Save..."),
             language == English);
    QCOMPARE(services.messages.size(), 2);
    QCOMPARE(services.messages.last().text, plan::CompletionText());
    QCOMPARE(services.messages.last().text == QLatin1String(plan::CompletionMessage),
             language == English);
    QCOMPARE(w.LblExtractProgress->text(), plan::ProgressCaption(3, 3));
    // The open dialog's filter keeps its pattern.
    services.openAnswers << QString();
    w.cmdAdd->click();
    QVERIFY2(services.openFilters.last().endsWith(QLatin1String(" (*.pdf)")),
             qPrintable(services.openFilters.last()));
}

void tst_translations::tsFiles_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("pluralForms"); // one and other, in all three
    QTest::newRow("German") << "de" << 2;
    QTest::newRow("French") << "fr" << 2;
    QTest::newRow("Spanish") << "es" << 2;
}

// What lrelease lets through: a placeholder lost or added (the message then
// shows "%2" or loses the reason), a number turned into the locale's digits
// (%L1), a caption that lost its access letter, a missing plural form, an
// entry left unfinished.
void tst_translations::tsFiles() {
    QFETCH(QString, language);
    QFETCH(int, pluralForms);
    QFile file(QStringLiteral(PAGELIFT_TRANSLATIONS_DIR "/pagelift_") + language +
               QStringLiteral(".ts"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));

    QXmlStreamReader xml(&file);
    QString context, source, translation, type;
    QStringList forms;
    bool numerus = false;
    int messages = 0;
    const auto check = [&]() {
        const QString where = context + QStringLiteral(": ") + source;
        QVERIFY2(type.isEmpty(), qPrintable(type + QStringLiteral(" entry, ") + where));
        if (numerus) {
            QVERIFY2(forms.size() == pluralForms, qPrintable(where));
        } else {
            QVERIFY2(!translation.isEmpty(), qPrintable(where));
            forms = {translation};
        }
        for (const QString& form : std::as_const(forms)) {
            QVERIFY2(placeholders(form) == placeholders(source),
                     qPrintable(where + QStringLiteral(" -> ") + form));
            QVERIFY2(!form.contains(QLatin1String("%L")), qPrintable(form));
            QVERIFY2(accessKey(form).isNull() == accessKey(source).isNull(),
                     qPrintable(where + QStringLiteral(" -> ") + form));
            // What the window shows in file names and patterns stays as written.
            if (source.contains(QLatin1String("(*.pdf)")))
                QVERIFY2(form.endsWith(QLatin1String(" (*.pdf)")), qPrintable(form));
        }
        ++messages;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("TS")) {
                QCOMPARE(xml.attributes().value(QLatin1String("language")).toString(), language);
            } else if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("message")) {
                numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
                source.clear();
                translation.clear();
                forms.clear();
                type.clear();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                type = xml.attributes().value(QLatin1String("type")).toString();
                if (!numerus)
                    translation = xml.readElementText();
            } else if (xml.name() == QLatin1String("numerusform")) {
                forms << xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            check();
            if (QTest::currentTestFailed())
                return;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(messages > 0);
}

QTEST_MAIN(tst_translations)
#include "tst_translations.moc"
