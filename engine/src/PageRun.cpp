#include "PageRun.h"

#include "Errors.h"
#include "FileStamp.h"
#include "HeapPolicy.h"
#include "PageCopy.h"
#include "PageList.h"

#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace engine {

namespace {

// A worker's parse keeps whatever its copies resolved (qpdf lets go of
// nothing, and resolves a whole object stream at a time): it starts again,
// from the run's bytes and analysis, once it has grown past its bound. The
// bound is at least this, and at least kWarmUpsPerBound times what the
// parse held after its first page (the fonts, name trees and object
// streams most pages reach), so that a new parse is not spent on getting
// them back. Measured on real manuals (bench/README.md).
constexpr qint64 kLeastParseBound = 8 << 20;
constexpr int kWarmUpsPerBound = 2;
// What a worker's thread takes of the system's memory, for what its parse
// holds at most: the page in hand (its copy, the writer's buffers), and the
// heap's pages it has in part used and the parses before it left free
// (measured 23 MB a worker at a bound of 9 MB, 10,000 pages of a manual).
constexpr int kMemoryPerParseByte = 2;
// Where the heap cannot say what a parse holds, it starts again after this
// many pages (measured at 10,000 pages of a manual and 15 workers: 15 % less
// memory for 9 % more processor time, the same wall time).
constexpr int kPagesPerParse = 100;

// Pages asked for ahead per worker: measured on a real manual, 8 workers
// waited for the caller (behind a costly page) a third of the time with 8
// pages each ahead, a fifth with 16, hardly at all with 32.
constexpr int kAheadPerWorker = 32;

// A worker takes its pages in blocks of this many consecutive pages: the
// objects of neighbouring pages lie together (in the same object streams),
// so a worker that copies a block resolves a share of the document, not
// most of it. Measured on a manual of object streams: 17 pages in a row
// took 60 % of the time and half the memory of 17 pages spread over it.
constexpr int kBlockPages = 16;

// The first worker copies this many pages alone before the run decides how
// many more to start: the first shows what a worker costs to start, the
// others what a page costs.
constexpr int kProbePages = 3;

// The memory a run's workers take together when not told otherwise: in
// proportion to the document, as a tool that holds all of it would (qpdf
// holds 10 to 40 times the file's size on real manuals), and at least
// enough for a few workers on a short one.
constexpr qint64 kShareOfFileBytes = 16;
constexpr qint64 kLeastDocumentShare = 64 << 20;

// Without a measure: about what one worker takes per page of the document
// (its parse's cross-reference table and what its pages reach).
constexpr qint64 kWorkerBytesPerPage = 4 * 1024;

// What a worker holds at most, before any is measured or where the heap
// cannot say.
qint64 estimatedWorkerBytes(int pages) {
    return std::max(kMemoryPerParseByte * kLeastParseBound, qint64(pages) * kWorkerBytesPerPage);
}

// What one parse holds: the bytes its thread's heap has in use beyond what
// it had when the parse began (mimalloc), or else the process's heap in use
// beyond what it had when the run began, shared among the parses that live
// (glibc's malloc); none under a heap that says neither.
class ParseGauge {
public:
    explicit ParseGauge(std::optional<size_t> processAtStart) : m_processAtStart(processAtStart) {}

    // A new parse begins on this thread.
    void begin() { m_threadAtStart = heap::threadBytesInUse(); }

    std::optional<qint64> held(int liveParses) const {
        if (m_threadAtStart) {
            const std::optional<size_t> now = heap::threadBytesInUse();
            return now ? std::optional<qint64>(qint64(*now) - qint64(*m_threadAtStart))
                       : std::nullopt;
        }
        if (m_processAtStart) {
            const std::optional<size_t> now = heap::processBytesInUse();
            if (!now)
                return std::nullopt;
            return (qint64(*now) - qint64(*m_processAtStart)) / std::max(1, liveParses);
        }
        return std::nullopt;
    }

private:
    std::optional<size_t> m_processAtStart;
    std::optional<size_t> m_threadAtStart;
};

struct Job {
    // Parked: asked, and held back while space is short; written only at
    // its turn, alone.
    enum class State { Queued, Writing, Done, Parked };

    int page = 0;           // or the caller's key of a file of several pages
    std::vector<int> pages; // the pages of its file, in their order
    bool outline = false;   // the file keeps its outline entries, also of one page
    QString destination;
    State state = State::Queued;
    bool dropped = false;       // discarded while being written: what is written goes
    bool atTurn = false;        // the caller has reached its page
    bool startedAtTurn = false; // its writing began after that
    bool startedAlone = false;  // its writing began with no other page taking space
    unsigned generation = 0;    // of the version of the file it was copied from
    // Done: the whole page, unnamed, or why it could not be written.
    std::unique_ptr<AtomicFile> file;
    std::optional<PdfError> error;
    FileStamp stamp; // of the parse it was copied from
};

using JobPtr = std::shared_ptr<Job>;

bool isNoSpace(const std::optional<PdfError>& error) {
    return error && error->kind() == PdfError::Kind::NoSpace;
}

} // namespace

} // namespace engine

using namespace engine;

struct PageRun::Impl {
    using Source = LoadedDocument::Source;

    Impl(const Source& source, const PageRunOptions& options)
        : source(source), options(options), aheadLimit(aheadLimitFor(options.workers)),
          processAtStart(heap::processBytesInUse()) {
        if (source.analysis)
            analysed = std::make_shared<const Source>(source);
        // One worker alone until its first pages show what the others
        // would cost, where that can change how many start.
        allowed = options.workers > 1 && (options.byCost || options.memoryBudget > 0)
                      ? 1
                      : options.workers;
        decided = allowed == options.workers;
    }

    // Asked once a run: the caller asks for it with every page it names.
    static int aheadLimitFor(int workers) {
        int limit = workers * kAheadPerWorker;
        rlimit files{};
        if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
            limit = int(std::min<rlim_t>(rlim_t(limit), files.rlim_cur / 4));
        return std::max(limit, workers);
    }

    const Source source;
    const PageRunOptions options;
    const int aheadLimit;

    std::mutex mutex;
    std::condition_variable work; // for the workers: a page to write, or the end
    std::condition_variable done; // for the caller: a page written, or a worker ended
    std::deque<JobPtr> queue;     // pages to write, in order
    std::map<int, JobPtr> jobs;   // every page asked and neither named nor dropped
    // Bumped when the file is no longer the version the pages were copied
    // from: every parse of an older one is dropped, and the file read again.
    unsigned generation = 0;
    // What the workers of generation analysedGeneration parse: the bytes
    // and the analysis of one parse that listed every page, made by the
    // first worker that needed it (analysing meanwhile), so that the others
    // read only what their pages reach.
    std::shared_ptr<const Source> analysed;
    unsigned analysedGeneration = 0;
    bool analysing = false;
    std::condition_variable analysedReady;
    bool finishing = false;
    // The disk filled up: from then on a page is written only at its turn,
    // with no other page written ahead taking space.
    bool oneAtATime = false;
    int writing = 0; // pages being written, until what they wrote is closed
    // Folders swept of what killed runs left there (sweepLeftovers), once a
    // run, by the first worker to write into each.
    std::set<QByteArray> swept;
    int idle = 0; // workers waiting for a page
    std::vector<std::thread> threads;
    // The heap in use as the run began (see ParseGauge), and the parses
    // that live now.
    const std::optional<size_t> processAtStart;
    std::atomic<int> liveParses{0};
    // How many workers may be started: one until the first worker's first
    // pages have decided it (decided), then what they cost allows.
    int allowed = 1;
    bool decided = false;
    // The block of pages each worker takes its pages from (see pickJob).
    std::set<int> blocksTaken;

    // With mutex held: one more worker when more pages wait than workers do.
    void startWorkerIfNeeded() {
        if (int(queue.size()) > idle && int(threads.size()) < allowed)
            threads.emplace_back([this, index = int(threads.size())] { workerLoop(index); });
    }

    // With mutex held: the next page for a worker taking its pages from
    // block (kBlockPages consecutive pages; -1 for none yet): a page the
    // caller waits for, whoever is free; else the first page asked of its
    // block; else the first of a block no worker takes pages from, which
    // becomes its block; else the first page asked.
    JobPtr pickJob(int& block) {
        const auto blockOf = [](const JobPtr& job) {
            return (job->page - 1) / kBlockPages;
        };
        auto found = queue.begin(); // pages at the caller's turn are first
        if (!(*found)->atTurn) {
            found = std::find_if(queue.begin(), queue.end(), [&](const JobPtr& job) {
                return block >= 0 && blockOf(job) == block;
            });
        }
        if (found == queue.end()) {
            blocksTaken.erase(block);
            block = -1;
            found = std::find_if(queue.begin(), queue.end(), [&](const JobPtr& job) {
                return blocksTaken.count(blockOf(job)) == 0;
            });
            if (found != queue.end()) {
                block = blockOf(*found);
                blocksTaken.insert(block);
            } else {
                found = queue.begin();
            }
        }
        const JobPtr job = *found;
        queue.erase(found);
        return job;
    }

    // With mutex held: how many workers the run starts, from what the first
    // worker's first pages cost (see PageRunOptions), and the workers that
    // allows started for the pages waiting.
    void decide(const WorkerCost& cost) {
        decided = true;
        allowed = workersFor(cost, options);
        for (size_t i = 0; i < queue.size(); ++i)
            startWorkerIfNeeded();
        work.notify_all();
    }

    // With mutex held: a new job for page, queued last, or first when the
    // caller waits for it; held back while pages go one at a time.
    JobPtr addJob(int page, std::vector<int> pages, const QString& destination, bool first) {
        auto job = std::make_shared<Job>();
        job->page = page;
        job->pages = std::move(pages);
        job->destination = destination;
        jobs.emplace(page, job);
        if (oneAtATime) {
            job->state = Job::State::Parked;
            return job;
        }
        if (first)
            queue.push_front(job);
        else
            queue.push_back(job);
        startWorkerIfNeeded();
        work.notify_one();
        return job;
    }

    // With mutex held: job to be written anew, what it wrote dropped.
    static void reset(Job& job, std::vector<std::unique_ptr<AtomicFile>>& dropped) {
        if (job.file)
            dropped.push_back(std::move(job.file));
        job.error.reset();
        job.state = Job::State::Queued;
    }

    // With mutex held: job written again, before every other (at its turn
    // alone, while pages go one at a time).
    void requeueFirst(const JobPtr& job, std::vector<std::unique_ptr<AtomicFile>>& dropped) {
        reset(*job, dropped);
        if (oneAtATime) {
            job->state = Job::State::Parked;
            return;
        }
        queue.push_front(job);
        startWorkerIfNeeded();
        work.notify_one();
    }

    // With mutex held: the disk is full. Every page but the one at the
    // caller's turn is held back, what was written ahead of it dropped (a
    // page being written is, once it is done); from now on pages go one at
    // a time. The files of dropped must be closed before the page at the
    // turn is written again.
    void goOneAtATime(std::vector<std::unique_ptr<AtomicFile>>& dropped) {
        oneAtATime = true;
        queue.clear();
        for (auto& [page, job] : jobs) {
            if (job->state == Job::State::Writing || job->state == Job::State::Parked)
                continue;
            if (job->atTurn && job->state == Job::State::Done)
                continue; // its own file, or why it failed: the caller decides
            reset(*job, dropped);
            job->state = Job::State::Parked;
        }
    }

    // With mutex held: the page at the caller's turn is written now, alone,
    // when pages go one at a time and no other is being written.
    void startAlone(const JobPtr& job) {
        if (!oneAtATime || job->state != Job::State::Parked || writing > 0)
            return;
        job->state = Job::State::Queued;
        queue.push_front(job);
        startWorkerIfNeeded();
        work.notify_one();
    }

    // With mutex held: the file has changed; every page is written again
    // from it, the one at the caller's turn (written, Done) first.
    void restart(const JobPtr& atTurn, std::vector<std::unique_ptr<AtomicFile>>& dropped) {
        ++generation;
        queue.clear();
        for (auto& [page, job] : jobs) {
            if (job->state == Job::State::Writing || job == atTurn)
                continue; // comes back with the older generation, and is written again then
            reset(*job, dropped);
            if (oneAtATime)
                job->state = Job::State::Parked;
            else
                queue.push_back(job);
        }
        requeueFirst(atTurn, dropped);
        for (size_t i = 0; i < queue.size(); ++i)
            startWorkerIfNeeded();
        work.notify_all();
    }

    std::shared_ptr<const Source> sourceFor(unsigned wanted);
    void workerLoop(int index);
};

// Without mutex held. The source of the version of the file that generation
// wanted parses: the first one is the caller's parse's (its analysis made by
// the first worker when it has none); a later one the file as it is now.
std::shared_ptr<const LoadedDocument::Source> PageRun::Impl::sourceFor(unsigned wanted) {
    std::unique_lock lock(mutex);
    bool publish = false; // this worker analyses for the others
    for (;;) {
        if (analysed && analysedGeneration == wanted)
            return analysed;
        if (generation != wanted || finishing)
            break; // written again anyway: from a parse of its own
        if (!analysing) {
            analysing = publish = true;
            break;
        }
        analysedReady.wait(lock);
    }
    lock.unlock();
    Source from = source;
    if (wanted != 0) {
        from.bytes.clear();
        from.stamp = FileStamp();
        from.outline.reset();
    }
    from.analysis.reset();
    std::shared_ptr<const Source> made;
    try {
        // Listed whole once, then let go of: the analysis and the bytes are
        // what the workers need.
        made = std::make_shared<const Source>(LoadedDocument::open(from)->source());
    } catch (...) {
        if (publish) {
            lock.lock();
            analysing = false;
            analysedReady.notify_all();
        }
        throw;
    }
    lock.lock();
    if (publish) {
        analysing = false;
        if (generation == wanted) {
            analysed = made;
            analysedGeneration = wanted;
        }
        analysedReady.notify_all();
    }
    return made;
}

void PageRun::Impl::workerLoop(int index) {
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<LoadedDocument> doc;
    std::unique_ptr<PageCopier> copier;
    unsigned parsed = 0; // the generation doc is of
    int copied = 0;      // pages copied from doc
    ParseGauge gauge(processAtStart);
    qint64 bound = kLeastParseBound; // what doc may hold before it starts again
    bool grown = false;              // doc holds more than bound
    int block = -1;                  // see pickJob
    // The first worker's first pages, while the run decides on them.
    std::unique_lock lock(mutex);
    bool probing = index == 0 && !decided;
    WorkerCost cost;
    Clock::time_point parseStarted;
    Clock::time_point firstWritten;
    int probed = 0;
    for (;;) {
        ++idle;
        if (probing && queue.empty() && !finishing) {
            // Nothing more to measure: the pages asked so far are all there is.
            probing = false;
            decide(cost);
        }
        work.wait(lock, [this] { return finishing || !queue.empty(); });
        --idle;
        if (finishing)
            break;
        const JobPtr job = pickJob(block);
        job->state = Job::State::Writing;
        job->startedAtTurn = job->atTurn;
        job->startedAlone = oneAtATime;
        ++writing;
        const unsigned wanted = generation;
        const std::vector<int> pages = job->pages;
        const PageCopier::Outline outline =
            job->outline ? PageCopier::Outline::Kept : PageCopier::Outline::OfSeveralPages;
        const QString destination = job->destination;
        lock.unlock();

        std::unique_ptr<AtomicFile> file;
        std::optional<PdfError> error;
        FileStamp stamp;
        try {
            if (!doc || parsed != wanted || (grown && !doc->listsEveryPage())) {
                copied = 0;
                grown = false;
                copier.reset();
                if (doc) {
                    doc.reset();
                    --liveParses;
                }
                const std::shared_ptr<const Source> from = sourceFor(wanted);
                parseStarted = Clock::now();
                gauge.begin();
                doc = LoadedDocument::open(*from);
                ++liveParses;
                parsed = wanted;
            }
            for (const int page : pages)
                checkPage(page, doc->pageCount(), doc->shownPath());
            if (!copier)
                copier = std::make_unique<PageCopier>(*doc);
            const Destination checked = Destination::check(destination);
            bool sweep = false;
            {
                const std::lock_guard folders(mutex);
                sweep = swept.insert(checked.folder).second;
            }
            if (sweep)
                sweepLeftovers(checked.folder);
            file = std::make_unique<AtomicFile>(checked, FileAccess::Shared, options.naming);
            copied += int(pages.size());
            copier->write(pages, *file, outline);
            file->flush();
            stamp = doc->stamp();
        } catch (...) {
            file.reset();
            error = errors::fromCurrentException(source.given);
        }
        // What the page's copy freed, back in the heap before the next page:
        // 192 MB at the peak against 158 MB, 10,000 pages of a manual and 5
        // workers, in the same time.
        heap::collectThisThread();
        if (doc) {
            const std::optional<qint64> held = gauge.held(liveParses);
            if (held && copied == 1)
                // What most pages reach, got back by every new parse.
                bound = std::max<qint64>(kLeastParseBound, kWarmUpsPerBound * *held);
            grown = held ? *held > bound : copied >= kPagesPerParse;
            if (probing) {
                const Clock::time_point now = Clock::now();
                if (++probed == 1) {
                    firstWritten = now;
                    cost.start = now - parseStarted;
                    cost.perPage = cost.start;
                } else {
                    cost.perPage = (now - firstWritten) / (probed - 1);
                }
                cost.pagesLeft = std::max(0, doc->pageCount() - probed);
                cost.bytes = held ? kMemoryPerParseByte * std::max(bound, *held)
                                  : estimatedWorkerBytes(doc->pageCount());
            }
        }

        lock.lock();
        if (probing && (probed >= kProbePages || !doc)) {
            probing = false;
            decide(cost);
        }
        if (job->dropped || (oneAtATime && !job->atTurn)) {
            // Dropped, or written ahead while space is short: closed before
            // it stops counting as written, so that the page at the turn
            // gets its space.
            lock.unlock();
            file.reset();
            lock.lock();
            if (!job->dropped) {
                job->error.reset();
                job->state = Job::State::Parked;
            }
            --writing;
            done.notify_all();
            continue;
        }
        const bool full = isNoSpace(error) && !oneAtATime;
        job->file = std::move(file);
        job->error = std::move(error);
        job->stamp = stamp;
        job->generation = wanted;
        job->state = Job::State::Done;
        if (full) {
            // At once, not when the caller gets here: the pages written
            // ahead give their space back, before this worker stops
            // counting as writing.
            std::vector<std::unique_ptr<AtomicFile>> dropped;
            goOneAtATime(dropped);
            lock.unlock();
            dropped.clear();
            lock.lock();
        }
        --writing;
        done.notify_all();
    }
    if (probing)
        decide(cost);
    blocksTaken.erase(block);
    lock.unlock();
    // Released here, on this thread, which the run's end joins, and given
    // back to the system: no other parse of this thread takes it up.
    heap::releaseAtOnce([&] {
        copier.reset();
        if (doc) {
            doc.reset();
            --liveParses;
        }
    });
}

PageRun::PageRun(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

PageRun::~PageRun() {
    finish(std::chrono::milliseconds(0));
    for (std::thread& thread : d->threads)
        thread.join();
    if (!d->threads.empty())
        heap::returnFreeMemory();
}

int PageRun::workers() const {
    return d->options.workers;
}

int PageRun::startedWorkers() const {
    const std::lock_guard lock(d->mutex);
    return int(d->threads.size());
}

int PageRun::aheadLimit() const {
    return d->aheadLimit;
}

int PageRun::pending() const {
    const std::lock_guard lock(d->mutex);
    return int(d->jobs.size());
}

bool PageRun::isAsked(int page) const {
    const std::lock_guard lock(d->mutex);
    return d->jobs.count(page) > 0;
}

void PageRun::ask(int page, const QString& destination) {
    const std::lock_guard lock(d->mutex);
    if (d->finishing || d->jobs.count(page))
        return;
    d->addJob(page, {page}, destination, false);
}

void PageRun::askPages(int key, const std::vector<int>& pages, const QString& destination,
                       bool outline) {
    const std::lock_guard lock(d->mutex);
    if (d->finishing || d->jobs.count(key) || pages.empty())
        return;
    d->addJob(key, pages, destination, false)->outline = outline;
}

bool PageRun::name(int page, const QString& destination, std::chrono::milliseconds wait) {
    std::vector<std::unique_ptr<AtomicFile>> dropped; // closed after the lock is let go
    std::unique_ptr<AtomicFile> file;
    bool alone = false; // written with no page ahead taking space
    std::vector<int> pages;
    bool outline = false;
    {
        std::unique_lock lock(d->mutex);
        if (d->finishing)
            return false;
        const auto found = d->jobs.find(page);
        const JobPtr job =
            found != d->jobs.end() ? found->second : d->addJob(page, {page}, destination, true);
        if (!job->atTurn) {
            job->atTurn = true;
            if (job->state == Job::State::Queued) {
                // Before every page asked ahead of it.
                d->queue.erase(std::find(d->queue.begin(), d->queue.end(), job));
                d->queue.push_front(job);
            }
        }
        const auto written = [&] {
            d->startAlone(job);
            return job->state == Job::State::Done;
        };
        if (!d->done.wait_for(lock, wait, written))
            return false;
        if (job->generation != d->generation || (job->error && !job->startedAtTurn)) {
            // Written from an older version of the file, or failed ahead of
            // the turn, when things may have stood otherwise: written anew.
            d->requeueFirst(job, dropped);
            return false;
        }
        if (isNoSpace(job->error) && !job->startedAlone) {
            // The disk filled while pages written ahead took space: written
            // again, alone, before it counts as not fitting.
            d->requeueFirst(job, dropped);
            return false;
        }
        if (job->error) {
            const PdfError error = *job->error;
            d->jobs.erase(page);
            throw error;
        }
        // The file must still be the version the page was copied from.
        if (FileStamp::of(d->source.path) != job->stamp) {
            d->restart(job, dropped);
            return false;
        }
        file = std::move(job->file);
        alone = job->startedAlone;
        pages = job->pages;
        outline = job->outline;
        d->jobs.erase(page);
    }
    try {
        file->commitAs(Destination::check(destination));
    } catch (const PdfError& e) {
        if (e.kind() != PdfError::Kind::NoSpace || alone)
            throw;
        // No space for its name while pages written ahead took space: the
        // page is written again, alone.
        file.reset();
        const std::lock_guard lock(d->mutex);
        if (!d->oneAtATime)
            d->goOneAtATime(dropped);
        if (!d->finishing && !d->jobs.count(page)) {
            const JobPtr again = d->addJob(page, pages, destination, true);
            again->atTurn = true;
            again->outline = outline;
        }
        return false;
    }
    return true;
}

void PageRun::discard(int page) {
    std::unique_ptr<AtomicFile> file;
    const std::lock_guard lock(d->mutex);
    const auto found = d->jobs.find(page);
    if (found == d->jobs.end())
        return;
    const JobPtr job = found->second;
    d->jobs.erase(found);
    switch (job->state) {
    case Job::State::Queued:
        d->queue.erase(std::find(d->queue.begin(), d->queue.end(), job));
        break;
    case Job::State::Parked:
        break;
    case Job::State::Writing:
        job->dropped = true;
        break;
    case Job::State::Done:
        file = std::move(job->file);
        break;
    }
}

bool PageRun::finish(std::chrono::milliseconds wait) {
    std::vector<std::unique_ptr<AtomicFile>> dropped;
    std::unique_lock lock(d->mutex);
    if (!d->finishing) {
        d->finishing = true;
        for (auto& [page, job] : d->jobs) {
            job->dropped = true;
            if (job->file)
                dropped.push_back(std::move(job->file));
        }
        d->jobs.clear();
        d->queue.clear();
        d->work.notify_all();
    }
    return d->done.wait_for(lock, wait, [this] { return d->writing == 0; });
}

namespace engine {

std::unique_ptr<PageRun> makePageRun(const LoadedDocument::Source& source,
                                     const PageRunOptions& options) {
    PageRunOptions checked = options;
    checked.workers = std::max(1, options.workers);
    return std::make_unique<PageRun>(std::make_unique<PageRun::Impl>(source, checked));
}

int workersFor(const WorkerCost& cost, const PageRunOptions& options) {
    qint64 workers = std::max(1, options.workers);
    if (options.memoryBudget > 0 && cost.bytes > 0)
        workers = std::min(workers, std::max<qint64>(1, options.memoryBudget / cost.bytes));
    if (options.byCost && cost.start.count() > 0) {
        // With w workers a run takes about start + work / w; past the
        // square root of work / start, one more saves less than it costs.
        const double work = std::max(0, cost.pagesLeft) * cost.perPage.count();
        const qint64 worth = qint64(std::ceil(std::sqrt(work / cost.start.count())));
        workers = std::clamp<qint64>(worth, 1, workers);
    }
    return int(workers);
}

qint64 documentMemoryShare(qint64 fileBytes) {
    return std::max(kLeastDocumentShare, kShareOfFileBytes * fileBytes);
}

qint64 runMemoryBudget() {
    qint64 budget = 0;
    // The memory available, as the system counts it (free, and caches it
    // would give up); the physical memory where it does not say.
    if (FILE* info = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        long long kb = 0;
        while (std::fgets(line, sizeof line, info))
            if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1)
                break;
        std::fclose(info);
        budget = qint64(kb) * 1024 / 2;
    }
    if (budget <= 0) {
        const long memoryPages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        if (memoryPages > 0 && pageSize > 0)
            budget = qint64(memoryPages) * pageSize / 4;
    }
    bool set = false;
    const qint64 ceiling = qEnvironmentVariableIntValue("PAGELIFT_RUN_MEMORY_MB", &set);
    if (set && ceiling > 0)
        budget = budget > 0 ? std::min(budget, ceiling << 20) : ceiling << 20;
    return budget;
}

int defaultWorkers(int pages) {
    WorkerCost estimate;
    estimate.bytes = estimatedWorkerBytes(pages);
    PageRunOptions options;
    options.workers = std::max(1, QThread::idealThreadCount());
    options.memoryBudget = runMemoryBudget();
    return workersFor(estimate, options);
}

} // namespace engine
