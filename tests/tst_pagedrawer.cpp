// Pages drawn off the caller's thread by PageDrawer, with the real helper
// programs: answers come once each, on the drawing threads; several pages
// are drawn at once; a page that is stopped, too slow or whose helper dies
// holds up nothing else; what waits when the drawer goes is answered. Run
// under ThreadSanitizer too.

#include "PageDrawer.h"

#include "PdfFixtures.h"
#include "Processes.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The answers a drawer gave, kept as they come from its threads.
struct Answers {
    struct Got {
        quint64 ticket = 0;
        int page = 0;
        bool drawn = false;
        PdfError::Kind kind = PdfError::Kind::Other;
        QByteArray jpeg;
        std::thread::id thread;
    };
    std::mutex mutex;
    std::vector<Got> got;

    PageDrawer::Done done() {
        return [this](PageDrawer::Answer answer) {
            Got g;
            g.ticket = answer.ticket;
            g.page = answer.page;
            g.drawn = !answer.error;
            if (answer.error)
                g.kind = answer.error->kind();
            g.jpeg = answer.jpeg;
            g.thread = std::this_thread::get_id();
            std::lock_guard<std::mutex> lock(mutex);
            got.push_back(g);
        };
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return got.size();
    }
    std::vector<Got> all() {
        std::lock_guard<std::mutex> lock(mutex);
        return got;
    }
    bool waitFor(size_t n, int ms = 60000) {
        return QTest::qWaitFor([&] { return count() >= n; }, ms);
    }
};

PageDrawer::Request pageRequest(int page, const QString& file = {}, int priority = 0) {
    PageDrawer::Request request;
    request.page = page;
    request.dpi = 36;
    request.file = file;
    request.priority = priority;
    return request;
}

int modeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

class tst_pagedrawer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_numbered; // 12 plain pages
    QString m_slow;     // a first page that takes its helper a long while

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_numbered = m_dir.filePath(QStringLiteral("numbered.pdf"));
        fixtures::writeNumberedPages(m_numbered, 12);
        m_slow = m_dir.filePath(QStringLiteral("slow.pdf"));
        fixtures::writeEndlessFirstPage(m_slow, 3);
    }

    // Every page asked for comes back once, drawn, on a thread of the
    // drawer's; into a file readable by its owner only, or in memory with no
    // file anywhere. Three threads draw at once.
    void everyPageAnsweredOnceOffTheCallersThread() {
        Answers answers;
        {
            PageDrawer drawer(3);
            drawer.setDocument(m_numbered, QString());
            for (int page = 1; page <= 12; ++page) {
                const QString file = page % 2 ? m_dir.filePath(QStringLiteral("%1.jpg").arg(page))
                                              : QString();
                drawer.draw(pageRequest(page, file), answers.done());
            }
            QVERIFY(answers.waitFor(12));
            QTRY_COMPARE(drawer.outstanding(), 0);
            QVERIFY(renderHelpers().size() <= 3 + 1); // its helpers, and the one kept ready
        }
        const std::vector<Answers::Got> got = answers.all();
        QCOMPARE(got.size(), size_t(12));
        QList<int> pages;
        for (const Answers::Got& g : got) {
            QVERIFY2(g.drawn, qPrintable(QString::number(g.page)));
            QVERIFY(g.thread != std::this_thread::get_id());
            pages << g.page;
            const QString file = m_dir.filePath(QStringLiteral("%1.jpg").arg(g.page));
            if (g.page % 2) {
                QVERIFY(g.jpeg.isEmpty());
                QVERIFY(!QImage(file).isNull());
                QCOMPARE(modeOf(file), 0600);
            } else {
                QVERIFY(!QFileInfo::exists(file));
                QVERIFY(!QImage::fromData(g.jpeg, "JPEG").isNull());
            }
        }
        std::sort(pages.begin(), pages.end());
        QCOMPARE(pages, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    }

    // A page that takes forever holds up only its own thread: the others are
    // drawn meanwhile. Cancelled, it is stopped (its helper ended) and
    // answered Cancelled; a request that waits is answered Cancelled at once.
    void aSlowPageHoldsUpNothingElse() {
        Answers answers;
        PageDrawer drawer(2);
        drawer.setTimeout(std::chrono::minutes(5));
        drawer.setDocument(m_slow, QString());
        const quint64 slow = drawer.draw(pageRequest(1), answers.done());
        for (int page : {2, 3})
            drawer.draw(pageRequest(page), answers.done());
        QVERIFY(answers.waitFor(2));
        for (const Answers::Got& g : answers.all())
            QVERIFY(g.drawn && g.page != 1);

        drawer.cancel(slow);
        QVERIFY(answers.waitFor(3, 20000));
        const Answers::Got stopped = answers.all().back();
        QCOMPARE(stopped.ticket, slow);
        QCOMPARE(stopped.kind, PdfError::Kind::Cancelled);

        // The next request is drawn by a new helper as ever.
        drawer.setDocument(m_numbered, QString());
        drawer.draw(pageRequest(5), answers.done());
        QVERIFY(answers.waitFor(4));
        QVERIFY(answers.all().back().drawn);
    }

    // A page past its deadline fails alone, as too slow.
    void aPageTooSlowFailsAlone() {
        Answers answers;
        PageDrawer drawer(1);
        drawer.setTimeout(std::chrono::milliseconds(300));
        drawer.setDocument(m_slow, QString());
        drawer.draw(pageRequest(1), answers.done());
        drawer.draw(pageRequest(2), answers.done());
        QVERIFY(answers.waitFor(2));
        const std::vector<Answers::Got> got = answers.all();
        QCOMPARE(got.at(0).page, 1);
        QCOMPARE(got.at(0).kind, PdfError::Kind::RenderTimeout);
        QCOMPARE(got.at(1).page, 2);
        QVERIFY(got.at(1).drawn);
    }

    // Requests wait by priority, then in the order given; one cancelled while
    // it waits is answered on the caller's thread, at once.
    void priorityAndCancelWhileWaiting() {
        Answers answers;
        PageDrawer drawer(1);
        drawer.setTimeout(std::chrono::minutes(5));
        drawer.setDocument(m_slow, QString());
        const quint64 slow = drawer.draw(pageRequest(1), answers.done()); // holds the thread
        QTRY_COMPARE(drawer.outstanding(), 1);
        drawer.draw(pageRequest(2, {}, 5), answers.done());
        const quint64 dropped = drawer.draw(pageRequest(3, {}, 1), answers.done());
        drawer.draw(pageRequest(3, {}, 0), answers.done());
        drawer.cancel(dropped);
        QCOMPARE(answers.count(), size_t(1));
        QCOMPARE(answers.all().front().ticket, dropped);
        QCOMPARE(answers.all().front().thread, std::this_thread::get_id());
        drawer.cancel(slow);
        QVERIFY(answers.waitFor(4));
        const std::vector<Answers::Got> got = answers.all();
        QCOMPARE(got.at(1).ticket, slow);
        QCOMPARE(got.at(2).page, 3); // priority 0 before 5
        QCOMPARE(got.at(3).page, 2);
    }

    // A helper killed from outside fails the page it draws, and the next
    // page is drawn by a new one.
    void aHelperThatDiesFailsOnlyItsPage() {
        Answers answers;
        const QList<qint64> before = renderHelpers();
        PageDrawer drawer(1);
        drawer.setTimeout(std::chrono::minutes(5));
        drawer.setDocument(m_slow, QString());
        drawer.draw(pageRequest(1), answers.done());
        drawer.draw(pageRequest(2), answers.done());
        QList<qint64> mine;
        QVERIFY(QTest::qWaitFor([&] {
            mine.clear();
            for (qint64 pid : renderHelpers())
                if (!before.contains(pid))
                    mine << pid;
            return !mine.isEmpty();
        }, 30000));
        QTest::qWait(200); // drawing page 1 by now
        for (qint64 pid : mine)
            ::kill(pid_t(pid), SIGKILL);
        QVERIFY(answers.waitFor(2));
        const std::vector<Answers::Got> got = answers.all();
        QCOMPARE(got.at(0).page, 1);
        QVERIFY(!got.at(0).drawn);
        QCOMPARE(got.at(0).kind, PdfError::Kind::RenderFailed);
        QCOMPARE(got.at(1).page, 2);
        QVERIFY(got.at(1).drawn);
    }

    // The drawer's end answers what waits and stops what is drawn: every
    // request is answered once, none drawn after, and its helpers are gone.
    void itsEndAnswersEverything() {
        Answers answers;
        const QList<qint64> before = renderHelpers();
        {
            PageDrawer drawer(2);
            drawer.setTimeout(std::chrono::minutes(5));
            drawer.setDocument(m_slow, QString());
            for (int i = 0; i < 6; ++i)
                drawer.draw(pageRequest(1), answers.done());
            QTRY_COMPARE(drawer.outstanding(), 6);
        }
        QCOMPARE(answers.count(), size_t(6));
        for (const Answers::Got& g : answers.all())
            QCOMPARE(g.kind, PdfError::Kind::Cancelled);
        QTRY_VERIFY([&] {
            for (qint64 pid : renderHelpers())
                if (!before.contains(pid))
                    return false;
            return true;
        }());
    }

    // No document: answered NoDocument, nothing started to draw it.
    void noDocument() {
        Answers answers;
        PageDrawer drawer(1);
        drawer.draw(pageRequest(1), answers.done());
        QVERIFY(answers.waitFor(1));
        QCOMPARE(answers.all().front().kind, PdfError::Kind::NoDocument);
    }
};

QTEST_GUILESS_MAIN(tst_pagedrawer)
#include "tst_pagedrawer.moc"
