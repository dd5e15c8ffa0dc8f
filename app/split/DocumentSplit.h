#pragma once

#include "CommandLine.h"
#include "ExtractionRun.h"
#include "SplitPlan.h"
#include "SplitResult.h"

#include <QCoreApplication>
#include <QString>

#include <atomic>

class DocumentSession;
class SplitBatch;

// One document of "pagelift split", from its opening to its outcome: opened
// (asking for its password on the terminal where it must), its files planned
// (pages, chapters or sizes, and their names), its turn taken among the
// documents of the command (its workers, and its files claimed, so that two
// documents never write one file), then written by the run the window uses
// (ExtractionRun), with the terminal in the window's place. Runs on a thread
// of its own; it shares only the batch and the terminal's lock with others.
class DocumentSplit {
    Q_DECLARE_TR_FUNCTIONS(SplitCommand)

public:
    // What every document of the command reads.
    struct Settings {
        commandline::SplitOptions options;
        QString destination; // the folder for the document folders, ending with "/"
        QString password;    // read from --password-file; never shown
        bool havePassword = false;
        bool batch = false; // several documents share the workers
        int jobs = 0;       // --jobs as the machine can have it; 0: not given
    };

    DocumentSplit(const Settings& settings, SplitBatch& batch, int index, const QString& document);

    // Splits the document (or, in a dry run, plans it). Call once.
    void run();

    // The folder the files of document go into, ending with "/".
    static QString folderFor(const Settings& settings, const QString& document);

    // Once run() has returned: what it came to; told is false for a
    // document that a signal stopped before it began (nothing to say).
    const DocumentResult& result() const { return m_result; }
    bool told() const { return m_told; }
    // Set as run() returns: from then on the result may be read on any thread.
    bool ended() const { return m_ended.load(std::memory_order_acquire); }

private:
    class Host;
    class Prompt;
    // Opens the document into session: with the password given, else
    // asking for it on the terminal; false, having said why, when it cannot
    // be opened. The one place a document's password is asked for.
    bool open(DocumentSession& session);

    // The files' pages, as planned before the document's turn.
    struct Layout {
        int pageCount = 0;
        int engineWorkers = 1; // the most the engine would run the document with
        QList<splitplan::Group> groups;
    };
    // The workers the document takes of the command's.
    struct Share {
        int workers = 1;
        bool alone = false; // takes them all: the memory keeps it to fewer than its pages want
    };
    // The steps of run(). One that answers false ends the document there,
    // having said why (or with told false, stopped by a signal or the batch).
    bool planGroups(DocumentSession& session, Layout& layout);
    bool choosePages(int pageCount, QList<int>& pages);
    Share shareOf(const Layout& layout) const;
    // --max-size: the one group of pages made into files of that size.
    bool packToSize(DocumentSession& session, QList<splitplan::Group>& groups);
    bool nameFiles(const Layout& layout, QList<RunChoice::PlannedFile>& files);
    // The files claimed among the documents of the batch, and their folder
    // found writable.
    bool claimFiles(const QString& folder, const QList<RunChoice::PlannedFile>& files);
    // --dry-run: the files listed as they would be written, each new or there.
    void listPlanned(const QString& folder, const QList<RunChoice::PlannedFile>& files);

    void fail(const QString& kind, const QString& reason);
    void failWith(const PdfError& error, const DocumentSession& session);
    QString folderFor(const QString& document) const;
    void write(DocumentSession& session, const QString& folder, int workers,
               const QList<RunChoice::PlannedFile>& files);

    const Settings& m_settings;
    SplitBatch& m_batch;
    const int m_index;
    const QString m_document;
    DocumentResult m_result;
    bool m_told = true;
    std::atomic<bool> m_ended{false};
};
