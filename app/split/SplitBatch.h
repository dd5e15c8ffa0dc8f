#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>

// What the documents of one "pagelift split" share while several are split
// at once, each on a thread of its own: the workers of the command, taken by
// each document's run in the order the documents ask (so that one that
// needs many is not passed by the short ones after it) and given back; the
// turns in which documents of one folder claim the files they will write, in
// the order of the command line (so that of two documents that would write
// the same file the second fails, whichever is read first); and the counts
// the progress line shows.
class SplitBatch {
    Q_DECLARE_TR_FUNCTIONS(SplitCommand)

public:
    // workers: how many the documents' runs may use together; folders: the
    // folder each document's files go into, in the order of the command line.
    SplitBatch(const QStringList& folders, int workers);

    int workers() const { return m_workers; }

    // Waits for the turn of the caller (every caller before it has taken its
    // workers) and for cost workers to be free, then takes them; false when
    // the command is stopped first (then nothing is taken).
    bool take(int cost);
    void giveBack(int cost);

    // Waits for document index's turn to claim its files (every document
    // before it that writes into its folder has claimed its own or ended),
    // then claims paths: the document (named as given) that claimed one of
    // them first, empty when none did. Stopped: claims nothing and answers
    // empty. Called holding no workers (the documents waited for may need
    // some to claim), by documents started in an order that keeps the order
    // of those of one folder.
    QString claim(int index, const QString& document, const QStringList& paths);
    // Document index claims nothing: the next one's turn.
    void passClaim(int index);

    // The command is to stop: nobody waits for a turn any more.
    void stop();
    bool stopped() const { return m_stopped.load(); }

    // Why no folder can be made in folder or in the first folder above it
    // that exists (a read-only place, one of the system's own such as
    // /proc/sys): "no folder can be made in /proc/sys (reason)"; empty when
    // one can. Tried once per folder: a folder made and removed again.
    QString folderRefusal(const QString& folder);

    // Called by each document's run as its counts change (force: it began
    // or ended): the progress line's turn to be drawn. Set before the
    // documents start.
    std::function<void(bool force)> progressed;

    // The counts of the progress line.
    struct Counts {
        int documents = 0;
        int documentsDone = 0;
        int documentsBegun = 0; // whose runs began: their pages are counted
        qint64 pagesPlanned = 0;
        qint64 pagesDone = 0;
    };
    std::atomic<int> documentsDone{0};
    std::atomic<int> documentsBegun{0};
    std::atomic<qint64> pagesPlanned{0};
    std::atomic<qint64> pagesDone{0};
    Counts counts() const;

private:
    // With m_mutex held: a document before index of its folder has not
    // claimed its files yet.
    bool waitsForAnEarlierClaim(int index) const;

    const int m_documents;
    const int m_workers;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_free;
    // The callers of take() are served in turn: the ticket given last, and
    // the one whose turn it is.
    quint64 m_tickets = 0;
    quint64 m_serving = 0;
    QStringList m_folders;             // of each document, as cleanPath gives them
    std::set<int> m_claiming;          // the documents that have not claimed their files yet
    QHash<QString, QString> m_claimed; // path: the document that claimed it
    QHash<QString, QString> m_refusals;
    std::atomic<bool> m_stopped{false};
};
