// RunThread on its own, with Qt Core only: the test's thread is the host, as
// the window's is. It answers the run's questions and changes its ticks while
// the run's thread and its workers write the pages, and ends the run in the
// middle. Built under ThreadSanitizer as well, where any report fails it
// (hence no peer tool started: a process forked beside the run's threads).

#include "RunThread.h"

#include "DocumentSession.h"
#include "EngineProbe.h"
#include "PageTicks.h"
#include "PdfFixtures.h"
#include "PrivateTempFolder.h"
#include "TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// Pages enough that a run let go at its second page, with one worker (a few
// dozen pages written ahead at most), cannot be over before the host has
// acted: the host acts while the run goes on.
constexpr int kLongRun = 200;

// Runs the host's event loop until done() holds, waking on each event (a
// step of the run acted on at once); false after timeout.
bool waitUntil(const std::function<bool()>& done, int timeout = 300000) {
    QTimer wake; // for a done() that no event of the run's brings
    wake.start(50);
    const QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Holds the run's thread at one step until the host lets it go; nothing of
// Qt's in between, so that ThreadSanitizer sees the hand-over.
class Gate {
public:
    // On the run's thread: waits until let go (or a minute has passed).
    void hold() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_held = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_open; });
    }
    bool isHeld() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held;
    }
    void letGo() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_open = false;
};

// The host of one run: a session with Report.pdf open, the run's ticks, and
// what the run asked and told, all on the test's thread.
struct Host {
    DocumentSession session{PdfEngine::Previews::None};
    PrivateTempFolder temp;
    std::shared_ptr<PageTicks> ticks;
    std::unique_ptr<RunThread> run;

    RunServices::Existing existingAnswer = RunServices::Existing::Cancel;
    bool fileAnswer = false;
    // Called on the host's thread instead of answering a question of a file.
    std::function<void()> onFileQuestion;
    // Called on the host's thread as each step arrives.
    std::function<void(const RunServices::Progress&)> onProgress;
    // Called on the run's thread at each step (RunThread::onRunThread).
    std::function<void(const RunServices::Progress&)> onRunThread;

    QList<QStringList> existingAsked;
    QStringList filesAsked;
    QList<int> pagesShown; // the steps' pages, the start's 0 left out
    std::optional<RunOutcome> outcome;

    void start(RunChoice choice, int workers) {
        choice.ticks = ticks;
        choice.selectedPages = bool(ticks);
        choice.workers = workers;
        run = std::make_unique<RunThread>(session, temp, choice);
        run->onRunThread = onRunThread;
        QObject::connect(run.get(), &RunThread::existingFound, run.get(),
                         [this](const QStringList& taken, const QString&) {
                             existingAsked << taken;
                             run->answerExisting(existingAnswer);
                         });
        QObject::connect(run.get(), &RunThread::fileFound, run.get(), [this](const QString& file) {
            filesAsked << file;
            if (onFileQuestion)
                onFileQuestion();
            else
                run->answerFile(fileAnswer);
        });
        QObject::connect(run.get(), &RunThread::progressed, run.get(),
                         [this](const RunServices::Progress& progress) {
                             if (progress.page > 0)
                                 pagesShown << progress.page;
                             if (onProgress)
                                 onProgress(progress);
                         });
        QObject::connect(run.get(), &RunThread::finished, run.get(),
                         [this](const RunOutcome& ended) { outcome = ended; });
        run->start();
    }
    bool waitForEnd() {
        return waitUntil([this] { return outcome.has_value(); });
    }
};

QStringList reportFiles(const QList<int>& pages) {
    QStringList names;
    for (int page : pages)
        names << QStringLiteral("Report%1.pdf").arg(page);
    names.sort();
    return names;
}

} // namespace

Q_DECLARE_METATYPE(RunServices::Existing)
Q_DECLARE_METATYPE(RunOutcome::End)

class tst_runthread : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_sandbox;
    std::optional<TmpDirOverride> m_tmpDir;
    QString m_out;

    QString path(const QString& relative) const { return m_sandbox->filePath(relative); }
    QString folder() const { return m_out + QStringLiteral("Report/"); }
    void openReport(Host& host, int pages) {
        const QString document = path(QStringLiteral("Report.pdf"));
        fixtures::writeNumberedPages(document, pages);
        QVERIFY(host.session.open(document, nullptr));
    }
    RunChoice choice() const {
        RunChoice c;
        c.destFolder = m_out;
        return c;
    }
    // A file of the user's in the document folder: seven pages, unlike any
    // page the run writes.
    void userFile(const QString& name) {
        QVERIFY(QDir().mkpath(folder()));
        fixtures::writeNumberedPages(folder() + name, 7);
    }

private slots:
    void init() {
        m_sandbox = std::make_unique<QTemporaryDir>();
        QVERIFY(m_sandbox->isValid());
        QVERIFY(QDir().mkpath(path(QStringLiteral("tmp"))));
        m_tmpDir.emplace(path(QStringLiteral("tmp")));
        m_out = path(QStringLiteral("out/"));
    }
    void cleanup() {
        m_tmpDir.reset();
        m_sandbox.reset();
    }

    // The questions come to the host's thread and their answers go back while
    // the run's thread waits; a box ticked by the host while the run is held
    // on a row behind it is written (and its file asked about), and ticks
    // changed behind the run while it goes change nothing.
    void questionsAnsweredByTheHost_data() {
        QTest::addColumn<RunServices::Existing>("existingAnswer");
        QTest::addColumn<bool>("fileAnswer");
        QTest::addColumn<RunOutcome::End>("end");
        QTest::addColumn<QList<int>>("written"); // the pages whose files the run wrote
        using E = RunServices::Existing;
        QTest::newRow("replace, then replace the file ticked later")
            << E::Replace << true << RunOutcome::End::Completed << QList<int>{1, 2, 4, 5, 7};
        QTest::newRow("replace, then keep the file ticked later")
            << E::Replace << false << RunOutcome::End::Completed << QList<int>{1, 2, 5, 7};
        QTest::newRow("cancel: nothing written")
            << E::Cancel << true << RunOutcome::End::Declined << QList<int>{};
    }
    void questionsAnsweredByTheHost() {
        QFETCH(RunServices::Existing, existingAnswer);
        QFETCH(bool, fileAnswer);
        QFETCH(RunOutcome::End, end);
        QFETCH(QList<int>, written);
        Host host;
        openReport(host, 8);
        host.ticks = std::make_shared<PageTicks>(8, QList<int>{1, 2, 5, 7});
        userFile(QStringLiteral("Report2.pdf")); // ticked: the first question
        userFile(QStringLiteral("Report4.pdf")); // ticked during the run: a question of its own
        const QByteArray before2 = sha256Of(folder() + QStringLiteral("Report2.pdf"));
        const QByteArray before4 = sha256Of(folder() + QStringLiteral("Report4.pdf"));
        host.existingAnswer = existingAnswer;
        host.fileAnswer = fileAnswer;
        Gate atFirstPage;
        host.onRunThread = [&](const RunServices::Progress& progress) {
            if (progress.page == 1)
                atFirstPage.hold();
        };
        // Behind the run: the host's ticks and the run's reads meet.
        host.onProgress = [&](const RunServices::Progress& progress) {
            if (progress.page >= 2)
                host.ticks->copyRows(QBitArray(8, false), 0, progress.page - 2);
        };

        host.start(choice(), 3);
        if (end == RunOutcome::End::Completed) {
            QVERIFY(QTest::qWaitFor([&] { return atFirstPage.isHeld(); }, 120000));
            host.ticks->setTicked(4, true);
            atFirstPage.letGo();
        }
        QVERIFY(host.waitForEnd());

        QCOMPARE(host.outcome->end, end);
        QCOMPARE(host.existingAsked,
                 QList<QStringList>{{folder() + QStringLiteral("Report2.pdf")}});
        QCOMPARE(host.filesAsked, end == RunOutcome::End::Completed
                                      ? QStringList{folder() + QStringLiteral("Report4.pdf")}
                                      : QStringList{});
        QCOMPARE(host.pagesShown, written);
        for (int page : written)
            QCOMPARE(pagesOf(folder() + QStringLiteral("Report%1.pdf").arg(page)), 1);
        if (!written.contains(2))
            QCOMPARE(sha256Of(folder() + QStringLiteral("Report2.pdf")), before2);
        if (!written.contains(4))
            QCOMPARE(sha256Of(folder() + QStringLiteral("Report4.pdf")), before4);
        QCOMPARE(unnamedFilesIn(folder()).open, 0);
        QVERIFY(!host.run->isRunning());
    }

    // end() in the middle of a run: from the moment it returns, no file gets
    // its name, and no question is put; whatever was named is whole, and
    // nothing written ahead is left once the run's thread has ended.
    void endNamesNoFurtherFile_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("while the run's thread is held at a step") << QStringLiteral("held");
        QTest::newRow("while the run goes on") << QStringLiteral("running");
        QTest::newRow("while a question waits") << QStringLiteral("question");
        QTest::newRow("by the end of its object, the run going on") << QStringLiteral("destroyed");
    }
    void endNamesNoFurtherFile() {
        QFETCH(QString, when);
        const bool question = when == QLatin1String("question");
        Host host;
        openReport(host, kLongRun);
        if (question) {
            host.ticks = std::make_shared<PageTicks>(kLongRun, QList<int>{1, 2, 3});
            userFile(QStringLiteral("Report5.pdf"));
        }
        const QByteArray userBefore = sha256Of(folder() + QStringLiteral("Report5.pdf"));
        // Held there until the host acts: the run cannot be over by then.
        Gate atSecondPage;
        host.onRunThread = [&](const RunServices::Progress& progress) {
            if (progress.page == 2)
                atSecondPage.hold();
        };
        QStringList filesAtEnd;
        bool ended = false;
        const auto endNow = [&] {
            ended = true;
            if (when == QLatin1String("destroyed"))
                host.run.reset();
            else
                host.run->end();
            filesAtEnd = filesIn(folder());
        };
        if (question)
            host.onFileQuestion = [&] {
                host.ticks->setTicked(6, true); // a row the run never reaches
                endNow();
            };

        host.start(choice(), 1);
        QVERIFY(QTest::qWaitFor([&] { return atSecondPage.isHeld(); }, 120000));
        if (when == QLatin1String("held")) {
            endNow();
            atSecondPage.letGo();
        } else if (question) {
            host.ticks->setTicked(5, true); // ahead of the run: a file of the user's
            atSecondPage.letGo();
        } else {
            // Let go first: the run names its next pages while it is ended.
            atSecondPage.letGo();
            endNow();
        }
        if (when == QLatin1String("destroyed")) {
            QVERIFY(!host.outcome); // nobody is left to tell of its end
        } else {
            QVERIFY(host.waitForEnd());
            QCOMPARE(host.outcome->end, RunOutcome::End::Closed);
        }

        QVERIFY(ended);
        QCOMPARE(filesIn(folder()), filesAtEnd);
        if (question) {
            QCOMPARE(host.filesAsked, QStringList{folder() + QStringLiteral("Report5.pdf")});
            QCOMPARE(sha256Of(folder() + QStringLiteral("Report5.pdf")), userBefore);
            QCOMPARE(filesAtEnd, reportFiles({1, 2, 3, 5}));
        } else {
            // The pages from the first on, as many as were named by then.
            QList<int> named;
            for (int page = 1; page <= filesAtEnd.size(); ++page)
                named << page;
            QCOMPARE(filesAtEnd, reportFiles(named));
            QVERIFY(named.size() >= 2 && named.size() < kLongRun);
            if (when == QLatin1String("held"))
                QCOMPARE(named.size(), 2);
        }
        for (const QString& name : filesAtEnd)
            if (!question || name != QLatin1String("Report5.pdf"))
                QCOMPARE(pagesOf(folder() + name), 1);
        QCOMPARE(unnamedFilesIn(folder()).open, 0);
    }

    // A stop asked from the host's thread ends the run after the page in
    // hand: the pages before it, whole, and nothing else. Asked while the
    // run goes on, or while the host holds it (as it does while it asks the
    // user), when nothing is named until it is let go.
    void stopFromTheHost_data() {
        QTest::addColumn<bool>("held");
        QTest::newRow("while the run goes on") << false;
        QTest::newRow("while the host holds it") << true;
    }
    void stopFromTheHost() {
        QFETCH(bool, held);
        Host host;
        openReport(host, kLongRun);
        Gate atSecondPage;
        host.onRunThread = [&](const RunServices::Progress& progress) {
            if (progress.page == 2)
                atSecondPage.hold();
        };

        host.start(choice(), 1);
        QVERIFY(QTest::qWaitFor([&] { return atSecondPage.isHeld(); }, 120000));
        if (held) {
            host.run->setHeld(true);
            atSecondPage.letGo();
            QVERIFY(waitUntil([&] { return host.pagesShown.size() == 2; }));
            QTest::qWait(100);
            QCOMPARE(filesIn(folder()), reportFiles({1, 2}));
            host.run->requestStop();
            host.run->setHeld(false);
        } else {
            atSecondPage.letGo();
            host.run->requestStop();
        }
        QVERIFY(host.waitForEnd());

        QCOMPARE(host.outcome->end, RunOutcome::End::Stopped);
        const int pages = host.outcome->pagesWritten;
        QVERIFY2(pages >= 2 && pages < kLongRun, qPrintable(QString::number(pages)));
        if (held)
            QCOMPARE(pages, 2);
        QList<int> written;
        for (int page = 1; page <= pages; ++page)
            written << page;
        QCOMPARE(host.pagesShown, written);
        QCOMPARE(filesIn(folder()), reportFiles(written));
        for (int page : written)
            QCOMPARE(pagesOf(folder() + QStringLiteral("Report%1.pdf").arg(page)), 1);
        QCOMPARE(unnamedFilesIn(folder()).open, 0);
    }
};

QTEST_GUILESS_MAIN(tst_runthread)
#include "tst_runthread.moc"
