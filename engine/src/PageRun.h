#pragma once

#include "AtomicFile.h"
#include "LoadedDocument.h"
#include "PdfPageRun.h"

#include <memory>

// The run of one-page copies on worker threads behind PageRun (see its
// contract in PdfPageRun.h). Each worker is a thread with a parse of its own
// (LoadedDocument and PageCopier, never shared) made from the run's analysis
// of the pages, that takes the pages asked for from one queue; what it writes is handed to the
// caller's thread only as a whole, unnamed AtomicFile, or as the PdfError that stopped it.
namespace engine {

struct PageRunOptions {
    int workers = 1; // at least 1
    // Named: the hidden named files that serve where unnamed ones cannot be
    // linked in (for tests of that case).
    AtomicFile::Naming naming = AtomicFile::Naming::Unnamed;
};

// A run over source (its bytes, or the file read again when it holds none;
// its analysis, or one made by the first worker when it holds none).
std::unique_ptr<PageRun> makePageRun(const LoadedDocument::Source& source,
                                     const PageRunOptions& options);

// The workers a run of a document of pages pages uses when not told, on this
// machine (see PdfEngine::defaultRunWorkers).
int defaultWorkers(int pages);

} // namespace engine
