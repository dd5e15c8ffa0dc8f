#include "DocumentOpening.h"

#include "DocumentChapters.h"
#include "PasswordPrompt.h"

#include <QCoreApplication>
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

// Runs job on an intake thread. What it carries is handed over under a lock
// of the program's own, which ThreadSanitizer sees (the pool's own it cannot:
// Qt is not built with it).
void runOnIntakeThread(std::function<void()> job) {
    static std::mutex handOver;
    static std::deque<std::function<void()>> waiting;
    {
        const std::lock_guard<std::mutex> lock(handOver);
        waiting.push_back(std::move(job));
    }
    threads().start([] {
        std::function<void()> next;
        {
            const std::lock_guard<std::mutex> lock(handOver);
            next = std::move(waiting.front());
            waiting.pop_front();
        }
        next();
    });
}

} // namespace

Reading readNow(const QString& path, PasswordPrompt* prompt,
                const std::function<void(const Listing&)>& listable) {
    Reading reading;
    try {
        reading.document = DocumentSession::read(path, PdfEngine::Previews::None, prompt);
        if (reading.document) {
            PdfEngine& engine = *reading.document->engine;
            reading.pageCount = engine.CountPages();
            try {
                reading.labels = engine.pageLabels();
            } catch (const PdfError&) {
                // No labels to name: the pages are listed as ever.
                reading.labels = PageLabels();
            }
            if (listable)
                listable(Listing{reading.document->path, reading.document->password,
                                 reading.pageCount, reading.labels});
            try {
                reading.chapters = ChaptersOf(engine, engine.outline());
            } catch (const PdfError&) {
                // No outline to offer.
                reading.chapters.clear();
            }
        }
    } catch (const PdfError& e) {
        reading.error = e;
    } catch (const std::exception& e) {
        reading.error = PdfError(PdfError::Kind::Other, path, QString::fromUtf8(e.what()));
    }
    if (reading.error && reading.document) {
        release(std::shared_ptr<PdfEngine>(std::move(reading.document->engine)));
        reading.document.reset();
    }
    return reading;
}

void read(const QString& path, std::shared_ptr<PasswordPrompt> prompt,
          std::function<void(const Listing&)> listable,
          std::function<void(std::shared_ptr<Reading>)> done,
          const std::function<void()>& beforeParse) {
    auto counted = std::make_shared<UnderWay>();
    runOnIntakeThread([counted, path, prompt, listable, done, beforeParse] {
        if (beforeParse)
            beforeParse();
        done(std::make_shared<Reading>(readNow(path, prompt.get(), listable)));
    });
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
    auto job = std::make_shared<Release>();
    job->pages = std::move(pages);
    job->engine = std::move(engine);
    runOnIntakeThread([job] {
        job->pages.reset();
        job->engine.reset();
    });
}

int underWay() {
    return g_underWay.load();
}

} // namespace intake
