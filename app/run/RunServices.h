#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DocumentSession;

// What an extraction run asks of whoever shows it: the window gives its rows,
// its caption and its message boxes; the command line its page ranges, its
// progress line and the terminal. The run calls these on its own thread only.
class RunServices {
public:
    virtual ~RunServices() = default;

    // The rows of the selected-pages mode as the run reads them, each when it
    // reaches it: how many pages are listed, and whether the row of page
    // (1-based) is ticked now.
    virtual int pageRowCount() const = 0;
    virtual bool isPageTicked(int page) const = 0;

    // The run's yield: lets the host handle what is pending. False once the
    // host is ending; the run then returns at once, touching nothing more.
    virtual bool yield() = 0;
    // Called about every 10 ms while the run waits for its workers; false
    // once the host is ending.
    virtual bool whileWaiting() = 0;
    // True once the host is ending (a window closing, a signal).
    virtual bool isEnding() const = 0;

    // The session's document loaded again into an engine when a run before
    // released it (DocumentSession::engine()); a long document takes a while
    // to read, which a window does off its own thread, handling its events
    // meanwhile. False once the host is ending. Throws PdfError when the
    // document cannot be opened. By default it is read here and now.
    virtual bool loadDocument(DocumentSession& session);

    enum class Existing {
        Replace, // replace them all
        Keep,    // keep them all, write the other files
        Cancel,  // write nothing at all
    };
    // Before anything is written: taken lists the files of the run that
    // exist already in documentFolder.
    virtual Existing replaceExisting(const QStringList& taken, const QString& documentFolder) = 0;
    // Before a file that exists and that the first answer did not cover (a
    // box ticked during the run, a file put there since): true replaces it.
    virtual bool replaceFile(const QString& file) = 0;

    struct Progress {
        int page = 0;         // the last page counted as written; 0 when the run begins
        int pageCount = 0;    // the document's pages
        int pagesDone = 0;    // pages written (or kept) so far
        int pagesPlanned = 0; // pages the run meant to write when it began
    };
    // When the run begins to write, and after each page counted as written.
    virtual void progress(const Progress& progress) = 0;

    // After each planned file (RunChoice::Files::Planned) is written, or is
    // kept as it was (kept: it existed, and the answer was to keep it).
    virtual void fileEnded(const QString& file, const QList<int>& pages, bool kept) {
        Q_UNUSED(file);
        Q_UNUSED(pages);
        Q_UNUSED(kept);
    }
};
