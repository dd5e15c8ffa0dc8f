/*
 * Renders one job at a time on a worker thread, behind a single waiting slot that the newest
 * request takes over. draw() fills the slot, flags the job in hand to stop and wakes work(), which
 * empties the slot, renders, writes the picture and reports the result. The slot and the flags are
 * shared under m_mutex, while renderer calls and done callbacks run outside it, so that neither
 * holds up the other thread.
 */
#include "RenderAhead.h"

#include "AtomicFile.h"

namespace engine {

RenderAhead::RenderAhead(std::function<std::unique_ptr<Renderer>()> makeRenderer)
    : m_makeRenderer(std::move(makeRenderer)) {}

RenderAhead::~RenderAhead() {
    std::optional<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped = std::move(m_waiting);
        m_waiting.reset();
        // The join below waits for the job in hand, so its render must give up at its next wait
        // call instead of running to its timeout.
        m_stopInHand = true;
        m_quit = true;
    }
    m_wake.notify_all();
    if (dropped && dropped->done)
        dropped->done(false);
    if (m_worker.joinable())
        m_worker.join();
}

std::optional<RenderAhead::Job> RenderAhead::takeWaiting() {
    std::optional<Job> taken = std::move(m_waiting);
    // A moved-from optional still counts as holding a value; without the reset the worker would
    // take an empty job.
    m_waiting.reset();
    return taken;
}

void RenderAhead::draw(Request request, Done done) {
    std::optional<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped = takeWaiting();
        m_waiting = Job{std::move(request), std::move(done)};
        m_stopInHand = true;
        // A release not yet carried out is cancelled, since a new job now needs the renderer.
        m_release = false;
        if (!m_worker.joinable())
            m_worker = std::thread([this] { work(); });
    }
    m_wake.notify_all();
    if (dropped && dropped->done)
        dropped->done(false);
}

void RenderAhead::stop() {
    std::optional<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped = takeWaiting();
        m_stopInHand = true;
    }
    if (dropped && dropped->done)
        dropped->done(false);
}

void RenderAhead::release() {
    stop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_release = true;
    }
    m_wake.notify_all();
}

void RenderAhead::work() {
    // Made, used and ended on this thread: a helper it starts ends with the
    // thread at the latest.
    std::unique_ptr<Renderer> renderer = m_makeRenderer();
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_waiting || m_release; });
            if (m_quit)
                break;
            if (!m_waiting) {
                m_release = false;
                // Ending a helper can take over 100 ms when it ignores SIGTERM; draw() and stop()
                // must not block on the mutex meanwhile.
                lock.unlock();
                renderer->release();
                continue;
            }
            job = std::move(*m_waiting);
            m_waiting.reset();
            // Cleared under the same lock that takes the job: the flag draw() raised was meant for
            // the job before, and a later stop() hits this one.
            m_stopInHand = false;
        }
        const auto stopped = [this] {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_stopInHand;
        };
        bool drawn = false;
        try {
            const Request& r = job.request;
            const Destination destination = Destination::check(r.path);
            const QByteArray jpeg = renderer->render(r.source, r.page, r.dpi, r.longestSide,
                                                     r.timeout, [&] { return !stopped(); });
            // A stop may come after the last wait call, with the JPEG already here; it is then not
            // written.
            if (!stopped()) {
                // It shows a page of a document that may be protected.
                writeAtomically(destination, FileAccess::OwnerOnly, [&](AtomicFile& out) {
                    out.write(jpeg.constData(), size_t(jpeg.size()));
                });
                drawn = true;
            }
        } catch (const std::exception&) {
            // Stopped, too slow, or a page that cannot be drawn: the picture
            // is not there, and a preview of that page says why.
        }
        if (job.done)
            job.done(drawn);
    }
    renderer.reset();
}

} // namespace engine
