// The extraction run on its own, with no widget: a scripted host answers its
// questions and ticks its rows, the real engine writes fixture documents into
// a temporary folder, and the outcome says how the run ended.

#include "ExtractionRun.h"

#include "DocumentSession.h"
#include "EngineProbe.h"
#include "ExtractionPlan.h"
#include "PasswordPrompt.h"
#include "PdfEngine.h"
#include "PdfFixtures.h"
#include "PeerTools.h"
#include "PrivateTempFolder.h"
#include "Processes.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

namespace {

// A host that answers from scripts and records what the run told it.
class ScriptedRun : public RunServices {
public:
    // Defaults to the refusal, so a test that sets no answer and still meets an unexpected
    // question ends as Declined, with nothing overwritten unnoticed.
    Existing existingAnswer = Existing::Cancel;
    bool fileAnswer = false;
    bool ending = false;
    std::function<void()> atProgress; // called each time the run reports

    QList<QStringList> existingAsked; // the taken files of each replaceExisting
    QStringList filesAsked;           // replaceFile's files
    QList<Progress> progressed;

    bool isEnding() const override { return ending; }
    // Records one list per call, so a test can tell a single question about several files from
    // several questions about one file each.
    Existing replaceExisting(const QStringList& taken, const QString&) override {
        existingAsked << taken;
        return existingAnswer;
    }
    bool replaceFile(const QString& file) override {
        filesAsked << file;
        return fileAnswer;
    }
    void progress(const Progress& progress) override {
        // Recorded before the callback runs, so atProgress already finds the current report in
        // pagesShown() and can act on the page just counted.
        progressed << progress;
        if (atProgress)
            atProgress();
    }

    // The pages the run counted as written, in order.
    QList<int> pagesShown() const {
        // Reports with page 0, such as the one that begins a run, name no page and are left out.
        QList<int> pages;
        for (const Progress& p : progressed)
            if (p.page > 0)
                pages << p.page;
        return pages;
    }
};

// The password a user would give.
class GivenPassword : public PasswordPrompt {
public:
    explicit GivenPassword(const QString& password) : m_password(password) {}
    // Gives the same password each time but declines once it has been refused, so a wrong password
    // ends the asking instead of repeating it.
    bool askPassword(const QString&, bool wrongBefore, QString& password) override {
        password = m_password;
        return !wrongBefore;
    }

private:
    QString m_password;
};

} // namespace

// The data tables carry these enums as columns, and addColumn and QFETCH need their types known to
// the meta-type system. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(RunChoice::Files)
Q_DECLARE_METATYPE(RunServices::Existing)
Q_DECLARE_METATYPE(RunOutcome::End)
Q_DECLARE_METATYPE(PdfError::Kind)

class tst_extractionrun : public QObject {
    Q_OBJECT

private:
    // Made anew for each test function and each data row, so no row finds the files of the one
    // before.
    std::unique_ptr<QTemporaryDir> m_sandbox;
    // Optional, so that init can begin the override once the folder exists and cleanup can end it
    // while the folder is still there.
    std::optional<TmpDirOverride> m_tmpDir;
    QString m_out;

    QString path(const QString& relative) const { return m_sandbox->filePath(relative); }
    // Ends in a slash, so file names are appended directly. This is where a run puts its files
    // when no documentFolder is chosen: the destination plus the document's name without its
    // suffix.
    QString folder() const { return m_out + QStringLiteral("/Report/"); }

    // Report.pdf of pages numbered pages, open in session.
    QString openReport(DocumentSession& session, int pages) {
        const QString document = path(QStringLiteral("Report.pdf"));
        fixtures::writeNumberedPages(document, pages);
        // No password prompt is needed, as the fixture is not encrypted. The session stays open on
        // the document for the run that follows.
        session.open(document, nullptr);
        return document;
    }

    // Every page, or (ticks set) the pages ticked there.
    RunChoice choice(std::shared_ptr<PageTicks> ticks = nullptr,
                     RunChoice::Files files = RunChoice::Files::OnePerPage, int chunk = 0) const {
        // Fields not set here, such as workers, planned and documentFolder, keep their defaults,
        // and tests that need them change the returned value.
        RunChoice c;
        c.destFolder = m_out + QLatin1Char('/');
        // Follows the pointer, not the number of ticks: a null pointer means every page, while a
        // PageTicks object means only its ticked rows.
        c.selectedPages = bool(ticks);
        c.ticks = ticks;
        c.files = files;
        c.chunkPages = chunk;
        return c;
    }

private slots:
    void init() {
        m_sandbox = std::make_unique<QTemporaryDir>();
        QVERIFY(m_sandbox->isValid());
        QVERIFY(QDir().mkpath(path(QStringLiteral("tmp"))));
        // The folder must exist before the override starts, hence the mkpath above.
        m_tmpDir.emplace(path(QStringLiteral("tmp")));
        // Only named here, not created. Most tests leave it missing, so the run itself has to make
        // it along with the document's folder.
        m_out = path(QStringLiteral("out"));
    }
    void cleanup() {
        // The reverse of init: the override ends before the folder it points to is deleted.
        m_tmpDir.reset();
        m_sandbox.reset();
    }

    // The files and their pages for each way of writing them, the progress
    // the host is told, and the engine released at the end. No page renderer
    // runs for a session that draws none.
    void writesTheChosenFiles_data() {
        QTest::addColumn<QList<int>>("ticked"); // empty: every page
        QTest::addColumn<RunChoice::Files>("files");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("pagesPerFile");
        using F = RunChoice::Files;
        QTest::newRow("every page")
            << QList<int>{} << F::OnePerPage << 0
            << QStringList{"Report1.pdf", "Report2.pdf", "Report3.pdf", "Report4.pdf",
                           "Report5.pdf", "Report6.pdf", "Report7.pdf"}
            << QList<int>{1, 1, 1, 1, 1, 1, 1};
        QTest::newRow("ticked pages")
            << QList<int>{2, 5, 7} << F::OnePerPage << 0
            << QStringList{"Report2.pdf", "Report5.pdf", "Report7.pdf"} << QList<int>{1, 1, 1};
        // All ticked pages go into one file whose name carries no page numbers. The next row shows
        // the same name is used when every page is taken.
        QTest::newRow("ticked pages combined")
            << QList<int>{2, 5, 7} << F::Combined << 0 << QStringList{"Report_selected.pdf"}
            << QList<int>{3};
        QTest::newRow("every page combined") << QList<int>{} << F::Combined << 0
                                             << QStringList{"Report_selected.pdf"} << QList<int>{7};
        // Seven pages by threes give 1-3, 4-6 and a rest of one page, which still gets a range for
        // a name: 7-7.
        QTest::newRow("every page, three a file, the last shorter")
            << QList<int>{} << F::Chunks << 3
            << QStringList{"Report1-3.pdf", "Report4-6.pdf", "Report7-7.pdf"}
            << QList<int>{3, 3, 1};
        // The pages are grouped by their place among the ticked ones, not by their number: 1 and 3
        // fill the first file, 4 and 7 the second. Report1-3.pdf therefore holds two pages,
        // without page 2.
        QTest::newRow("ticked pages, two a file, named by their first and last")
            << QList<int>{1, 3, 4, 7} << F::Chunks << 2
            << QStringList{"Report1-3.pdf", "Report4-7.pdf"} << QList<int>{2, 2};
        QTest::newRow("more a file than pages")
            << QList<int>{} << F::Chunks << 10 << QStringList{"Report1-7.pdf"} << QList<int>{7};
    }
    void writesTheChosenFiles() {
        QFETCH(QList<int>, ticked);
        QFETCH(RunChoice::Files, files);
        QFETCH(int, chunk);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, pagesPerFile);
        DocumentSession session(PdfEngine::Previews::None);
        openReport(session, 7);
        PrivateTempFolder temp;
        ScriptedRun host;
        // Sampled at each report, because a helper process that ran only during the extraction
        // could be gone by the end. The samples are checked after the run, as a failed QVERIFY
        // inside the lambda would return from the lambda alone.
        QList<QList<qint64>> helpersSeen;
        host.atProgress = [&] {
            helpersSeen << renderHelpers();
        };

        ExtractionRun run(
            session, temp, host,
            choice(ticked.isEmpty() ? nullptr : std::make_shared<PageTicks>(7, ticked), files,
                   chunk));
        const RunOutcome outcome = run.run();

        QCOMPARE(outcome.end, RunOutcome::End::Completed);
        QCOMPARE(filesIn(folder()), names);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(pagesOf(folder() + names.at(i)), pagesPerFile.at(i));
        const QList<int> pages = ticked.isEmpty() ? QList<int>{1, 2, 3, 4, 5, 6, 7} : ticked;
        // The size of the document, not of the choice: with 2, 5 and 7 ticked it is still 7, while
        // pagesWritten is 3.
        QCOMPARE(outcome.pageCount, 7);
        QCOMPARE(outcome.pagesWritten, int(pages.size()));
        QCOMPARE(outcome.filesWritten, int(names.size()));
        QCOMPARE(outcome.pagesKept, 0);
        QCOMPARE(outcome.documentFolder, folder());
        QVERIFY(!outcome.error);
        // The run begins at 0, then counts each page once its file is written.
        QCOMPARE(host.progressed.first().page, 0);
        // Holds for combined and chunked files too: each page is reported once and in page order,
        // even when several share a file.
        QCOMPARE(host.pagesShown(), pages);
        for (const RunServices::Progress& p : std::as_const(host.progressed)) {
            QCOMPARE(p.pageCount, 7);
            QCOMPARE(p.pagesPlanned, int(pages.size()));
        }
        QCOMPARE(host.progressed.last().pagesDone, int(pages.size()));
        QVERIFY(host.existingAsked.isEmpty());
        // A completed run releases the session's engine. A stopped or closed one keeps it, as
        // stoppedOrClosed checks.
        QVERIFY(!session.hasEngine());
        for (const QList<qint64>& helpers : std::as_const(helpersSeen))
            QVERIFY(helpers.isEmpty());
        QVERIFY(temp.current().isEmpty()); // nothing to repair, no folder made
    }

    // The same bytes of page content with one worker as with several.
    void workersWriteTheSamePages() {
        // Index 0 holds the pages written by one worker, index 1 those written by four.
        QList<QByteArray> written[2];
        for (int k = 0; k < 2; ++k) {
            DocumentSession session(PdfEngine::Previews::None);
            const QString document = path(QStringLiteral("Report.pdf"));
            fixtures::writeSharedResources(document, 6);
            session.open(document, nullptr);
            PrivateTempFolder temp;
            ScriptedRun host;
            RunChoice c = choice();
            c.workers = k == 0 ? 1 : 4;
            ExtractionRun run(session, temp, host, c);
            QCOMPARE(run.run().end, RunOutcome::End::Completed);
            for (int page = 1; page <= 6; ++page)
                written[k] << normalizedPdf(folder() + QStringLiteral("Report%1.pdf").arg(page));
            // Both passes write the same names. Without this the second pass would find them
            // taken, and the host's default Cancel would end it as Declined.
            QVERIFY(QDir(folder()).removeRecursively());
        }
        QCOMPARE(written[0], written[1]);
        // Two lists of empty results would also compare equal, so each page must have yielded some
        // content.
        for (const QByteArray& page : written[0])
            QVERIFY(!page.isEmpty());
    }

    // Planned files, each its name and pages (one page in two of them), into
    // a folder of the host's: written on the workers with their pages, each
    // told to the host as written or kept (one that is there, kept).
    void plannedFiles() {
        DocumentSession session(PdfEngine::Previews::None);
        openReport(session, 6);
        const QString into = m_out + QStringLiteral("/flat/");
        QVERIFY(QDir().mkpath(into));
        // Nine pages, where the plan gives b.pdf only two, so the page count tells afterwards
        // whether the old file was kept.
        fixtures::writeNumberedPages(into + QStringLiteral("b.pdf"), 9);
        PrivateTempFolder temp;
        // Only this test listens to fileEnded. Each call becomes one line of text, such as "b.pdf
        // 3,4 kept", so files, pages and order can be compared at once.
        struct Host : ScriptedRun {
            QStringList ended;
            void fileEnded(const QString& file, const QList<int>& pages, bool kept) override {
                QStringList numbers;
                for (int page : pages)
                    numbers << QString::number(page);
                ended << QStringLiteral("%1 %2%3").arg(QFileInfo(file).fileName(),
                                                       numbers.join(u','),
                                                       kept ? QStringLiteral(" kept") : QString());
            }
        } host;
        host.existingAnswer = RunServices::Existing::Keep;
        RunChoice c = choice();
        c.files = RunChoice::Files::Planned;
        // Set explicitly, so it takes the place of the folder named after the document. The last
        // check of the test makes sure that one is not created.
        c.documentFolder = into;
        c.workers = 3;
        // Pages 3, 4 and 6 each appear in two files, so a page is counted once per file and not
        // once per document.
        c.planned = {{QStringLiteral("a.pdf"), {1, 2, 3}},
                     {QStringLiteral("b.pdf"), {3, 4}},
                     {QStringLiteral("c.pdf"), {4, 5, 6}},
                     {QStringLiteral("d.pdf"), {6}}};

        ExtractionRun run(session, temp, host, c);
        const RunOutcome outcome = run.run();

        QCOMPARE(outcome.end, RunOutcome::End::Completed);
        // Asked once, with the full path of the one planned file that is already there.
        QCOMPARE(host.existingAsked, QList<QStringList>{{into + QStringLiteral("b.pdf")}});
        // Told in the order of the plan, with the kept file in its place, although three workers
        // share the writing.
        QCOMPARE(host.ended,
                 QStringList({"a.pdf 1,2,3", "b.pdf 3,4 kept", "c.pdf 4,5,6", "d.pdf 6"}));
        QCOMPARE(filesIn(into), QStringList({"a.pdf", "b.pdf", "c.pdf", "d.pdf"}));
        QCOMPARE(pagesOf(into + QStringLiteral("a.pdf")), 3);
        QCOMPARE(pagesOf(into + QStringLiteral("b.pdf")), 9);
        QCOMPARE(pagesOf(into + QStringLiteral("c.pdf")), 3);
        QCOMPARE(pagesOf(into + QStringLiteral("d.pdf")), 1);
        // The files a, c and d are written with 3 + 3 + 1 = 7 pages, page 6 counting twice. The
        // two pages planned for b.pdf count as kept and are left out of the planned total below.
        QCOMPARE(outcome.filesWritten, 3);
        QCOMPARE(outcome.pagesWritten, 7);
        QCOMPARE(outcome.pagesKept, 2);
        QCOMPARE(outcome.documentFolder, into);
        QCOMPARE(host.progressed.last().pagesDone, 7);
        QCOMPARE(host.progressed.last().pagesPlanned, 7);
        QVERIFY(!QFileInfo::exists(folder()));
    }

    // The host's answer to the files already there: all replaced, all kept
    // with the others written, or nothing written at all.
    void filesAlreadyThere_data() {
        QTest::addColumn<RunServices::Existing>("answer");
        QTest::addColumn<RunOutcome::End>("end");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("kept");
        // Four pages with files 2 and 4 already there: Replace writes all 4, Keep writes 1 and 3
        // and counts 2 as kept, Cancel writes none.
        QTest::newRow("replace") << RunServices::Existing::Replace << RunOutcome::End::Completed
                                 << 4 << 0;
        QTest::newRow("keep, the others written")
            << RunServices::Existing::Keep << RunOutcome::End::Completed << 2 << 2;
        QTest::newRow("cancel: nothing")
            << RunServices::Existing::Cancel << RunOutcome::End::Declined << 0 << 0;
    }
    void filesAlreadyThere() {
        QFETCH(RunServices::Existing, answer);
        QFETCH(RunOutcome::End, end);
        QFETCH(int, written);
        QFETCH(int, kept);
        DocumentSession session(PdfEngine::Previews::None);
        openReport(session, 4);
        QVERIFY(QDir().mkpath(folder()));
        // An extracted file has one page here, so a count of nine later marks a file that was left
        // alone.
        for (int page : {2, 4})
            fixtures::writeNumberedPages(folder() + QStringLiteral("Report%1.pdf").arg(page), 9);
        PrivateTempFolder temp;
        ScriptedRun host;
        host.existingAnswer = answer;

        ExtractionRun run(session, temp, host, choice());
        const RunOutcome outcome = run.run();

        const QStringList taken{folder() + "Report2.pdf", folder() + "Report4.pdf"};
        // One question for the whole run, listing the taken files in page order.
        QCOMPARE(host.existingAsked, QList<QStringList>{taken});
        QCOMPARE(outcome.end, end);
        QCOMPARE(outcome.pagesWritten, written);
        QCOMPARE(outcome.pagesKept, kept);
        // Kept files are not asked about again.
        QVERIFY(host.filesAsked.size() == (answer == RunServices::Existing::Keep ? 2 : 0));
        const bool replaced = answer == RunServices::Existing::Replace;
        // Keep and Cancel both leave the nine-page files as they were.
        QCOMPARE(pagesOf(folder() + "Report2.pdf"), replaced ? 1 : 9);
        QCOMPARE(pagesOf(folder() + "Report4.pdf"), replaced ? 1 : 9);
        const bool others = answer != RunServices::Existing::Cancel;
        QCOMPARE(QFileInfo::exists(folder() + "Report1.pdf"), others);
        QCOMPARE(QFileInfo::exists(folder() + "Report3.pdf"), others);
        if (others)
            QCOMPARE(host.progressed.last().pagesPlanned, replaced ? 4 : 2);
        else
            QVERIFY(host.progressed.isEmpty()); // the run never began
    }

    // A row ticked ahead of the run counts; one unticked after its page was
    // written ahead is never named.
    void rowsReadAsTheRunReachesThem() {
        DocumentSession session(PdfEngine::Previews::None);
        openReport(session, 6);
        PrivateTempFolder temp;
        ScriptedRun host;
        // Shared by the test and the run, so a change made from the callback reaches the run while
        // it is working.
        const auto ticks = std::make_shared<PageTicks>(6, QList<int>{1, 2, 3, 4});
        host.atProgress = [&] {
            // True only while page 1 is the last page reported, so the rows change before the run
            // gets to pages 3 and 6. Page 5 is never ticked and must not appear.
            if (host.pagesShown() == QList<int>{1}) {
                ticks->setTicked(3, false);
                ticks->setTicked(6, true);
            }
        };

        ExtractionRun run(session, temp, host, choice(ticks));
        const RunOutcome outcome = run.run();

        QCOMPARE(outcome.end, RunOutcome::End::Completed);
        QCOMPARE(filesIn(folder()),
                 QStringList({"Report1.pdf", "Report2.pdf", "Report4.pdf", "Report6.pdf"}));
        QCOMPARE(host.pagesShown(), QList<int>({1, 2, 4, 6}));
        // Page 3 may have been written ahead before its row was unticked; no open file without a
        // name may remain of it.
        QCOMPARE(unnamedFilesIn(folder()).open, 0);
    }

    // A stop ends the run after the page in hand; a host that ends stops it
    // at once. Whole files only, nothing left of the pages written ahead.
    void stoppedOrClosed_data() {
        QTest::addColumn<bool>("closed");
        QTest::newRow("stop requested") << false;
        QTest::newRow("host ending") << true;
    }
    void stoppedOrClosed() {
        QFETCH(bool, closed);
        DocumentSession session(PdfEngine::Previews::None);
        // Far more pages than the three the test lets through, so the run still has work left when
        // it is stopped.
        const QString document = openReport(session, 40);
        PrivateTempFolder temp;
        ScriptedRun host;
        // Optional, because the callback has to name the run before it is constructed. It is
        // filled below, and the callback first fires inside run().
        std::optional<ExtractionRun> run;
        host.atProgress = [&] {
            // Acts on the report of the third page, which is already written by then and so
            // belongs to the result.
            if (host.pagesShown().size() != 3)
                return;
            if (closed)
                host.ending = true;
            else
                run->requestStop();
        };

        run.emplace(session, temp, host, choice());
        const RunOutcome outcome = run->run();

        QCOMPARE(outcome.end, closed ? RunOutcome::End::Closed : RunOutcome::End::Stopped);
        // Exactly three in both cases: pages that workers had prepared beyond the third are
        // neither counted nor named.
        QCOMPARE(outcome.pagesWritten, 3);
        QCOMPARE(filesIn(folder()), QStringList({"Report1.pdf", "Report2.pdf", "Report3.pdf"}));
        for (int page = 1; page <= 3; ++page)
            QCOMPARE(pagesOf(folder() + QStringLiteral("Report%1.pdf").arg(page)), 1);
        QCOMPARE(unnamedFilesIn(folder()).open, 0);
        // Not completed: the engine stays.
        QVERIFY(session.hasEngine());
        QCOMPARE(session.path(), document);
    }

    // A failure names the pages of the file it could not write and the
    // engine's error; what came before stays.
    void failures_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<RunChoice::Files>("files");
        QTest::addColumn<QList<int>>("failedPages");
        QTest::addColumn<PdfError::Kind>("kind");
        QTest::addColumn<int>("written");
        QTest::newRow("document folder is a file")
            << "blocked" << RunChoice::Files::OnePerPage << QList<int>{1}
            << PdfError::Kind::WriteFailed << 0;
        // The choice puts two pages in a file, so the first file that fails is to hold pages 1 and
        // 2, and both are named.
        QTest::newRow("combined file's folder is a file")
            << "blocked" << RunChoice::Files::Chunks << QList<int>{1, 2}
            << PdfError::Kind::WriteFailed << 0;
        QTest::newRow("document removed after page 1")
            << "removed" << RunChoice::Files::OnePerPage << QList<int>{2}
            << PdfError::Kind::NoSuchFile << 1;
        // No file was being written yet, so the error comes without any failed pages.
        QTest::newRow("no document open: before the first page")
            << "none" << RunChoice::Files::OnePerPage << QList<int>{} << PdfError::Kind::NoDocument
            << 0;
    }
    void failures() {
        QFETCH(QString, fault);
        QFETCH(RunChoice::Files, files);
        QFETCH(QList<int>, failedPages);
        QFETCH(PdfError::Kind, kind);
        QFETCH(int, written);
        DocumentSession session(PdfEngine::Previews::None);
        // For "none" the session is never opened, and the run starts without a document.
        const QString document =
            fault == QLatin1String("none") ? QString() : openReport(session, 3);
        if (fault == QLatin1String("blocked")) {
            QVERIFY(QDir().mkpath(m_out));
            // A plain file now has the name the run needs for its folder, so the folder cannot be
            // made. The parent folder comes first, since the file is written into it.
            writeBytes(m_out + QStringLiteral("/Report"), "not a folder");
        }
        PrivateTempFolder temp;
        ScriptedRun host;
        host.atProgress = [&] {
            // The file's existence is checked as well, so a further report with the same pages
            // shown does not try to remove it twice.
            if (fault == QLatin1String("removed") && host.pagesShown() == QList<int>{1} &&
                QFileInfo::exists(document)) {
                QVERIFY(QFile::remove(document));
            }
        };

        // The chunk size of 2 matters only to the row that uses Chunks; the others write one page
        // per file.
        ExtractionRun run(session, temp, host, choice(nullptr, files, 2));
        const RunOutcome outcome = run.run();

        QCOMPARE(outcome.end, RunOutcome::End::Failed);
        QCOMPARE(outcome.failedPages, failedPages);
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), kind);
        QVERIFY(!QString::fromUtf8(outcome.error->what()).isEmpty());
        QCOMPARE(outcome.pagesWritten, written);
        // The reason shown to the user must name the folder that could not be made, in the
        // platform's own path style.
        if (fault == QLatin1String("blocked"))
            QVERIFY2(outcome.error->reason().contains(QDir::toNativeSeparators(folder())),
                     qPrintable(outcome.error->reason()));
        if (fault == QLatin1String("removed")) {
            QCOMPARE(filesIn(folder()), QStringList{"Report1.pdf"});
            QCOMPARE(unnamedFilesIn(folder()).open, 0);
        }
    }

    // A damaged document is repaired into a folder of its own in the run's
    // temporary folder first; its pages keep the document's names.
    void damagedDocumentRepairedFirst() {
        DocumentSession session(PdfEngine::Previews::None);
        const QString document = path(QStringLiteral("Report.pdf"));
        fixtures::writeDamaged(document, 3);
        // Taken before the document is opened, so the last check covers both the opening and the
        // run.
        const QByteArray before = sha256Of(document);
        session.open(document, nullptr);
        // Makes sure the fixture really is damaged enough to be repaired on loading; otherwise the
        // test would not exercise the repair at all.
        QCOMPARE(session.engine().QueryDocumentInfo(PdfEngine::InfoLoadStatus),
                 PdfEngine::LoadedRepaired);
        PrivateTempFolder temp;
        ScriptedRun host;

        ExtractionRun run(session, temp, host, choice());
        QCOMPARE(run.run().end, RunOutcome::End::Completed);

        QCOMPARE(filesIn(folder()), QStringList({"Report1.pdf", "Report2.pdf", "Report3.pdf"}));
        for (int page = 1; page <= 3; ++page)
            QCOMPARE(qpdfCheck(folder() + QStringLiteral("Report%1.pdf").arg(page)), 0);
        // The session now reads the repaired copy, not the document it was opened with. The copy
        // keeps the file name, from which the names of the extracted pages are built.
        QVERIFY(session.path().startsWith(temp.current()));
        QCOMPARE(QFileInfo(session.path()).fileName(), QStringLiteral("Report.pdf"));
        QCOMPARE(sha256Of(document), before);
    }

    // The pages of a protected document keep its encryption.
    void protectedDocumentKeepsItsPassword() {
        DocumentSession session(PdfEngine::Previews::None);
        const QString document = path(QStringLiteral("Report.pdf"));
        fixtures::writeEncrypted(document, 2, QStringLiteral("user"), QStringLiteral("owner"));
        GivenPassword user(QStringLiteral("user"));
        QVERIFY(session.open(document, &user));
        // The session remembers the password that opened the document.
        QCOMPARE(session.password(), QStringLiteral("user"));
        PrivateTempFolder temp;
        ScriptedRun host;

        // Chunks of one page take the path for files of several pages, and their names show a
        // range even for a single page: 1-1 and 2-2.
        ExtractionRun run(session, temp, host, choice(nullptr, RunChoice::Files::Chunks, 1));
        QCOMPARE(run.run().end, RunOutcome::End::Completed);

        for (const QString& name :
             {QStringLiteral("Report1-1.pdf"), QStringLiteral("Report2-2.pdf")}) {
            // Without the password the page count cannot be read and comes back as -1; with the
            // user password the same file shows its one page.
            QCOMPARE(pagesOf(folder() + name), -1);
            QCOMPARE(pagesOf(folder() + name, QStringLiteral("user")), 1);
        }
    }
};

// Runs the tests on a core application without a GUI, which is enough as no widget is involved.
// The moc file is included below because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_GUILESS_MAIN(tst_extractionrun)
#include "tst_extractionrun.moc"
