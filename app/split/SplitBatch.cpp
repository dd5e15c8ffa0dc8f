/*
 * Shares a fixed number of workers among documents split side by side, and keeps two of them from
 * writing the same file. One mutex guards the free workers, the tickets, the claims and the cached
 * folder probes; one condition variable wakes the waiters when any of the first three changes or
 * the batch stops. Waiters check m_stopped too, so stop() releases them all.
 */
#include "SplitBatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

SplitBatch::SplitBatch(const QStringList& folders, int workers)
    : m_documents(int(folders.size())), m_workers(std::max(1, workers)), m_free(m_workers) {
    // All documents start out as still to claim, so a later one waits even for an earlier one that
    // has not begun.
    for (int i = 0; i < m_documents; ++i) {
        m_folders << QDir::cleanPath(folders.at(i));
        m_claiming.insert(i);
    }
}

// Workers are handed out strictly by ticket. A document that needs all of them holds up smaller
// ones behind it, and so is not passed over for ever.
bool SplitBatch::take(int cost) {
    cost = std::clamp(cost, 1, m_workers);
    std::unique_lock lock(m_mutex);
    const quint64 ticket = m_tickets++;
    m_changed.wait(lock,
                   [&] { return m_stopped.load() || (m_serving == ticket && m_free >= cost); });
    // The next ticket is called before the workers are deducted, but the lock is held until
    // return, so it sees the lowered count.
    ++m_serving;
    m_changed.notify_all();
    if (m_stopped.load())
        return false;
    m_free -= cost;
    return true;
}

void SplitBatch::giveBack(int cost) {
    // Clamped as in take(), so the same cost gives back just what was taken.
    cost = std::clamp(cost, 1, m_workers);
    const std::lock_guard lock(m_mutex);
    m_free += cost;
    m_changed.notify_all();
}

// Call with the mutex held. The early return relies on m_claiming being in ascending order.
bool SplitBatch::waitsForAnEarlierClaim(int index) const {
    for (const int earlier : m_claiming) {
        if (earlier >= index)
            return false;
        if (m_folders.at(earlier) == m_folders.at(index))
            return true;
    }
    return false;
}

QString SplitBatch::claim(int index, const QString& document, const QStringList& paths) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_stopped.load() || !waitsForAnEarlierClaim(index); });
    QString first;
    if (!m_stopped.load()) {
        // All paths are checked before one is entered, so a refused document leaves no claims
        // behind.
        for (const QString& path : paths) {
            const auto found = m_claimed.constFind(path);
            if (found != m_claimed.constEnd()) {
                first = *found;
                break;
            }
        }
        if (first.isEmpty())
            for (const QString& path : paths)
                m_claimed.insert(path, document);
    }
    m_claiming.erase(index);
    m_changed.notify_all();
    return first;
}

void SplitBatch::passClaim(int index) {
    const std::lock_guard lock(m_mutex);
    m_claiming.erase(index);
    m_changed.notify_all();
}

void SplitBatch::stop() {
    m_stopped = true;
    // The lock keeps the wake-up from falling between a waiter's check and its sleep, where it
    // would be lost.
    const std::lock_guard lock(m_mutex);
    m_changed.notify_all();
}

QString SplitBatch::folderRefusal(const QString& folder) {
    // The first folder of the path that exists is where one would be made.
    QString existing = QDir::cleanPath(folder);
    // For /a/b/c where only /a exists, the probe is made in /a.
    while (!QFileInfo(existing).isDir() && existing != QLatin1String("/") && !existing.isEmpty())
        existing = QFileInfo(existing).path();
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_refusals.constFind(existing);
        if (found != m_refusals.constEnd())
            return *found;
    }
    // mkdtemp writes the real name over the X's, and rmdir then uses it. The lock is not held
    // meanwhile; two threads may probe the same folder.
    QByteArray probe = QFile::encodeName(existing + QStringLiteral("/.pagelift-XXXXXX"));
    QString refusal;
    if (::mkdtemp(probe.data()))
        ::rmdir(probe.constData());
    else
        refusal = tr("no folder can be made in %1 (%2)")
                      .arg(QDir::toNativeSeparators(existing),
                           QString::fromLocal8Bit(std::strerror(errno)));
    const std::lock_guard lock(m_mutex);
    m_refusals.insert(existing, refusal);
    return refusal;
}

// Each counter is read by itself, so the values may be from slightly different moments.
SplitBatch::Counts SplitBatch::counts() const {
    Counts counts;
    counts.documents = m_documents;
    counts.documentsDone = documentsDone.load();
    counts.documentsBegun = documentsBegun.load();
    counts.pagesPlanned = pagesPlanned.load();
    counts.pagesDone = pagesDone.load();
    return counts;
}
