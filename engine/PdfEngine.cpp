// The public operations, and which parse of a document serves each call. The
// work is done by the units in src/ (see each one's header):
//   LoadedDocument  a parse by qpdf, the stamp of its file, the repaired copy
//   PageAnalysis    where the pages are and what they inherit, found once
//                   for the parses of a run
//   FileStamp       what tells one version of a file from another
//   PageList        the page-list text and page ranges
//   PageCopier      pages into a new file (with ResourcePruner, and
//                   SourceOutline for the outline of a combined file)
//   SourceOutline   the outline, read for the window and for copies
//   PageLabels      the page labels, read for the window
//   PageText        where a page's text begins, for chapters that start mid-page
//   PageRun         one-page copies on worker threads, named by the caller
//   AtomicFile      every file written
//   Renderer        pages drawn, by the helper program (RenderProcess,
//                   RenderProtocol; the helper itself is in helper/)
//   RenderAhead     pages drawn ahead, on a thread and a helper of their own
//   HeapPolicy      the heap settings, and memory given back after a run
//   Errors          every failure's sentence

#include "PdfEngine.h"

#include "src/AtomicFile.h"
#include "src/Errors.h"
#include "src/HeapPolicy.h"
#include "src/LoadedDocument.h"
#include "src/Outline.h"
#include "src/PageCopy.h"
#include "src/PageLabels.h"
#include "src/PageList.h"
#include "src/PageRun.h"
#include "src/PageText.h"
#include "src/RenderAhead.h"
#include "src/RenderProcess.h"
#include "src/Renderer.h"

#include <QFileInfo>

#include <algorithm>
#include <set>

using namespace engine;

namespace {

// Every qpdf or library exception leaves as PdfError naming the file.
template <typename F> auto guarded(const QString& path, F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const std::exception&) {
        throw errors::fromCurrentException(path); // a PdfError as it is
    }
}

// A preview of a poster at 72 dpi would be 14,400 pixels on a side (a
// gigabyte to draw); no screen shows more than this.
constexpr int kLongestPictureSide = 2000;

RenderSource renderSourceOf(const LoadedDocument& doc) {
    return {doc.path(), doc.shownPath(), doc.password().toUtf8(), doc.stamp()};
}

// The renderer of an engine that draws no pages: no helper program.
class NoRenderer : public Renderer {
public:
    void preload(const RenderSource&) override {}
    QByteArray render(const RenderSource& source, int page, int, int, std::chrono::milliseconds,
                      const RenderWait&) override {
        throw errors::renderFailed(source.shown, page);
    }
    void release() override {}
};

} // namespace

struct PdfEngine::Impl {
    explicit Impl(Previews previews)
        : renderer(previews == Previews::Drawn ? makeProcessRenderer()
                                               : std::make_unique<NoRenderer>()) {}

    std::unique_ptr<LoadedDocument> doc;
    std::unique_ptr<PageCopier> copier; // of doc, made on its first copy
    std::unique_ptr<Renderer> renderer;
    int currentPage = 0;
    int renderTimeout = 5000;
    int parses = 0;
    // Folders swept of what killed runs left there (sweepLeftovers), once
    // each, on the first copy into them.
    std::set<QByteArray> swept;
    // Pages drawn ahead, made by the first; last, so that it stops first.
    std::unique_ptr<RenderAhead> ahead;

    // Stops the drawing ahead and lets go of its helper: the document is
    // replaced, or a run wants the memory.
    void releaseAhead() {
        if (ahead)
            ahead->release();
    }

    // The loaded document is still the file at path, opened with password.
    bool holds(const QString& path, const QString& password) const {
        return doc && doc->isStill(path, password);
    }

    LoadedDocument& requireDoc() const {
        if (!doc)
            throw errors::noDocument();
        return *doc;
    }

    std::unique_ptr<LoadedDocument> parse(const QString& path, const QString& password) {
        auto parsed = LoadedDocument::open(path, password);
        ++parses;
        return parsed;
    }

    // Parses path as the loaded document, the renderer's helper opening it
    // side by side (the first preview then only draws).
    void load(const QString& path, const QString& password) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        renderer->preload({absolute, path, password.toUtf8(), FileStamp::of(absolute)});
        std::unique_ptr<LoadedDocument> parsed;
        try {
            parsed = parse(path, password);
        } catch (...) {
            renderer->preload(doc ? renderSourceOf(*doc) : RenderSource());
            throw;
        }
        // Listed, it keeps only what later calls need: its bytes, the
        // analysis of its pages and what those calls read (a run starting
        // would have it forget the rest anyway).
        try {
            heap::releaseAtOnce([&] { parsed->forgetResolved(); });
        } catch (const std::exception&) {
            // Its pages cannot be analysed (a copy will say why): it stays
            // as it was listed.
        }
        copier.reset();
        releaseAhead();
        doc = std::move(parsed);
        // Kept when the file is the one preloaded, else opened afresh.
        renderer->preload(renderSourceOf(*doc));
    }

    // The loaded document while path is still that file (qpdf keeps what it
    // has resolved: measured on documents of 20,000 and 30,000 pages, the
    // copies add little to what loading takes, so the document is kept for
    // the whole run); otherwise a parse of its own, held in scratch.
    LoadedDocument& source(const QString& path, const QString& password,
                           std::unique_ptr<LoadedDocument>& scratch) {
        if (holds(path, password))
            return *doc;
        scratch = parse(path, password);
        return *scratch;
    }
};

PdfEngine::PdfEngine(Previews previews) : d(std::make_unique<Impl>(previews)) {}
PdfEngine::~PdfEngine() = default;

void PdfEngine::tuneProcessHeap() {
    heap::keepLargeBuffers();
}

void PdfEngine::keepMemoryAfterRuns() {
    heap::keepFreeMemory();
}

void PdfEngine::keepRendererReady() {
    keepHelperReady();
}

void PdfEngine::OpenDocument(const QString& path, const QString& password) {
    guarded(path, [&] {
        if (!d->holds(path, password))
            d->load(path, password);
        d->currentPage = 1;
    });
}

int PdfEngine::CountPages() const {
    return d->requireDoc().pageCount();
}

void PdfEngine::GoToPage(int page) {
    const LoadedDocument& doc = d->requireDoc();
    checkPage(page, doc.pageCount(), doc.shownPath());
    d->currentPage = page;
}

void PdfEngine::RenderPage(int dpi, int page, int format, const QString& path) {
    RenderPage(dpi, page, format, path, {});
}

void PdfEngine::RenderPage(int dpi, int page, int format, const QString& path,
                           const std::function<bool()>& whileWaiting) {
    // Copies: whileWaiting may open the document again.
    const LoadedDocument& doc = d->requireDoc();
    const QString shown = doc.shownPath();
    const int pageCount = doc.pageCount();
    const RenderSource source = renderSourceOf(doc);
    guarded(shown, [&] {
        if (format != FormatJpeg)
            throw errors::imageFormat(path, format);
        if (dpi < 1 || dpi > 2400)
            throw errors::resolution(path, dpi);
        checkPage(page, pageCount, shown);
        const Destination dest = Destination::check(path);
        const QByteArray jpeg =
            d->renderer->render(source, page, dpi, kLongestPictureSide,
                                std::chrono::milliseconds(d->renderTimeout), whileWaiting);
        // It shows a page of a document that may be protected.
        writeAtomically(dest, FileAccess::OwnerOnly,
                        [&](AtomicFile& out) { out.write(jpeg.constData(), size_t(jpeg.size())); });
    });
}

void PdfEngine::RenderPageAhead(int dpi, int page, const QString& path,
                                std::function<void(bool drawn)> done) {
    const LoadedDocument& doc = d->requireDoc();
    const QString shown = doc.shownPath();
    guarded(shown, [&] {
        if (dpi < 1 || dpi > 2400)
            throw errors::resolution(path, dpi);
        checkPage(page, doc.pageCount(), shown);
    });
    if (!d->ahead)
        d->ahead =
            std::make_unique<RenderAhead>([] { return makeProcessRenderer(HelperStart::New); });
    RenderAhead::Request request;
    request.source = renderSourceOf(doc);
    request.page = page;
    request.dpi = dpi;
    request.longestSide = kLongestPictureSide;
    request.timeout = std::chrono::milliseconds(d->renderTimeout);
    request.path = path;
    d->ahead->draw(std::move(request), std::move(done));
}

void PdfEngine::StopRenderAhead() {
    if (d->ahead)
        d->ahead->stop();
}

void PdfEngine::EndRenderAhead() {
    // Its end waits for its thread, which writes nothing once told to quit.
    d->ahead.reset();
}

void PdfEngine::CopyPagesToFile(const QString& source, const QString& password,
                                const QString& destination, const QString& pages) {
    guarded(source, [&] {
        std::unique_ptr<LoadedDocument> scratch;
        LoadedDocument& src = d->source(source, password, scratch);
        const bool loaded = &src == d->doc.get();
        // A run copies from the loaded document: the preview's helper, and
        // the memory it holds, go for it (a preview during it starts another).
        if (loaded) {
            d->renderer->release();
            d->releaseAhead();
        }
        const std::vector<int> list = parsePageList(pages, src.pageCount(), source);
        const Destination dest = Destination::check(destination);
        if (d->swept.insert(dest.folder).second)
            sweepLeftovers(dest.folder);
        std::unique_ptr<PageCopier> scratchCopier;
        if (loaded && !d->copier)
            d->copier = std::make_unique<PageCopier>(src);
        else if (!loaded)
            scratchCopier = std::make_unique<PageCopier>(src);
        (loaded ? *d->copier : *scratchCopier).copy(list, dest);
    });
}

std::vector<OutlineEntry> PdfEngine::outline() const {
    return d->requireDoc().outline()->entries();
}

std::vector<PageTextLine> PdfEngine::pageText(int page) const {
    LoadedDocument& doc = d->requireDoc();
    checkPage(page, doc.pageCount(), doc.shownPath());
    return textOf(doc.page(page));
}

PageLabels PdfEngine::pageLabels() const {
    return readPageLabels(d->requireDoc());
}

int PdfEngine::QueryDocumentInfo(int kind) const {
    if (kind != InfoLoadStatus)
        return 0;
    return d->requireDoc().damaged() ? LoadedRepaired : LoadedCleanly;
}

void PdfEngine::RewriteFile(const QString& source, const QString& destination,
                            const QString& password) {
    guarded(source, [&] {
        std::unique_ptr<LoadedDocument> scratch;
        LoadedDocument& src = d->source(source, password, scratch);
        const Destination dest = Destination::check(destination);
        src.writeRepairedCopy(dest, source);
    });
}

std::unique_ptr<PageRun> PdfEngine::startPageRun(const QString& source, const QString& password,
                                                 int workers) {
    return guarded(source, [&] {
        LoadedDocument::Source from;
        if (d->holds(source, password)) {
            from = d->doc->source();
            // The run's workers read what they need from the bytes: the
            // loaded parse keeps none of what the calls since it was loaded
            // resolved.
            heap::releaseAtOnce([&] {
                d->copier.reset();
                d->doc->forgetResolved();
            });
            // As a copy does: the preview's helpers go for the run.
            d->renderer->release();
            d->releaseAhead();
        } else {
            from.path = QFileInfo(source).absoluteFilePath();
            from.given = source;
            from.password = password;
        }
        PageRunOptions options;
        options.workers = workers > 0 ? workers : defaultRunWorkers();
        options.byCost = workers <= 0;
        options.memoryBudget = runMemoryBudget();
        if (options.byCost)
            options.memoryBudget =
                std::min(options.memoryBudget, documentMemoryShare(QFileInfo(source).size()));
        return makePageRun(from, options);
    });
}

int PdfEngine::defaultRunWorkers() const {
    return defaultWorkers(d->doc ? d->doc->pageCount() : 0);
}

void PdfEngine::setRenderTimeout(int milliseconds) {
    d->renderTimeout = std::max(0, milliseconds);
}

int PdfEngine::parseCount() const {
    return d->parses;
}
