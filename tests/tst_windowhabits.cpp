// What users of a desktop expect of the window beside its own work: dialogs
// that start where the user was, a long path shortened in its middle, a help
// link that says where the manual is when no browser starts. Real engine on
// fixture PDFs; dialogs and the shell are scripted, except where the real
// message box is looked at.

#include "frmStep1.h"

#include "AppInfo.h"
#include "ElidedLabel.h"
#include "PdfFixtures.h"
#include "QtWindowServices.h"
#include "ScriptedServices.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

struct Harness {
    ScriptedServices services;
    frmStep1 window{services};

    // Opens path through the Select button and waits until its pages are listed.
    bool choose(const QString& path) {
        services.openAnswers << path;
        window.cmdAdd->click();
        return QTest::qWaitFor([&] { return window.CmdProcess->isEnabled(); }) &&
               window.state.sPdfFile == path;
    }

    // Extracts every page into folder, as chosen in the picker; true once the
    // run said it had completed.
    bool runInto(const QString& folder) {
        const int before = int(services.messages.size());
        services.folderAnswers << folder;
        window.OptExtractAll->click();
        window.CmdProcess->click();
        return QTest::qWaitFor(
                   [&] {
                       return services.messages.size() > before && window.CmdProcess->isEnabled();
                   },
                   60000) &&
               services.messages.last().text.contains(QLatin1String("Completed"));
    }
};

} // namespace

class tst_windowhabits : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_documents; // the user's documents folder of the test

private slots:
    void initTestCase();

    void dialogsStartWhereTheUserWas();
    void dialogsStartWithoutTheirFolders();
    void longPathShortenedInItsMiddle();
    void helpSaysWhereTheManualIs_data();
    void helpSaysWhereTheManualIs();
    void messageTextCanBeSelected();
};

void tst_windowhabits::initTestCase() {
    QVERIFY(m_dir.isValid());
    QApplication::setQuitOnLastWindowClosed(false);
    // The documents folder as the desktop names it (~/.config/user-dirs.dirs).
    m_documents = m_dir.filePath(QStringLiteral("Documents"));
    QVERIFY(QDir().mkpath(m_documents));
    const QString config = m_dir.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config));
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(m_documents) + "\"\n");
    dirs.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), m_documents);
}

// The open dialog starts in the documents folder, then in the folder of the
// document chosen last; the folder picker in the open document's folder, then
// in the folder chosen last.
void tst_windowhabits::dialogsStartWhereTheUserWas() {
    const QString reports = m_dir.filePath(QStringLiteral("Reports"));
    const QString letters = m_dir.filePath(QStringLiteral("Letters"));
    const QString out = m_dir.filePath(QStringLiteral("Out"));
    const QString other = m_dir.filePath(QStringLiteral("Other"));
    for (const QString& folder : {reports, letters, out, other})
        QVERIFY(QDir().mkpath(folder));
    const QString report = reports + QStringLiteral("/Report.pdf");
    const QString letter = letters + QStringLiteral("/Letter.pdf");
    fixtures::writeNumberedPages(report, 2);
    fixtures::writeNumberedPages(letter, 1);

    Harness h;
    h.window.cmdAdd->click(); // cancelled
    QVERIFY(h.choose(report));
    QVERIFY(h.runInto(out));
    QVERIFY(h.runInto(other));
    QVERIFY(h.choose(letter));
    QVERIFY(h.runInto(out));
    QCOMPARE(h.services.openStartFolders, QStringList({m_documents, m_documents, reports}));
    QCOMPARE(h.services.folderStartFolders, QStringList({reports, out, other}));
}

// A start folder that has gone is not offered: the next one in line is.
void tst_windowhabits::dialogsStartWithoutTheirFolders() {
    QTemporaryDir gone;
    const QString reports = gone.filePath(QStringLiteral("Reports"));
    const QString out = gone.filePath(QStringLiteral("Out"));
    QVERIFY(QDir().mkpath(reports));
    QVERIFY(QDir().mkpath(out));
    const QString report = reports + QStringLiteral("/Report.pdf");
    fixtures::writeNumberedPages(report, 1);

    Harness h;
    QVERIFY(h.choose(report));
    QVERIFY(h.runInto(out));
    QVERIFY(QDir(out).removeRecursively());
    h.window.CmdProcess->click(); // cancelled
    QVERIFY(QDir(reports).removeRecursively());
    h.window.cmdAdd->click(); // cancelled
    QCOMPARE(h.services.folderStartFolders, QStringList({reports, reports}));
    QCOMPARE(h.services.openStartFolders, QStringList({m_documents, m_documents}));
}

void tst_windowhabits::longPathShortenedInItsMiddle() {
    const QString folder =
        m_dir.filePath(QStringLiteral("Quarterly reports of the northern region for the year "
                                      "2026/Drafts sent back by the board for another reading"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Report for the board.pdf");
    fixtures::writeNumberedPages(file, 1);

    Harness h;
    h.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    auto* label = qobject_cast<ElidedLabel*>(h.window.LblPDF);
    QVERIFY(label);
    QVERIFY(h.choose(file));
    const QString whole = QDir::toNativeSeparators(file);
    const int room = label->contentsRect().width();
    QVERIFY(label->fontMetrics().horizontalAdvance(whole) > room);

    // The caption and the tooltip are the whole path; what shows fits, with
    // the start of the path and the file name in sight.
    QCOMPARE(label->text(), whole);
    QCOMPARE(label->toolTip(), whole);
    const QString shown = label->shownText();
    QVERIFY2(label->fontMetrics().horizontalAdvance(shown) <= room, qPrintable(shown));
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(shown.startsWith(whole.left(12)), qPrintable(shown));
    QVERIFY2(shown.endsWith(QLatin1String("Report for the board.pdf")), qPrintable(shown));

    // Shortened again at another width: whole when it fits.
    label->resize(label->fontMetrics().horizontalAdvance(whole) + 20, label->height());
    QCOMPARE(label->shownText(), whole);
    label->resize(room / 2, label->height());
    QVERIFY(label->shownText().size() < shown.size());
}

void tst_windowhabits::helpSaysWhereTheManualIs_data() {
    QTest::addColumn<bool>("browser");
    QTest::newRow("a browser starts") << true;
    QTest::newRow("no browser") << false;
}

void tst_windowhabits::helpSaysWhereTheManualIs() {
    QFETCH(bool, browser);
    Harness h;
    h.services.shellOpens = browser;
    h.window.CmdHelp->click();
    const QString address = QString::fromUtf8(AppInfo::HelpUrl);
    QCOMPARE(h.services.shellOpened, QStringList{address});
    if (browser) {
        QVERIFY(h.services.messages.isEmpty());
        return;
    }
    QCOMPARE(h.services.messages.size(), 1);
    const ScriptedServices::Message& said = h.services.messages.first();
    QCOMPARE(said.icon, QMessageBox::Information);
    QVERIFY2(said.text.contains(QLatin1String("No web browser could be started")),
             qPrintable(said.text));
    QVERIFY2(said.text.endsWith(address), qPrintable(said.text));
}

// The real message box: its text, an address included, can be selected.
void tst_windowhabits::messageTextCanBeSelected() {
    QtWindowServices services;
    Qt::TextInteractionFlags flags;
    QString text;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        flags = box->textInteractionFlags();
        text = box->text();
        box->accept();
    });
    services.message(nullptr, QMessageBox::Information, QStringLiteral("https://example.org/help"),
                     QMessageBox::Ok, QMessageBox::NoButton);
    QCOMPARE(text, QStringLiteral("https://example.org/help"));
    QVERIFY(flags & Qt::TextSelectableByMouse);
}

QTEST_MAIN(tst_windowhabits)
#include "tst_windowhabits.moc"
