// Where one run worker's memory goes: the steps of a worker (its parse made
// from the listing's analysis, then one page copied after another) on a
// thread of its own, as the run does them, with the process's resident
// memory and, where the C library's malloc is the heap, the bytes in use
// after each step and the most in use while each page was copied (sampled).
//
//     pagelift_memory DOC [PAGES [STEP]]   PAGES pages (default all), every
//                                          STEP-th from page 1 (default 1)
//
// Prints key=value lines: step=, pages=, ms= (since the start), rss_kb=,
// heap_kb= (in use after the step) and, with PAGELIFT_SAMPLE_PEAK set,
// heap_peak_kb= (the most in use during the step; the sampling slows every
// step). PAGELIFT_EVERY_PAGE set prints a line for every page.

#include "AtomicFile.h"
#include "HeapPolicy.h"
#include "LoadedDocument.h"
#include "PageCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

using namespace engine;

namespace {

qint64 residentKb() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return qint64(resident) * ::sysconf(_SC_PAGESIZE) / 1024;
}

// The bytes the C library's heap has handed out and not had back; 0 under
// another allocator (which mallinfo2 knows nothing of).
qint64 heapKb() {
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd) / 1024;
}

// The most heapKb() seen while a step runs, sampled on a thread of its own.
class PeakSampler {
public:
    PeakSampler()
        : m_thread([this] {
              // Sampling holds the heap's locks, which slows every step.
              if (!qEnvironmentVariableIsSet("PAGELIFT_SAMPLE_PEAK"))
                  return;
              while (!m_stop.load()) {
                  m_peak.store(std::max(m_peak.load(), heapKb()));
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          }) {}
    ~PeakSampler() {
        m_stop = true;
        m_thread.join();
    }
    // The peak since the last call.
    qint64 take() {
        const qint64 now = heapKb();
        return std::max(now, m_peak.exchange(now));
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_peak{0};
    std::thread m_thread;
};

const auto g_start = std::chrono::steady_clock::now();

void report(const char* step, int pages, qint64 peak = -1) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start)
            .count();
    std::printf("step=%s pages=%d ms=%.1f rss_kb=%lld heap_kb=%lld", step, pages, ms,
                static_cast<long long>(residentKb()), static_cast<long long>(heapKb()));
    if (peak >= 0)
        std::printf(" heap_peak_kb=%lld", static_cast<long long>(peak));
    if (const std::optional<size_t> thread = heap::threadBytesInUse())
        std::printf(" thread_kb=%lld", static_cast<long long>(*thread / 1024));
    std::printf("\n");
    std::fflush(stdout);
}

bool reported(int done, int total) {
    if (qEnvironmentVariableIsSet("PAGELIFT_EVERY_PAGE") || done == total || done <= 2)
        return true;
    for (int step = 5; step < total; step *= 10)
        if (done == step || done == step * 2)
            return true;
    return done % std::max(1, total / 10) == 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    heap::keepLargeBuffers();
    if (argc < 2) {
        std::fprintf(stderr, "usage: pagelift_memory DOC [PAGES]\n");
        return 2;
    }
    QTemporaryDir out;
    PeakSampler sampler;
    report("start", 0);

    // The listing, as the window and pagelift split hold it through a run.
    std::unique_ptr<LoadedDocument> listed = LoadedDocument::open(QString::fromLocal8Bit(argv[1]),
                                                                  QString());
    const int step = argc > 3 ? std::max(1, atoi(argv[3])) : 1;
    const int total = std::min(argc > 2 ? atoi(argv[2]) : listed->pageCount(),
                               (listed->pageCount() + step - 1) / step);
    report("listed", 0, sampler.take());
    const LoadedDocument::Source source = listed->source();
    report("analysed", 0, sampler.take());
    // As a run's start has the loaded parse do.
    bool forgot = false;
    heap::releaseAtOnce([&] { forgot = listed->forgetResolved(); });
    if (forgot)
        report("listing_forgot", 0, sampler.take());

    std::thread worker([&] {
        std::unique_ptr<LoadedDocument> doc = LoadedDocument::open(source);
        report("worker_parse", 0, sampler.take());
        auto copier = std::make_unique<PageCopier>(*doc);
        const Destination dest = Destination::check(out.filePath(QStringLiteral("page.pdf")));
        for (int done = 1; done <= total; ++done) {
            {
                // Written whole and dropped, as a page the run did not name.
                AtomicFile file(dest, FileAccess::Shared);
                copier->write({1 + (done - 1) * step}, file);
                file.flush();
            }
            const qint64 peak = sampler.take();
            if (reported(done, total))
                report("page", done, peak);
        }
        copier.reset();
        report("copier_released", total, sampler.take());
        doc.reset();
        report("parse_released", total, sampler.take());
    });
    worker.join();
    report("worker_ended", total, sampler.take());
    heap::returnFreeMemory();
    report("heap_returned", total, sampler.take());
    listed.reset();
    report("listing_released", total, sampler.take());
    heap::returnFreeMemory();
    report("heap_returned_again", total, sampler.take());
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    heap::returnFreeMemory();
    report("heap_returned_later", total, sampler.take());
    return 0;
}
