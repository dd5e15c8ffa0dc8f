#pragma once

// The engine's one entry point. The types its operations hand out have
// headers of their own, below this one, which the engine's units use too.
#include "PdfError.h"
#include "PdfOutline.h"
#include "PdfPageLabels.h"
#include "PdfPageRun.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// One loaded PDF document with a current page. Structure work (load, count,
// copy, repair) is done with qpdf, rendering by a helper program (below).
// Every operation that fails throws PdfError. Every file the engine writes is
// written to a new temporary file in the destination's folder and renamed
// into place, so a failure never leaves a half-written file and a link
// planted at the destination's name is replaced, not followed.
//
// Pages are drawn by a helper program, pagelift-render, installed beside the
// program (../libexec/pagelift/pagelift-render from the folder of the running
// program's file): each engine that opens a document starts one, which opens
// the document while the caller lists its pages and keeps it for every render.
// A render that passes its deadline, or that its caller stops, kills the
// helper; so does the engine's end. A helper that crashes fails the render in
// hand and the next render starts a new one. Nothing of it runs in the
// program: no Poppler, no signal handler, and no thread but the one that
// waits for pictures drawn ahead (RenderPageAhead). Heap tuning and a
// renderer started ahead are the program's choice: main() calls
// tuneProcessHeap() and keepRendererReady().
class PdfEngine {
public:
    // Whether the engine draws pages. One made with Previews::None starts no
    // helper program (a command line that only writes pages needs none);
    // RenderPage then fails (RenderFailed).
    enum class Previews { Drawn, None };

    explicit PdfEngine(Previews previews = Previews::Drawn);
    ~PdfEngine();
    PdfEngine(const PdfEngine&) = delete;
    PdfEngine& operator=(const PdfEngine&) = delete;

    // Loads the document at path (password may be empty): its pages are
    // listed and analysed (what a copy needs of them), then the parse keeps
    // only its bytes and that analysis, and reads again what later calls
    // need (a document with a form, or one repaired, keeps the parse that
    // listed it). Opening the document
    // that is already loaded reuses the parsed document while the file is the
    // one parsed (the same file, size and modification time to the
    // nanosecond); so do CopyPagesToFile and RewriteFile of that path, each
    // checking the file anew. The current page becomes 1.
    void OpenDocument(const QString& path, const QString& password);

    // Page count of the loaded document.
    int CountPages() const;

    // Makes page (1-based) the current page; throws when out of range.
    void GoToPage(int page);

    static constexpr int FormatJpeg = 1; // RenderPage's image format

    // Writes page of the loaded document as a JPEG image at path, at dpi dots
    // per inch; a page whose picture would be longer than 2,000 pixels on a
    // side (a poster) is drawn at the resolution that makes that side 2,000
    // pixels. format must be FormatJpeg. A render that runs longer than the
    // render timeout is abandoned with a PdfError (RenderTimeout). The image
    // is readable by its owner only: it shows a page of a document that may be
    // protected.
    void RenderPage(int dpi, int page, int format, const QString& path);

    // As above; while it waits for the picture it calls whileWaiting about
    // every 10 ms on this thread (a window lets its events run there), and
    // abandons the render with a PdfError (Cancelled) when it answers false.
    // whileWaiting may use this engine (a page copied, the document opened
    // again), but must not destroy it.
    void RenderPage(int dpi, int page, int format, const QString& path,
                    const std::function<bool()>& whileWaiting);

    // Draws page of the loaded document into path as RenderPage(dpi, page,
    // FormatJpeg, path) does, but on a thread and a helper program of its
    // own: for the picture the user is likely to want next, drawn while they
    // look at this one. Neither this thread nor RenderPage ever waits for it. One at a
    // time: a new one, StopRenderAhead(), another document opened, a copy of
    // the loaded document, a run and the engine's end stop the one under way.
    // done(drawn) is called once for each, on the drawing's own thread (on
    // this one, for one stopped before it started): drawn is true when the
    // picture is at path. done must only hand the answer on to the caller's
    // thread, and must not use this engine. Throws PdfError, as RenderPage
    // does, for no document or a page beyond it.
    void RenderPageAhead(int dpi, int page, const QString& path,
                         std::function<void(bool drawn)> done);

    // Stops the drawing ahead under way, if any (its done gets false).
    void StopRenderAhead();

    // Stops the drawing ahead, if any, and waits until it has ended: nothing
    // drawn ahead is written once this returns (a window about to remove its
    // folder calls it). A later RenderPageAhead starts it again.
    void EndRenderAhead();

    // Writes a new PDF at destination holding the pages that the page-list
    // text names ("7", or "2,5,9" in that order) of the source file, with
    // their annotations, links and form fields, page labels renumbered, the
    // document information and the source's encryption. Resources are pruned
    // to what the copied pages use; broken annotations, and links to pages
    // the new file does not hold, are left out. A file of more than one page
    // keeps the outline entries that lead to its pages (see outline()),
    // leading to their new places. The file gets the permissions of any new
    // file of the user's (0666 less the umask). The first copy of an engine
    // into a folder removes what killed runs left there (hidden files of its
    // own naming that no living writer holds).
    void CopyPagesToFile(const QString& source, const QString& password, const QString& destination,
                         const QString& pages);

    // The loaded document's outline: the entries that lead to one of its
    // pages (by a destination, a named one or a GoTo action) and the entries
    // with such entries below them, nested as the document nests them. An
    // entry whose target is broken or missing, or that comes round again in a
    // loop, is left out; an outline that cannot be read at all is empty.
    std::vector<OutlineEntry> outline() const;

    // The pieces of text page (1-based) of the loaded document shows, in the
    // order its contents show them, each where its line is (as
    // OutlineEntry::top) and how tall: those within its crop box. None for a
    // page that shows no text of its own (text inside form XObjects is not
    // read), or that is turned. Throws PdfError for no document or a page
    // beyond it.
    std::vector<PageTextLine> pageText(int page) const;

    // The loaded document's page labels; empty when it gives none.
    PageLabels pageLabels() const;

    static constexpr int InfoLoadStatus = 2; // QueryDocumentInfo kind: how the document loaded
    static constexpr int LoadedCleanly = 1;  // its answers
    static constexpr int LoadedRepaired = 3;

    // Kind InfoLoadStatus: how the loaded document was read, LoadedCleanly,
    // or LoadedRepaired when it was damaged and qpdf reconstructed it. Other
    // kinds answer 0.
    int QueryDocumentInfo(int kind) const;

    // Writes a clean, repaired copy of source with the same pages at
    // destination, readable by its owner only (it holds every page of a
    // document that may be protected).
    void RewriteFile(const QString& source, const QString& destination, const QString& password);

    // Starts writing pages of the document at source, each into a file of
    // its own, on worker threads (see PageRun): of the loaded document's
    // bytes while source is still that file, else each worker reads the file.
    // workers is the most it may use (0 or less: defaultRunWorkers() for this
    // document, of which the run starts only as many as are worth it, by
    // what its first pages cost). Never more start than fit in the memory
    // budget (half the memory available, at most PAGELIFT_RUN_MEMORY_MB
    // megabytes where that is set), as the first worker's first pages measure
    // a worker. Nothing is written until pages are asked for.
    std::unique_ptr<PageRun> startPageRun(const QString& source, const QString& password,
                                          int workers);

    // The most workers a run of the loaded document uses when not told: one
    // per core, and no more than the memory budget holds at an estimate of a
    // worker's memory made before any page is copied (its parse's bound, or
    // more for a long document). The run itself may start fewer.
    int defaultRunWorkers() const;

    // How long one RenderPage may take before it is abandoned (milliseconds).
    void setRenderTimeout(int milliseconds);

    // How many times a document has been parsed by this object (for tests of
    // the reuse of a loaded document).
    int parseCount() const;

    // Keeps the large buffers that writing a copy gathers streams in inside
    // the heap, instead of a fresh mapping for each (a third of the time of
    // copying pages with large images). Changes the allocator of the whole
    // process, once; the program's main() calls it before any engine is made.
    static void tuneProcessHeap();

    // The end of a run gives back to the system the memory its workers held,
    // for a window that lives on after it. A program that ends when its runs
    // end (a command line splitting many documents, one run each) calls this
    // once: nothing is given back then, which would cost every thread of the
    // process the unmapping after each run.
    static void keepMemoryAfterRuns();

    // Keeps one page renderer (a helper program) started ahead for the next
    // document that is opened, until the process ends, so that the first
    // preview of a document waits for no program to start. Starts a process;
    // the program's main() calls it.
    static void keepRendererReady();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
