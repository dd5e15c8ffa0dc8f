#pragma once

#include "AtomicFile.h"
#include "LoadedDocument.h"
#include "PdfPageRun.h"

#include <chrono>
#include <memory>

// The run of one-page copies on worker threads behind PageRun (see its
// contract in PdfPageRun.h). Each worker is a thread with a parse of its own
// (LoadedDocument and PageCopier, never shared) made from the run's analysis
// of the pages, that takes the pages asked for from one queue; what it writes is handed to the
// caller's thread only as a whole, unnamed AtomicFile, or as the PdfError that stopped it.
namespace engine {

struct PageRunOptions {
    // The most workers it starts (at least 1). Each starts as pages wait
    // for one, within the two rules below.
    int workers = 1;
    // Starts fewer where that is as quick: from what the first worker's
    // first pages took (see workersFor).
    bool byCost = false;
    // The memory the workers may hold together (bytes; 0: no limit): no
    // more workers start than it holds, as the first one's first pages
    // measure a worker (one always starts).
    qint64 memoryBudget = 0;
    // Named: the hidden named files that serve where unnamed ones cannot be
    // linked in (for tests of that case).
    AtomicFile::Naming naming = AtomicFile::Naming::Unnamed;
};

// What the first worker of a run measured of its first pages.
struct WorkerCost {
    // Its parse made and its first page written: what each worker costs to
    // start (the run's analysis of the pages left out).
    std::chrono::duration<double> start{0};
    // Each page after the first, on average.
    std::chrono::duration<double> perPage{0};
    // The document's pages after those.
    int pagesLeft = 0;
    // The most a worker holds (its parse's bound, or what it holds when
    // more); -1 when the heap cannot say.
    qint64 bytes = -1;
};

// How many workers a run with options starts once its first worker has
// measured cost: no more than options.workers, nor than its memory budget
// holds (at least one); by cost, as many as keep each busy for a good many
// times what it costs to start one (the square root of the work left over
// the start: a few for a short document of cheap pages, every core for a
// long one).
int workersFor(const WorkerCost& cost, const PageRunOptions& options);

// A run over source (its bytes, or the file read again when it holds none;
// its analysis, or one made by the first worker when it holds none).
std::unique_ptr<PageRun> makePageRun(const LoadedDocument::Source& source,
                                     const PageRunOptions& options);

// The memory the workers of a run over a file of fileBytes bytes take when
// the run chooses how many start: 16 times the file's size, at least 64 MB.
qint64 documentMemoryShare(qint64 fileBytes);

// The memory a run's workers may hold together on this machine: half the
// memory available now, and no more than PAGELIFT_RUN_MEMORY_MB megabytes
// where that is set.
qint64 runMemoryBudget();

// The most workers a run of a document of pages pages starts when not told,
// on this machine: one per core, within runMemoryBudget() at an estimate of
// what a worker holds before any is measured (see
// PdfEngine::defaultRunWorkers).
int defaultWorkers(int pages);

} // namespace engine
