#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>

// What an extraction run asks of whoever shows it: the window its message
// boxes and its caption, the command line the terminal and its progress line.
// The run calls these on its own thread only; a host whose thread must not
// wait (a window) answers the questions on its own thread while the run's
// waits (RunThread).
class RunServices {
public:
    virtual ~RunServices() = default;

    // True once the host is ending (a window closing): the run then returns
    // at once, touching nothing more.
    virtual bool isEnding() const = 0;
    // True once the host wants the run to end after the page in hand, as
    // ExtractionRun::requestStop() does (a signal that arrived).
    virtual bool stopWanted() const { return false; }
    // Held by the run while it gives a written file its name: a host that
    // ends takes it too, so that no file is named once its end has begun. By
    // default nothing is held.
    virtual std::unique_lock<std::mutex> naming() { return {}; }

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
