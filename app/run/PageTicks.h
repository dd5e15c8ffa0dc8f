#pragma once

#include <QBitArray>
#include <QList>

#include <algorithm>
#include <mutex>

// The pages a run of ticked pages writes: a value taken when the run is
// asked for (the list's ticks, the pages of a command line), which the host
// may go on changing while the run goes on, so that a box ticked during the
// run on a row still ahead is written and one unticked is not. Read and
// changed from any thread.
class PageTicks {
public:
    PageTicks() = default;
    // pageCount pages, those in ticks (bit i: page i + 1) ticked.
    explicit PageTicks(const QBitArray& ticks) : m_ticks(ticks) {}
    // pageCount pages, pages (1-based; others left out) ticked.
    PageTicks(int pageCount, const QList<int>& pages) : m_ticks(pageCount > 0 ? pageCount : 0) {
        for (int page : pages)
            if (page >= 1 && page <= pageCount)
                m_ticks.setBit(page - 1);
    }

    int pageCount() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_ticks.size());
    }
    // False beyond the pages.
    bool isTicked(int page) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return page >= 1 && page <= m_ticks.size() && m_ticks.testBit(page - 1);
    }
    void setTicked(int page, bool ticked) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (page >= 1 && page <= m_ticks.size())
            m_ticks.setBit(page - 1, ticked);
    }
    // The pages of rows first to last (0-based, clipped to the pages there
    // are) take the ticks those rows have in rows (bit i: row i).
    void copyRows(const QBitArray& rows, int first, int last) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const qsizetype end = std::min({qsizetype(last) + 1, rows.size(), m_ticks.size()});
        for (qsizetype i = std::max(first, 0); i < end; ++i)
            m_ticks.setBit(i, rows.testBit(i));
    }

private:
    mutable std::mutex m_mutex;
    QBitArray m_ticks;
};
