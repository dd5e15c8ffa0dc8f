#pragma once

// One extraction run of the open document, without a window: it reads the
// pages to write (every page, or the rows ticked as it reaches them), asks
// before replacing files, repairs a damaged document into a private copy,
// writes one PDF per page (or the chosen pages into one file, or into files
// of a few pages each) into the document folder under the destination, and
// ends in a typed outcome. It runs on the caller's thread to its end; a
// window runs it on a thread of its own (RunThread). The pages are copied on
// worker threads a few ahead of the run, each into a file without a name;
// the run gives a page its name when it reaches its row, so the rows, the
// replace answers and a stop mean what they would if every page were copied
// there and then. Whoever shows the run (the window, the command line)
// supplies RunServices.

#include "PageTicks.h"
#include "PdfEngine.h"
#include "RunServices.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

class DocumentSession;
class PrivateTempFolder;

// What the run writes, chosen before it starts.
struct RunChoice {
    // The folder in which the document folder is made, ending with "/".
    QString destFolder;
    // True: the pages ticked in ticks, each read as the run reaches it;
    // false: every page of the document.
    bool selectedPages = false;
    std::shared_ptr<const PageTicks> ticks;
    enum class Files {
        OnePerPage, // NameN.pdf for page N
        Combined,   // the pages together in Name_selected.pdf
        Chunks,     // chunkPages pages a file, in page order: NameA-B.pdf
        Planned,    // the files of planned, as they are named there
    };
    Files files = Files::OnePerPage;
    int chunkPages = 0; // for Chunks, at least 1
    // For Planned: the files to write, in this order, each with its name in
    // the document folder and its pages (1-based, in their order; a page may
    // be in several files). The rows are not read.
    struct PlannedFile {
        QString name;
        QList<int> pages;
    };
    QList<PlannedFile> planned;
    // For Planned: a file of one page keeps the outline entries that lead to
    // it too (those of several pages always do).
    bool plannedOutline = false;
    // The folder the files go into, ending with "/"; empty: the document
    // folder under destFolder, named after the document.
    QString documentFolder;
    // Worker threads for one-page files; 0 leaves it to the engine.
    int workers = 0;
};

// How a run ended.
struct RunOutcome {
    enum class End {
        Completed,      // every file was written (or kept as the host answered)
        NothingWritten, // it ended without writing a page: kept, none ticked, no pages
        Declined,       // the host answered Cancel to the replace question
        Stopped,        // requestStop(): it ended after the page in hand
        Closed,         // the host was ending: nothing more was touched
        Failed,         // error says why
    };
    End end = End::Completed;
    int pageCount = 0;    // the document's pages (0 before they were counted)
    int pagesWritten = 0; // pages in the files written
    int pagesKept = 0;    // pages whose existing files were kept
    int filesWritten = 0;
    // The document folder, once the run has made it (or tried to); else empty.
    QString documentFolder;
    // Failed: the pages of the file that could not be written (one page, or
    // those of a combined file); empty when the run failed before its first
    // page (the document, its repair, a temporary folder).
    QList<int> failedPages;
    std::optional<PdfError> error;
};

class ExtractionRun {
    Q_DECLARE_TR_FUNCTIONS(ExtractionRun)

public:
    // The run of session's document as choice says, shown through services;
    // temp holds the repaired copy of a damaged document. All three outlive
    // the run.
    ExtractionRun(DocumentSession& session, PrivateTempFolder& temp, RunServices& services,
                  const RunChoice& choice);
    ~ExtractionRun();
    ExtractionRun(const ExtractionRun&) = delete;
    ExtractionRun& operator=(const ExtractionRun&) = delete;

    // Runs it to its end. Releases the session's engine when it completes
    // with pages written. Call once.
    RunOutcome run();

    // Ends the run after the page in hand (from any thread): the pages
    // written stay, whole.
    void requestStop() { m_stopRequested = true; }
    bool stopRequested() const { return m_stopRequested || m_services.stopWanted(); }

    // The pages chosen now (every page for all pages, else the pages ticked),
    // ascending, in a document of pageCount pages.
    static QList<int> chosenPages(const RunChoice& choice, int pageCount);

private:
    // How writing a page (or a file of several) ended.
    enum class Step {
        Written,
        Kept,    // its file exists and the host chose to keep it
        Stopped, // the run was stopped before it was written
        Closed,  // the host was ending
    };
    // A failure of one file: its pages and the reason.
    struct FileFailure {
        QList<int> pages;
        PdfError error;
    };

    // The names the run gives come from the document's file name, which a
    // rewritten copy keeps: worked out again only when the path changes.
    struct Names {
        QString source; // the path they are of
        QString fileName;
        QString documentFolder; // under the destination, ending with "/"
        void of(const QString& path, const RunChoice& choice);
    };
    const Names& names() const;

    RunOutcome runSteps();
    // Asks whoever shows the run about the files it would replace: how the
    // run ends when the answer ends it.
    std::optional<RunOutcome::End> askAboutExisting(int pageCount);
    // Writes the files, reading the rows as it reaches them: how the run
    // ends when it ends before the last.
    std::optional<RunOutcome::End> writeFiles(int pageCount);
    // How the run ends after a file's step: not yet when it was written or kept.
    static std::optional<RunOutcome::End> endAfter(Step step);
    // The files the run will write as the rows are ticked now, and their pages.
    QStringList plannedFiles(const QString& documentFolder, int pageCount, QList<int>* pages) const;
    // The files of pages (ascending) when several go into each file.
    QList<QList<int>> filePages(const QList<int>& pages) const;
    QString fileOf(const QList<int>& pages) const;
    bool mayReplace(const QString& file);
    QString makeDocumentFolder();
    QString pageTarget(int page) const;
    Step extractPage(int page, int pageCount);
    // The run's turn for the page (or file) of key: asks the next ones
    // ahead, then waits until it is written and named target; how the run
    // ends when it ends first.
    std::optional<Step> nameAtTurn(PageRun& run, int key, const QString& target);
    Step extractPages(const QList<int>& pages, int pageCount);
    // The planned file of index (0-based), written on the workers.
    Step extractPlanned(int index, int pageCount);
    // Asks for the planned file of index to be written ahead, once; one kept
    // at the start only when evenKept.
    void askPlanned(PageRun& run, int index, bool evenKept);
    Step counted(Step step, int pages);
    void progressed(int page, int pageCount);
    // The workers of this run, started with the document folder made.
    PageRun& pagesAhead();
    void askAhead();
    bool isTicked(int page) const;
    void endPagesAhead();

    DocumentSession& m_session;
    PrivateTempFolder& m_temp;
    RunServices& m_services;
    const RunChoice m_choice;

    mutable Names m_names;
    QSet<QString> m_replaceAgreed; // existing files this run may replace
    QSet<QString> m_keptAtStart;   // existing files the host chose to keep
    std::atomic<bool> m_stopRequested{false};
    bool m_ran = false;
    RunOutcome m_outcome;
    int m_pagesPlanned = 0;

    // Pages written ahead of the run on worker threads: a page gets its name
    // only when the run reaches its row (extractPage).
    std::unique_ptr<PageRun> m_ahead; // started by the first page to write
    int m_last = 0;                   // the run's last row (or page, or planned file)
    int m_askedUpTo = 0;              // the rows (or pages, files) up to this one were looked at
    QList<int> m_askOrder;            // the planned files in the order they are asked ahead
    QList<bool> m_plannedAsked;       // of each planned file
};
