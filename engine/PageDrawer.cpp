/*
 * Keeps one priority-ordered list of page jobs and a few threads that take from its front, each
 * rendering through a renderer of its own. The caller's methods change the shared state under one
 * mutex and then wake the threads; each thread copies what it needs under that lock and renders,
 * writes and answers without it. A cancelled job is either still in the list, and answered by
 * whoever removed it, or in a thread's hand, where a flag makes the render stop. Threads start as
 * jobs need them and stay until the destructor joins them.
 */
#include "PageDrawer.h"

#include "src/AtomicFile.h"
#include "src/Errors.h"
#include "src/FileStamp.h"
#include "src/Renderer.h"

#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// Holds its own copy of the document's source, so a later setDocument() leaves a queued job
// unchanged.
struct Job {
    quint64 ticket = 0;
    PageDrawer::Request request;
    RenderSource source;
    PageDrawer::Done done;
    int generation = 0; // of the document it draws from
};

// For jobs already taken off the list. Call it without the mutex: done is the caller's code, and
// if it called back into the drawer it would block on a lock its own thread holds.
void answerCancelled(Job& job) {
    PageDrawer::Answer answer;
    answer.ticket = job.ticket;
    answer.page = job.request.page;
    answer.file = job.request.file;
    answer.error = errors::renderStopped(job.source.shown, job.request.page);
    if (job.done)
        job.done(std::move(answer));
}

} // namespace

struct PageDrawer::Impl {
    // One drawing thread and what it is doing.
    struct Worker {
        std::thread thread;
        // Tickets start at 1, so 0 is free to mean none.
        quint64 inHand = 0; // the ticket being drawn, 0 for none
        bool stopInHand = false;
        int preloaded = 0; // the document generation its helper was told of
        bool release = false;
    };

    // Guards the fields below and those of each Worker except its thread, which the caller's side
    // alone starts and joins.
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::list<Job> waiting; // by priority, then ticket
    std::vector<std::unique_ptr<Worker>> workers;
    int threads = 1;
    quint64 lastTicket = 0;
    RenderSource document;
    int documentGeneration = 0;
    bool openAtOnce = true;
    std::chrono::milliseconds timeout{5000};
    bool quit = false;

    // Starts the drawing threads up to count (under the lock).
    void startWorkers(int count) {
        // A Worker sits behind a pointer because its thread keeps a reference to it while the
        // vector may grow and move its elements.
        while (int(workers.size()) < std::min(count, threads)) {
            workers.push_back(std::make_unique<Worker>());
            Worker* worker = workers.back().get();
            // The first may take the helper kept ready; the others start their
            // own, which end with their threads.
            const bool first = workers.size() == 1;
            worker->thread = std::thread([this, worker, first] { work(*worker, first); });
        }
    }

    // The next thing for worker to do, under the lock: a job, a preload, a
    // release, or the end.
    void work(Worker& self, bool first) {
        std::unique_ptr<Renderer> renderer =
            makeProcessRenderer(first ? HelperStart::ReadyOrNew : HelperStart::New);
        for (;;) {
            std::optional<Job> job;
            RenderSource preload;
            bool doPreload = false;
            bool doRelease = false;
            std::chrono::milliseconds limit;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Only the first thread wakes for a new document; the others open it when they get
                // a job. Two quick changes, say from generation 3 to 5, cost one preload, of the
                // latest.
                wake.wait(lock, [&] {
                    return quit || !waiting.empty() || self.release ||
                           (first && self.preloaded != documentGeneration);
                });
                if (quit)
                    break;
                // Looked at before the list, so a job queued right after release() is drawn only
                // once the old helper is let go. Marking the generation as preloaded keeps the
                // first thread from opening the document again straight away.
                if (self.release) {
                    self.release = false;
                    self.preloaded = documentGeneration;
                    doRelease = true;
                } else if (!waiting.empty()) {
                    job = std::move(waiting.front());
                    waiting.pop_front();
                    // Set under the same lock that took the job off the list, so cancel() finds it
                    // in one place or the other. The flag is cleared because a stop meant for the
                    // previous job may have come too late to be used.
                    self.inHand = job->ticket;
                    self.stopInHand = false;
                    // Its helper opens the document for it: nothing to preload.
                    if (job->generation == documentGeneration)
                        self.preloaded = documentGeneration;
                } else {
                    self.preloaded = documentGeneration;
                    // Not opening at once, it lets go of the one before.
                    if (openAtOnce)
                        preload = document;
                    doPreload = true;
                }
                // Copied under the lock: a page already being drawn keeps the limit it began with.
                limit = timeout;
            }
            if (doRelease) {
                renderer->release();
                continue;
            }
            if (doPreload) {
                renderer->preload(preload);
                continue;
            }
            Answer answer;
            answer.ticket = job->ticket;
            answer.page = job->request.page;
            answer.file = job->request.file;
            // Takes the mutex itself, so it must not be called with the lock held.
            const auto stopped = [&] {
                std::lock_guard<std::mutex> lock(mutex);
                return self.stopInHand || quit;
            };
            try {
                const Request& r = job->request;
                if (job->source.path.isEmpty())
                    throw errors::noDocument();
                // Checked before the render, so a destination that is refused costs no drawing.
                std::optional<Destination> destination;
                if (!r.file.isEmpty())
                    destination = Destination::check(r.file);
                const QByteArray jpeg = renderer->render(job->source, r.page, r.dpi, r.longestSide,
                                                         limit, [&] { return !stopped(); });
                // A stop can arrive after the renderer last asked; the finished picture is then
                // dropped and no file is written.
                if (stopped())
                    throw errors::renderStopped(job->source.shown, r.page);
                if (destination)
                    // It shows a page of a document that may be protected.
                    writeAtomically(*destination, FileAccess::OwnerOnly, [&](AtomicFile& out) {
                        out.write(jpeg.constData(), size_t(jpeg.size()));
                    });
                else
                    answer.jpeg = jpeg;
            } catch (const std::exception&) {
                // A stop ends here too, as an error in the answer, so every path out of the try
                // block reaches done.
                answer.error = errors::fromCurrentException(job->source.shown);
            }
            {
                // Cleared before done runs: by then outstanding() no longer counts the job and
                // cancel() no longer finds it.
                std::lock_guard<std::mutex> lock(mutex);
                self.inHand = 0;
            }
            if (job->done)
                job->done(std::move(answer));
        }
        renderer.reset();
    }
};

PageDrawer::PageDrawer(int threads) : d(std::make_unique<Impl>()) {
    d->threads = std::max(threads, 1);
}

PageDrawer::~PageDrawer() {
    std::list<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Emptied in the same locked step that sets quit, so no thread can take a job that is
        // about to be answered here. The joins come after the lock is released, since the threads
        // need it to finish.
        dropped.swap(d->waiting);
        d->quit = true;
    }
    d->wake.notify_all();
    for (Job& job : dropped)
        answerCancelled(job);
    for (auto& worker : d->workers)
        if (worker->thread.joinable())
            worker->thread.join();
}

void PageDrawer::setDocument(const QString& path, const QString& password) {
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        RenderSource source;
        if (!path.isEmpty()) {
            source.path = QFileInfo(path).absoluteFilePath();
            source.shown = path;
            source.password = password.toUtf8();
            source.stamp = FileStamp::of(source.path);
        }
        d->document = source;
        // Counted up for an empty path too, which makes the first thread preload an empty source
        // and so drop the old document.
        ++d->documentGeneration;
        if (d->openAtOnce)
            d->startWorkers(1);
    }
    d->wake.notify_all();
}

void PageDrawer::setOpenAtOnce(bool atOnce) {
    std::lock_guard<std::mutex> lock(d->mutex);
    // Wakes nobody: the value is read at the next setDocument() and when the first thread next
    // preloads.
    d->openAtOnce = atOnce;
}

void PageDrawer::setTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard<std::mutex> lock(d->mutex);
    d->timeout = std::max(timeout, std::chrono::milliseconds(0));
}

quint64 PageDrawer::draw(const Request& request, Done done) {
    quint64 ticket = 0;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        ticket = ++d->lastTicket;
        Job job{ticket, request, d->document, std::move(done), d->documentGeneration};
        // Stops at the first job with a higher number, so equals keep their order: with 0, 1, 1, 2
        // waiting, a new 1 goes in before the 2.
        const auto after = std::find_if(d->waiting.begin(), d->waiting.end(), [&](const Job& j) {
            return j.request.priority > request.priority;
        });
        d->waiting.insert(after, std::move(job));
        int busy = 0;
        for (const auto& worker : d->workers)
            busy += worker->inHand != 0 ? 1 : 0;
        // Another thread only when every one there is has a page in hand.
        const int idle = int(d->workers.size()) - busy;
        if (idle < int(d->waiting.size()))
            d->startWorkers(int(d->workers.size()) + 1);
    }
    d->wake.notify_all();
    return ticket;
}

void PageDrawer::cancel(quint64 ticket) {
    std::optional<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        const auto it = std::find_if(d->waiting.begin(), d->waiting.end(),
                                     [&](const Job& job) { return job.ticket == ticket; });
        if (it != d->waiting.end()) {
            dropped = std::move(*it);
            d->waiting.erase(it);
        }
        for (auto& worker : d->workers)
            if (worker->inHand == ticket)
                worker->stopInHand = true;
    }
    if (dropped)
        answerCancelled(*dropped);
}

void PageDrawer::cancelAll() {
    std::list<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        dropped.swap(d->waiting);
        for (auto& worker : d->workers)
            if (worker->inHand != 0)
                worker->stopInHand = true;
    }
    for (Job& job : dropped)
        answerCancelled(job);
}

void PageDrawer::release() {
    // Comes first so that a thread in the middle of a page stops early and gets to its release
    // flag.
    cancelAll();
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        for (auto& worker : d->workers)
            worker->release = true;
    }
    d->wake.notify_all();
}

int PageDrawer::outstanding() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    // A job moves from the list to a thread's hand under one lock, so it is never counted twice or
    // missed.
    int count = int(d->waiting.size());
    for (const auto& worker : d->workers)
        count += worker->inHand != 0 ? 1 : 0;
    return count;
}
