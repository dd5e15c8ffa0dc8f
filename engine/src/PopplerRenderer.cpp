// The only file of the engine that uses Poppler.

#include "Errors.h"
#include "Renderer.h"

#include <QVariant>

#include <poppler-qt6.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// Poppler checks for the time limit while it draws; this grace period covers
// the work where it cannot.
constexpr std::chrono::milliseconds kGrace{1000};

void silencePoppler() {
    static const bool once = [] {
        Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
        return true;
    }();
    (void)once;
}

// Opens source with Poppler for rendering; on failure answers null and says
// why in failure.
std::unique_ptr<Poppler::Document> loadForRendering(const RenderSource& source,
                                                    std::optional<PdfError>& failure) {
    std::unique_ptr<Poppler::Document> loaded =
        Poppler::Document::load(source.path, source.password, source.password);
    if (!loaded) {
        failure = errors::notRenderable(source.shown);
        return nullptr;
    }
    if (loaded->isLocked()) {
        failure = errors::password(source.shown, !source.password.isEmpty());
        return nullptr;
    }
    loaded->setRenderHint(Poppler::Document::Antialiasing);
    loaded->setRenderHint(Poppler::Document::TextAntialiasing);
    return loaded;
}

bool sameFile(const RenderSource& a, const RenderSource& b) {
    return a.path == b.path && a.password == b.password && a.stamp == b.stamp;
}

// The Poppler document of a file being loaded, opened on a thread of its own
// while qpdf parses the file and the page list fills, so that the first
// preview only draws. Poppler finds a page by walking the page tree up to
// it, which for a late page of a long document costs as much as drawing it:
// the preload walks on through the tree until the document is wanted (the
// render then walks only what is left up to its page). Like a render, a load
// that never comes back is left to finish on its own: the thread holds this
// object.
struct PopplerPreload {
    RenderSource source;
    std::atomic<bool> stop{false};     // wanted for a render, or not wanted at all
    std::atomic<bool> unwanted{false}; // its document is to be let go when done

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::shared_ptr<Poppler::Document> document;
    std::optional<PdfError> error;

    // Lets go of the preload: its walk stops and its document is released.
    void abandon() {
        unwanted = true;
        stop = true;
        std::lock_guard<std::mutex> lock(mutex);
        document.reset();
    }

    void run() {
        std::optional<PdfError> failure;
        std::shared_ptr<Poppler::Document> loaded =
            stop ? nullptr : loadForRendering(source, failure);
        // Poppler keeps about 2 kB of every page it has walked: beyond this
        // many the render walks on from here.
        constexpr int kLongestWalk = 2000;
        const int count = loaded ? std::min(loaded->numPages(), kLongestWalk) : 0;
        constexpr int kStep = 32; // pages walked between looks at stop
        int walked = 0;
        for (int next = kStep; walked < count && !stop; next += kStep) {
            walked = std::min(next, count);
            // Finding the page is the walk; the page itself is let go.
            const std::unique_ptr<Poppler::Page> found(loaded->page(walked - 1));
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!unwanted)
                document = std::move(loaded);
        }
        loaded.reset(); // not wanted: freed before the preload counts as done
        std::lock_guard<std::mutex> lock(mutex);
        error = failure;
        done = true;
        finished.notify_all();
    }
};

// One render, done on a thread of its own: Poppler cannot be interrupted
// everywhere (some damaged documents send it into endless work while it
// loads), so a render that does not come back in time is left to finish on
// its own, with the Poppler document it uses, and the caller gets an error.
struct RenderJob {
    std::shared_ptr<Poppler::Document> document; // null: load it first
    RenderSource source;
    int page = 0;
    double dpi = 72;
    Clock::time_point end;
    std::atomic<bool> abandoned{false};

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool expired = false;
    std::optional<PdfError> error;
    QImage image;

    void run() {
        std::optional<PdfError> failure;
        QImage result;
        bool timedOut = false;
        if (!document)
            document = loadForRendering(source, failure);
        if (!failure) {
            std::unique_ptr<Poppler::Page> p(document->page(page - 1));
            if (!p) {
                failure = errors::renderFailed(source.shown, page);
            } else {
                result = p->renderToImage(dpi, dpi, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr,
                                          nullptr, shouldAbort,
                                          QVariant::fromValue(reinterpret_cast<quintptr>(this)));
                timedOut = Clock::now() > end || abandoned;
                if (!timedOut && result.isNull())
                    failure = errors::renderFailed(source.shown, page);
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        error = failure;
        image = result;
        expired = timedOut;
        done = true;
        finished.notify_all();
    }

    static bool shouldAbort(const QVariant& payload) {
        auto* job = reinterpret_cast<RenderJob*>(payload.value<quintptr>());
        return job->abandoned || Clock::now() > job->end;
    }
};

class PopplerRenderer : public Renderer {
public:
    ~PopplerRenderer() override {
        // Preloads are nearly always done by now; one that is not is given a
        // moment (a process that ends while Poppler loads can crash in its
        // exit), then left to finish on its own.
        const auto giveUp = Clock::now() + std::chrono::seconds(2);
        for (const auto& job : m_preloads)
            job->stop = true;
        for (const auto& job : m_preloads) {
            std::unique_lock<std::mutex> lock(job->mutex);
            job->finished.wait_until(lock, giveUp, [&] { return job->done; });
        }
    }

    void preload(const RenderSource& source) override {
        if (m_preload && sameFile(m_preload->source, source))
            return;
        if (m_preload)
            m_preload->abandon();
        m_preload.reset();
        if (!(m_document && sameFile(m_documentSource, source)))
            m_document.reset();
        if (source.stamp.valid)
            m_preload = startPreload(source);
    }

    QImage render(const RenderSource& source, int page, int dpi,
                  std::chrono::milliseconds timeout) override {
        const auto end = Clock::now() + timeout;
        const int ms = int(timeout.count());
        if (!(m_document && sameFile(m_documentSource, source))) {
            m_document.reset();
            takePreload(source, page, ms, end);
        }
        silencePoppler();
        auto job = std::make_shared<RenderJob>();
        job->document = m_document;
        job->source = source;
        job->page = page;
        job->dpi = dpi;
        job->end = end;
        m_document.reset(); // the job holds it until it is done
        std::thread([job] { job->run(); }).detach();

        std::unique_lock<std::mutex> lock(job->mutex);
        if (!job->finished.wait_until(lock, job->end + kGrace, [&] { return job->done; })) {
            job->abandoned = true;
            throw errors::renderTimeout(source.shown, page, ms);
        }
        m_document = job->document;
        m_documentSource = source;
        if (job->expired)
            throw errors::renderTimeout(source.shown, page, ms);
        if (job->error) {
            m_document.reset();
            throw *job->error;
        }
        return job->image;
    }

    // A run of copies needs no preview, and what Poppler holds of a long
    // document (its whole page tree, once walked) would add to the run's
    // peak: let it go.
    bool release() override {
        if (!m_preload && !m_document)
            return false;
        if (m_preload) {
            // Stopped, it finishes within a few pages of its walk.
            m_preload->abandon();
            std::unique_lock<std::mutex> lock(m_preload->mutex);
            m_preload->finished.wait_for(lock, std::chrono::milliseconds(200),
                                         [&] { return m_preload->done; });
        }
        m_preload.reset();
        m_document.reset();
        return true;
    }

private:
    std::shared_ptr<PopplerPreload> startPreload(const RenderSource& source) {
        silencePoppler();
        m_preloads.erase(std::remove_if(m_preloads.begin(), m_preloads.end(),
                                        [](const std::shared_ptr<PopplerPreload>& job) {
                                            std::lock_guard<std::mutex> lock(job->mutex);
                                            return job->done;
                                        }),
                         m_preloads.end());
        auto job = std::make_shared<PopplerPreload>();
        job->source = source;
        m_preloads.push_back(job);
        std::thread([job] { job->run(); }).detach();
        return job;
    }

    // Takes the preloaded Poppler document of source, waiting for it until
    // end (and the grace period of a render).
    void takePreload(const RenderSource& source, int page, int ms, Clock::time_point end) {
        std::shared_ptr<PopplerPreload> job = std::move(m_preload);
        if (!job || !sameFile(job->source, source))
            return;
        job->stop = true;
        std::unique_lock<std::mutex> lock(job->mutex);
        if (!job->finished.wait_until(lock, end + kGrace, [&] { return job->done; }))
            throw errors::renderTimeout(source.shown, page, ms);
        if (job->error)
            throw *job->error;
        m_document = std::move(job->document);
        m_documentSource = source;
    }

    std::shared_ptr<Poppler::Document> m_document; // drawn from last
    RenderSource m_documentSource;
    std::shared_ptr<PopplerPreload> m_preload;               // of the next document, until taken
    std::vector<std::shared_ptr<PopplerPreload>> m_preloads; // every one not known to be done
};

} // namespace

std::unique_ptr<Renderer> makePopplerRenderer() {
    return std::make_unique<PopplerRenderer>();
}

} // namespace engine
