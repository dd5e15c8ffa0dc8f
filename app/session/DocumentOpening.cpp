#include "DocumentOpening.h"

#include "PasswordPrompt.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>

namespace intake {

namespace {

std::atomic<int> g_underWay{0};

// Threads that never end while the program runs: opening a document starts
// the helper program that draws its previews, and a helper started from a
// thread ends with that thread. Never deleted, so that the program's end
// waits for none of them.
QThreadPool& threads() {
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setExpiryTimeout(-1);
        // Loads overlap only when a newer document is chosen while one loads.
        made->setMaxThreadCount(4);
        // Before the static objects go, which a task may still use.
        qAddPostRoutine([] { threads().waitForDone(); });
        return made;
    }();
    return *pool;
}

// Counts a task from its start until everything it holds is gone.
struct UnderWay {
    UnderWay() { ++g_underWay; }
    ~UnderWay() { --g_underWay; }
    UnderWay(const UnderWay&) = delete;
    UnderWay& operator=(const UnderWay&) = delete;
};

} // namespace

QFuture<Reading> read(const QString& path, std::shared_ptr<PasswordPrompt> prompt,
                      const std::function<void()>& beforeParse) {
    // What the thread is handed, in one piece: the pool takes only what it
    // can copy.
    struct Load {
        UnderWay counted;
        QPromise<Reading> promise;
        QString path;
        std::shared_ptr<PasswordPrompt> prompt;
        std::function<void()> beforeParse;
    };
    auto load = std::make_shared<Load>();
    load->path = path;
    load->prompt = std::move(prompt);
    load->beforeParse = beforeParse;
    QFuture<Reading> future = load->promise.future();
    load->promise.start();
    threads().start([load] {
        if (load->beforeParse)
            load->beforeParse();
        Reading reading;
        try {
            reading.document =
                DocumentSession::read(load->path, PdfEngine::Previews::None, load->prompt.get());
            if (reading.document) {
                PdfEngine& engine = *reading.document->engine;
                reading.pageCount = engine.CountPages();
                try {
                    reading.outline = engine.outline();
                    reading.labels = engine.pageLabels();
                } catch (const PdfError&) {
                    // No outline to offer, no labels to name: the pages are
                    // listed as ever.
                    reading.outline.clear();
                    reading.labels = PageLabels();
                }
            }
        } catch (const PdfError& e) {
            reading.error = e;
        } catch (const std::exception& e) {
            reading.error = PdfError(PdfError::Kind::Other, load->path, QString::fromUtf8(e.what()));
        }
        if (reading.error && reading.document) {
            release(std::shared_ptr<PdfEngine>(std::move(reading.document->engine)));
            reading.document.reset();
        }
        load->promise.addResult(std::move(reading));
        load->promise.finish();
        // The result stays with the future; when its caller has let go of
        // it, the document goes with the promise, here.
        load->promise = QPromise<Reading>();
    });
    return future;
}

void release(std::shared_ptr<PdfEngine> engine) {
    release(nullptr, std::move(engine));
}

void release(std::unique_ptr<PageRun> pages, std::shared_ptr<PdfEngine> engine) {
    if (!pages && !engine)
        return;
    struct Release {
        UnderWay counted;
        std::unique_ptr<PageRun> pages;
        std::shared_ptr<PdfEngine> engine;
    };
    // Handed over under a lock of the program's own, which ThreadSanitizer
    // sees (the pool's own it cannot: Qt is not built with it).
    static std::mutex handOver;
    static std::deque<std::unique_ptr<Release>> waiting;
    auto job = std::make_unique<Release>();
    job->pages = std::move(pages);
    job->engine = std::move(engine);
    {
        const std::lock_guard<std::mutex> lock(handOver);
        waiting.push_back(std::move(job));
    }
    threads().start([] {
        std::unique_ptr<Release> job;
        {
            const std::lock_guard<std::mutex> lock(handOver);
            job = std::move(waiting.front());
            waiting.pop_front();
        }
        job->pages.reset();
        job->engine.reset();
    });
}

int underWay() {
    return g_underWay.load();
}

} // namespace intake
