#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// Every failure of the engine. what() is a sentence a user can read, naming
// the file and the reason ("Report.pdf: not a PDF file"); callers decide by
// kind(), never by the text, and show reason() where the file is named
// already.
class PdfError : public std::runtime_error {
public:
    enum class Kind {
        NeedsPassword,   // protected, and opened without a password
        WrongPassword,   // protected, and the password given does not open it
        NotPdf,          // not a PDF file (also a folder, a named pipe, ...)
        NoSuchFile,      // nothing of that name
        ReadFailed,      // the system refused to read it
        Damaged,         // damaged beyond repair (or a repair that does not hold)
        Unsupported,     // uses a feature the engine does not support
        OutOfRange,      // a page the document does not have
        InvalidArgument, // a page list, image format, resolution or name that is not one
        RenderTimeout,   // a page took longer to render than the render timeout
        Cancelled,       // the caller stopped waiting for a render
        RenderFailed,    // a page that cannot be drawn
        WriteFailed,     // the destination cannot be written
        NoSpace,         // the destination's disk is full (or the user's quota used up)
        NoDocument,      // no document is loaded
        Other,           // anything else (a library failed in a way of its own)
    };

    // file is the document (or destination) the error is about, as the
    // caller gave it; what() names its file name, or is the reason alone
    // when file is empty.
    PdfError(Kind kind, const QString& file, const QString& reason);

    Kind kind() const { return m_kind; }
    QString file() const { return m_file; }
    // The sentence without the file name ("not a PDF file").
    QString reason() const { return m_reason; }

private:
    Kind m_kind;
    QString m_file;
    QString m_reason;
};

// One entry of a document's outline (its bookmarks) as a reader sees it.
struct OutlineEntry {
    QString title;
    // The page it leads to (1-based); for an entry that leads to none itself
    // (a heading over its chapters), the page of its first entry below.
    int page = 0;
    // Where on that page: the top of the view its destination names (/XYZ,
    // /FitH, /FitBH, /FitR), in the page's coordinates (points up from the
    // bottom); none for the page as a whole.
    std::optional<double> top;
    std::vector<OutlineEntry> children;
};

// A piece of text a page shows: where its line is (the baseline, in the
// page's coordinates, points up from the bottom) and how tall its font is
// there (points).
struct PageTextLine {
    double baseline = 0;
    double size = 0;
};

// The page labels of a document: what a viewer shows for a page in place of
// its number ("iv", "A-3"). Each range gives the pages from its first page
// on (up to the next range) the numbering style, prefix and first number
// the document names.
class PageLabels {
public:
    enum class Style { None, Decimal, UpperRoman, LowerRoman, UpperLetters, LowerLetters };
    struct Range {
        int firstPage = 1; // 1-based
        Style style = Style::None;
        QString prefix;
        int firstNumber = 1;
    };

    PageLabels() = default;
    // ranges in any order; the later of two that start on one page counts.
    explicit PageLabels(std::vector<Range> ranges);

    bool isEmpty() const { return m_ranges.empty(); }
    const std::vector<Range>& ranges() const { return m_ranges; }
    // The label of page (1-based): the prefix and the page's number in its
    // range's style; empty for a page before the first range.
    QString labelOf(int page) const;

private:
    std::vector<Range> m_ranges; // by first page, one per page
};

class PageRun;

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

    // Loads the document at path (password may be empty). Opening the document
    // that is already loaded reuses the parsed document while the file is the
    // one parsed (the same file, size and modification time to the
    // nanosecond); so do CopyPagesToFile and RewriteFile of that path, each
    // checking the file anew. The current page becomes 1.
    void OpenDocument(const QString& path, const QString& password);

    // Page count of the loaded document.
    int CountPages() const;

    // Makes page (1-based) the current page; throws when out of range.
    void GoToPage(int page);

    // Writes page of the loaded document as a JPEG image at path, at dpi dots
    // per inch; a page whose picture would be longer than 2,000 pixels on a
    // side (a poster) is drawn at the resolution that makes that side 2,000
    // pixels. format must be 1 (JPEG). A render that runs longer than the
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

    // Draws page of the loaded document into path as RenderPage(dpi, page, 1,
    // path) does, but on a thread and a helper program of its own: for the
    // picture the user is likely to want next, drawn while they look at this
    // one. Neither this thread nor RenderPage ever waits for it. One at a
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

    // Kind 2: how the loaded document was read: 1 cleanly, 3 damaged and
    // reconstructed. Other kinds answer 0.
    int QueryDocumentInfo(int kind) const;

    // Writes a clean, repaired copy of source with the same pages at
    // destination, readable by its owner only (it holds every page of a
    // document that may be protected).
    void RewriteFile(const QString& source, const QString& destination, const QString& password);

    // Starts writing pages of the document at source, each into a file of
    // its own, on worker threads (see PageRun): of the loaded document's
    // bytes while source is still that file, else each worker reads the file.
    // workers is how many it may use; 0 (or less) takes defaultRunWorkers()
    // for this document. Nothing is written until pages are asked for.
    std::unique_ptr<PageRun> startPageRun(const QString& source, const QString& password,
                                          int workers);

    // How many workers a run of the loaded document uses when not told: one
    // per core, and no more than fit in a quarter of the machine's memory
    // (each worker holds what the pages it copies reach, and its parse's
    // cross-reference table, which grow with the document).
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

// Pages of one document, each copied into a file of its own on worker
// threads ahead of the caller, who names them in its own order. Each worker
// has its own parse of the document (opened with its password), which reads
// the cross-reference table and resolves only what the worker's pages reach
// (where the pages are, and what they inherit, is found once for the run, by
// the loaded document's parse or the run's first), and copies a page as
// CopyPagesToFile does, into a new unnamed file in its destination's folder:
// the file has no name, and replaces nothing, until name() gives it its
// name. Whatever is written and not named is gone with the run, the
// program's end included: no file is left of it (where the system has no
// unnamed files, a killed program leaves the hidden named ones that serve
// instead, and the first page a run writes into a folder removes those that
// no living writer holds). Pages written ahead wait on disk, not in memory,
// and only those the caller asks for are written; memory grows with the
// workers, each by what its pages reach.
//
// A PageRun is used by one thread (the caller's), which may hand it whole
// to another to end it; its workers touch no object of the caller's. Made
// by PdfEngine::startPageRun.
class PageRun {
public:
    struct Impl;
    explicit PageRun(std::unique_ptr<Impl> impl);
    // Stops the workers and waits for each to end the page in hand and to
    // release its parse (a while for a long document: a caller that must not
    // wait hands the finished run to a thread of its own to end it).
    ~PageRun();
    PageRun(const PageRun&) = delete;
    PageRun& operator=(const PageRun&) = delete;

    // How many workers it may use; they start as pages are asked for.
    int workers() const;
    // How many pages are worth asking for ahead: pages differ in cost and are
    // named in order, so a worker keeps busy only with many pages beyond the
    // one the caller waits for; each waits as an open file, within what the
    // system lets a process keep open.
    int aheadLimit() const;
    // Pages asked for and neither named nor dropped yet.
    int pending() const;
    bool isAsked(int page) const;

    // Asks for page (1-based) to be written ahead for destination, a file
    // name in a folder that exists. Pages are written in the order asked;
    // a page asked already stays as it is.
    void ask(int page, const QString& destination);

    // As ask(), for a file of several pages (1-based, valid, in their order;
    // a page may be in several files) that the caller knows by key, which
    // stands for the page number in name(), discard() and isAsked(). Keys
    // are the caller's own (the files' numbers, say): a run either asks
    // for pages or for files by their keys, never both. The file keeps the
    // outline entries that lead to its pages, as CopyPagesToFile keeps them
    // for a file of several pages; with outline, a file of one page too.
    void askPages(int key, const std::vector<int>& pages, const QString& destination,
                  bool outline = false);

    // The caller's turn for page: gives it the name destination once it is
    // written, replacing whatever stands there, and answers true; false when
    // it is not written yet after waiting up to wait (call again). A page not
    // asked for is asked now, before every page asked ahead. What went wrong
    // ahead of the caller's turn does not count: a page that failed then, or
    // was copied from a version of the document that is no longer the file's
    // (the whole run then starts again from the file), is written anew.
    // Throws PdfError: why the page cannot be written at its turn, or named.
    bool name(int page, const QString& destination, std::chrono::milliseconds wait);

    // Drops page: not written if it is not yet, never named.
    void discard(int page);

    // Lets the workers go (dropping what they have written, each after the
    // page in hand), waiting up to wait: true once nothing written ahead is
    // left, no page being written and every file it wrote and did not name
    // closed. The workers then release their parses on their own threads,
    // which the destructor waits for. Nothing can be asked after it.
    bool finish(std::chrono::milliseconds wait);

private:
    std::unique_ptr<Impl> d;
};
