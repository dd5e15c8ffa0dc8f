// The run with its pages copied on worker threads: several workers write what
// one writes, and a page written ahead of the run gets its name only when the
// run reaches its row. A box unticked meanwhile, a failure on an earlier page,
// a window closed and a source replaced leave no file of it, named or not.
// The real engine on fixture documents in a temporary folder, the dialogs
// answered by ScriptedServices, actions taken at the run's steps (while its
// thread waits for them) once the pages ahead are written (seen as the
// unnamed files the process holds).

#include "frmStep1.h"

#include "ExtractionPlan.h"
#include "PdfEngine.h"
#include "PdfFixtures.h"
#include "PeerTools.h"
#include "ScriptedServices.h"
#include "TestFiles.h"
#include "WindowProbe.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

// One window, a document open in it.
struct Session {
    ScriptedServices services;
    frmStep1 window{services};

    void setTicked(int page, bool ticked) { ::setTicked(window, page, ticked); }
    QString caption() const { return window.LblExtractProgress->text(); }

    ~Session() {
        // A run that a failed check left going ends before its window does.
        if (window.runHost().isRunning()) {
            window.close();
            waitForRun(window);
        }
    }

    // Presses CmdProcess with folder as the folder picker's answer and waits
    // until the run has ended; atStep is called at every step of the run
    // (its start, then each page written) while its thread waits.
    void run(const QString& folder,
             const std::function<void(const RunServices::Progress&)>& atStep = {}) {
        services.folderAnswers << folder;
        actDuringRun(window, atStep);
        window.CmdProcess->click();
        QVERIFY(waitForRun(window));
        actDuringRun(window, nullptr);
    }
};

// What is left of a run in folder besides its files: unnamed files still
// open, hidden temporary files; empty when nothing.
QString leftovers(const QString& folder) {
    QStringList left;
    const UnnamedFiles unnamed = unnamedFilesIn(folder);
    if (unnamed.open > 0)
        left << QStringLiteral("%1 unnamed files open").arg(unnamed.open);
    for (const QString& name : filesIn(folder))
        if (name.startsWith(u'.'))
            left << name;
    return left.join(QLatin1String(", "));
}

// The page of source that CopyPagesToFile writes alone, normalized.
QByteArray oneThreadCopy(const QString& source, int page, const QString& password,
                         const QString& scratch) {
    const QString out = scratch + QStringLiteral("/one-thread-%1.pdf").arg(page);
    PdfEngine engine;
    engine.OpenDocument(source, password);
    engine.CopyPagesToFile(source, password, out, plan::PageListText(page));
    const QByteArray normalized = normalizedPdf(out, password);
    QFile::remove(out);
    return normalized;
}

enum class Document {
    Numbered,
    SharedResources,
    SelfContained,
    Encrypted,
    FormAndLabels,
    Damaged,
    InheritedAttributes,
    ObjectStreams
};

} // namespace

Q_DECLARE_METATYPE(Document)

class tst_parallelrun : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_sandbox;
    std::optional<TmpDirOverride> m_tmpDir;

    QString path(const QString& relative) const { return m_sandbox->filePath(relative); }

    QString makeFolder(const QString& relative) const {
        QDir().mkpath(path(relative));
        return path(relative);
    }

    // A window with document open and listed; password answers its prompt.
    std::unique_ptr<Session> open(const QString& document, int pages,
                                  const QString& password = {}) {
        auto s = std::make_unique<Session>();
        if (!password.isEmpty())
            s->services.passwordAnswers << password;
        s->window.show();
        if (!openAndList(s->window, document) || listedPages(s->window) != pages ||
            !s->window.CmdProcess->isEnabled()) {
            qWarning("%s was not listed with %d rows", qPrintable(document), pages);
            return nullptr;
        }
        return s;
    }

    // The document folder of a run of Report.pdf into out.
    static QString reportFolder(const QString& out) { return out + QStringLiteral("/Report"); }

private slots:
    void init() {
        m_sandbox = std::make_unique<QTemporaryDir>();
        QVERIFY(m_sandbox->isValid());
        m_tmpDir.emplace(makeFolder(QStringLiteral("tmp")));
    }
    void cleanup() {
        m_tmpDir.reset();
        m_sandbox.reset();
    }

    // The same files, names and pages (their objects and content, whatever
    // the encryption salts and file IDs) with one worker as with several, and
    // as the engine writes each page alone.
    void sameFilesWithOneAndSeveralWorkers_data() {
        QTest::addColumn<Document>("document");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("ticked"); // empty: all pages
        QTest::addColumn<QString>("password");
        QTest::newRow("plain, all pages") << Document::Numbered << 9 << QList<int>{} << QString();
        QTest::newRow("shared resources, ticked rows")
            << Document::SharedResources << 10 << QList<int>{2, 3, 5, 8, 9} << QString();
        QTest::newRow("resources of their own")
            << Document::SelfContained << 7 << QList<int>{} << QString();
        QTest::newRow("encrypted, with a password")
            << Document::Encrypted << 6 << QList<int>{} << QStringLiteral("user");
        QTest::newRow("form, links and labels")
            << Document::FormAndLabels << 2 << QList<int>{} << QString();
        QTest::newRow("damaged, the rewritten copy")
            << Document::Damaged << 5 << QList<int>{} << QString();
        QTest::newRow("resources, boxes and rotation inherited from the page tree")
            << Document::InheritedAttributes << 8 << QList<int>{} << QString();
        QTest::newRow("object streams, ticked rows")
            << Document::ObjectStreams << 9 << QList<int>{1, 4, 5, 9} << QString();
    }
    void sameFilesWithOneAndSeveralWorkers() {
        QFETCH(Document, document);
        QFETCH(int, pages);
        QFETCH(QList<int>, ticked);
        QFETCH(QString, password);
        const QString source = makeFolder(QStringLiteral("doc")) + QStringLiteral("/Report.pdf");
        switch (document) {
        case Document::Numbered:
            fixtures::writeNumberedPages(source, pages);
            break;
        case Document::SharedResources:
            fixtures::writeSharedResources(source, pages);
            break;
        case Document::SelfContained:
            fixtures::writeSelfContained(source, pages);
            break;
        case Document::Encrypted:
            fixtures::writeEncrypted(source, pages, password, QStringLiteral("owner"));
            break;
        case Document::FormAndLabels:
            fixtures::writeFormAndLinks(source);
            break;
        case Document::Damaged:
            fixtures::writeDamaged(source, pages);
            break;
        case Document::InheritedAttributes:
            fixtures::writeInheritedAttributes(source, pages);
            break;
        case Document::ObjectStreams:
            fixtures::writeObjectStreams(source, pages);
            break;
        }

        QMap<int, QString> outFolders;
        QString rewrittenCopy;
        for (int workers : {1, 4}) {
            auto s = open(source, pages, password);
            QVERIFY(s);
            s->window.runHost().setWorkers(workers);
            if (ticked.isEmpty())
                s->window.OptExtractAll->click();
            for (int page : ticked)
                s->setTicked(page, true);
            const QString out = makeFolder(QStringLiteral("out-%1").arg(workers));

            s->run(out);

            QCOMPARE(s->services.messages.size(), 1);
            QCOMPARE(s->services.messages.first().text,
                     QString::fromLatin1(plan::CompletionMessage));
            QCOMPARE(s->caption(),
                     plan::ProgressCaption(ticked.isEmpty() ? pages : ticked.last(), pages));
            QCOMPARE(leftovers(reportFolder(out)), QString());
            outFolders.insert(workers, out);
            if (document == Document::Damaged) {
                QVERIFY(s->window.session().path() != source);
                // Kept for the comparison below: it goes with its window.
                rewrittenCopy = path(QStringLiteral("rewritten.pdf"));
                QFile::remove(rewrittenCopy);
                QVERIFY(QFile::copy(s->window.session().path(), rewrittenCopy));
            }
        }

        QStringList expected;
        const QList<int> written = [&] {
            if (!ticked.isEmpty())
                return ticked;
            QList<int> all;
            for (int page = 1; page <= pages; ++page)
                all << page;
            return all;
        }();
        for (int page : written)
            expected << QStringLiteral("Report/Report%1.pdf").arg(page);
        expected.sort();
        QCOMPARE(filesUnder(outFolders[1]), expected);
        QCOMPARE(filesUnder(outFolders[4]), expected);
        const QString copiedFrom = rewrittenCopy.isEmpty() ? source : rewrittenCopy;
        const QString scratch = makeFolder(QStringLiteral("scratch"));
        for (int page : written) {
            const QString name = QStringLiteral("/Report/Report%1.pdf").arg(page);
            const QByteArray one = normalizedPdf(outFolders[1] + name, password);
            QVERIFY2(!one.isEmpty(), qPrintable(name));
            QVERIFY2(normalizedPdf(outFolders[4] + name, password) == one, qPrintable(name));
            QVERIFY2(oneThreadCopy(copiedFrom, page, password, scratch) == one, qPrintable(name));
        }
        if (document == Document::Encrypted) {
            QString unused;
            QVERIFY2(!runTool(QStringLiteral("qpdf"),
                              {QStringLiteral("--show-npages"),
                               outFolders[4] + QStringLiteral("/Report/Report1.pdf")},
                              nullptr, &unused),
                     "a page opens without the password");
        }
    }

    // The box is read when the run reaches the row: a page written ahead
    // whose box was unticked meanwhile is never named; one ticked ahead of
    // the run is written.
    void boxUntickedAfterItsPageWasWrittenAhead() {
        const QString source = makeFolder(QStringLiteral("doc")) + QStringLiteral("/Report.pdf");
        fixtures::writeNumberedPages(source, 6);
        auto s = open(source, 6);
        QVERIFY(s);
        s->window.runHost().setWorkers(2);
        for (int page = 1; page <= 5; ++page)
            s->setTicked(page, true);
        const QString out = makeFolder(QStringLiteral("out"));
        const QString folder = reportFolder(out);
        bool changed = false;
        bool page4Seen = false;

        s->run(out, [&](const RunServices::Progress& progress) {
            page4Seen = page4Seen || QFileInfo::exists(folder + QStringLiteral("/Report4.pdf"));
            if (changed || progress.page != 1)
                return;
            changed = true;
            // Pages 2 to 5 written ahead, none of them named yet.
            QVERIFY(waitForPagesAhead(folder, 4));
            QCOMPARE(filesIn(folder), QStringList{QStringLiteral("Report1.pdf")});
            s->setTicked(4, false);
            s->setTicked(6, true);
        });

        QVERIFY(changed);
        QVERIFY(!page4Seen);
        QCOMPARE(s->services.messages.size(), 1);
        QCOMPARE(s->services.messages.first().text, QString::fromLatin1(plan::CompletionMessage));
        QCOMPARE(filesIn(folder),
                 QStringList({QStringLiteral("Report1.pdf"), QStringLiteral("Report2.pdf"),
                              QStringLiteral("Report3.pdf"), QStringLiteral("Report5.pdf"),
                              QStringLiteral("Report6.pdf")}));
        QCOMPARE(leftovers(folder), QString());
        QCOMPARE(normalizedPdf(folder + QStringLiteral("/Report6.pdf")),
                 oneThreadCopy(source, 6, {}, makeFolder(QStringLiteral("scratch"))));
        QCOMPARE(s->caption(), plan::ProgressCaption(6, 6));
    }

    // A page that cannot be written ends the run at its turn with one
    // warning naming it; the pages before it stay, and none written ahead
    // after it is named. What stood in its way ahead of its turn does not
    // count once it has gone.
    void failureEndsTheRunAtItsPage_data() {
        QTest::addColumn<bool>("clearedBeforeItsTurn");
        QTest::newRow("in the way at its turn: the run ends there") << false;
        QTest::newRow("gone before its turn: written then") << true;
    }
    void failureEndsTheRunAtItsPage() {
        QFETCH(bool, clearedBeforeItsTurn);
        const QString source = makeFolder(QStringLiteral("doc")) + QStringLiteral("/Report.pdf");
        fixtures::writeNumberedPages(source, 6);
        auto s = open(source, 6);
        QVERIFY(s);
        s->window.runHost().setWorkers(3);
        s->window.OptExtractAll->click();
        const QString out = makeFolder(QStringLiteral("out"));
        const QString folder = reportFolder(out);
        // Page 3 cannot be written: a folder stands at its name.
        const QString inTheWay = folder + QStringLiteral("/Report3.pdf");
        QVERIFY(QDir().mkpath(inTheWay));
        s->services.messageAnswers << QMessageBox::Yes; // replace what stands there
        bool waited = false;

        s->run(out, [&](const RunServices::Progress& progress) {
            if (waited || progress.page != 2)
                return;
            waited = true;
            QVERIFY(waitForPagesAhead(folder, 3)); // pages 4 to 6; page 3 failed
            if (clearedBeforeItsTurn)
                QVERIFY(QDir().rmdir(inTheWay));
        });

        QVERIFY(waited);
        QCOMPARE(s->services.messages.size(), 2);
        const auto& last = s->services.messages.last();
        QStringList written{QStringLiteral("Report1.pdf"), QStringLiteral("Report2.pdf")};
        if (clearedBeforeItsTurn) {
            QCOMPARE(last.text, QString::fromLatin1(plan::CompletionMessage));
            for (int page = 3; page <= 6; ++page)
                written << QStringLiteral("Report%1.pdf").arg(page);
        } else {
            QCOMPARE(last.icon, QMessageBox::Warning);
            QVERIFY2(last.text.startsWith(QLatin1String("Page 3 ")), qPrintable(last.text));
            QVERIFY2(last.text.contains(QLatin1String("Report3.pdf")), qPrintable(last.text));
            QCOMPARE(s->caption(), plan::ProgressCaption(2, 6));
        }
        QCOMPARE(filesIn(folder), written);
        QCOMPARE(leftovers(folder), QString());
        for (const QString& name : written)
            QCOMPARE(qpdfCheck(folder + u'/' + name), 0);
        QVERIFY(s->window.CmdProcess->isEnabled());
        QVERIFY(s->window.cmdAdd->isEnabled());
    }

    // Closing the window while pages are written ahead ends the run there:
    // whole files only, the ones named so far, and nothing unnamed left.
    void closedWhilePagesAreWrittenAhead() {
        const QString source = makeFolder(QStringLiteral("doc")) + QStringLiteral("/Report.pdf");
        fixtures::writeNumberedPages(source, 8);
        auto s = open(source, 8);
        QVERIFY(s);
        s->window.runHost().setWorkers(3);
        s->window.OptExtractAll->click();
        const QString out = makeFolder(QStringLiteral("out"));
        const QString folder = reportFolder(out);
        bool closed = false;

        bool tried = false; // once: a failed wait is not waited for again at every step
        s->run(out, [&](const RunServices::Progress& progress) {
            if (tried || progress.page != 2)
                return;
            tried = true;
            QVERIFY(waitForPagesAhead(folder, 3));
            closed = s->window.close();
        });

        QVERIFY(closed);
        QVERIFY(s->services.messages.isEmpty());
        QVERIFY(s->services.shellOpened.isEmpty());
        QCOMPARE(filesIn(folder),
                 QStringList({QStringLiteral("Report1.pdf"), QStringLiteral("Report2.pdf")}));
        QCOMPARE(leftovers(folder), QString());
        for (const QString& name : filesIn(folder))
            QCOMPARE(qpdfCheck(folder + u'/' + name), 0);
    }

    // A source replaced after pages were written ahead from it: the pages
    // named from then on are the new file's, as if each were copied at its
    // turn.
    void sourceReplacedAfterPagesWereWrittenAhead() {
        const QString source = makeFolder(QStringLiteral("doc")) + QStringLiteral("/Report.pdf");
        fixtures::writeNumberedPages(source, 6);
        const QString first = path(QStringLiteral("first.pdf"));
        const QString second = path(QStringLiteral("second.pdf"));
        QVERIFY(QFile::copy(source, first));
        fixtures::writeSelfContained(second, 6);
        auto s = open(source, 6);
        QVERIFY(s);
        s->window.runHost().setWorkers(2);
        s->window.OptExtractAll->click();
        const QString out = makeFolder(QStringLiteral("out"));
        const QString folder = reportFolder(out);
        bool replaced = false;

        s->run(out, [&](const RunServices::Progress& progress) {
            if (replaced || progress.page != 2)
                return;
            replaced = true;                       // once: a failure below fails the test as it is
            QVERIFY(waitForPagesAhead(folder, 4)); // pages 3 to 6, of the first
            const QString incoming = path(QStringLiteral("doc/incoming.pdf"));
            QVERIFY(QFile::copy(second, incoming));
            QVERIFY(::rename(QFile::encodeName(incoming).constData(),
                             QFile::encodeName(source).constData()) == 0);
        });

        QVERIFY(replaced);
        QCOMPARE(s->services.messages.size(), 1);
        QCOMPARE(s->services.messages.first().text, QString::fromLatin1(plan::CompletionMessage));
        QCOMPARE(leftovers(folder), QString());
        const QString scratch = makeFolder(QStringLiteral("scratch"));
        for (int page = 1; page <= 6; ++page) {
            const QByteArray want = oneThreadCopy(page <= 2 ? first : second, page, {}, scratch);
            QVERIFY2(normalizedPdf(folder + QStringLiteral("/Report%1.pdf").arg(page)) == want,
                     qPrintable(QStringLiteral("page %1").arg(page)));
        }
    }
};

QTEST_MAIN(tst_parallelrun)
#include "tst_parallelrun.moc"
