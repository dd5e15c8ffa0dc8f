/*
 * Keeps a limited number of pages in flight at the drawer, judges each picture on the thread that
 * drew it, and posts the result through the inbox to judged(), which counts it and asks for more.
 * Each request carries the generation it was made in; a start, a cancel or a change of document
 * raises the number, so late answers are dropped. The blank pages of a completed search are kept
 * until the document changes.
 */
#include "BlankPageSearch.h"

#include "BlankPage.h"
#include "Inbox.h"
#include "PageDrawer.h"

#include <QThread>

#include <algorithm>

namespace {

// Pages asked for ahead of those judged, per drawing thread: enough to keep
// every helper busy, few enough that a stop drops little.
constexpr int kAheadPerThread = 2;

// Half the cores, but at least one: 8 cores give 4 threads and so 8 pages in flight, a single core
// gives 1 thread and 2 pages.
int drawingThreads() {
    return std::max(1, QThread::idealThreadCount() / 2);
}

} // namespace

BlankPageSearch::BlankPageSearch(QObject* parent)
    : QObject(parent), m_drawer(std::make_unique<PageDrawer>(drawingThreads())),
      m_inbox(new Inbox(this)) {
    setTimeout(10000);
}

// The inbox closes first, so that answers arriving while the drawer is torn down are no longer
// delivered to this object.
BlankPageSearch::~BlankPageSearch() {
    m_inbox->close();
    m_drawer.reset();
}

void BlankPageSearch::setTimeout(int milliseconds) {
    m_drawer->setTimeout(std::chrono::milliseconds(milliseconds));
}

void BlankPageSearch::clear() {
    if (m_running)
        cancel();
    ++m_generation;
    m_document = false;
    m_done = false;
    m_blank.clear();
    m_pageCount = 0;
    m_drawer->setDocument(QString(), QString());
}

void BlankPageSearch::setDocument(const QString& path, const QString& password, int pageCount) {
    clear();
    m_document = !path.isEmpty();
    m_pageCount = pageCount;
    m_drawer->setDocument(path, password);
}

void BlankPageSearch::start() {
    if (m_running || !m_document)
        return;
    if (m_done) {
        emit finished(m_blank);
        return;
    }
    m_running = true;
    ++m_generation;
    m_blank.clear();
    m_nextPage = 1;
    m_judged = 0;
    m_inFlight = 0;
    emit progressed(0, m_pageCount);
    askMore();
    // Without pages no answer will ever come to end the search, so it ends here.
    if (m_pageCount == 0) {
        m_running = false;
        m_done = true;
        emit finished(m_blank);
    }
}

void BlankPageSearch::cancel() {
    if (!m_running)
        return;
    // Raised before the drawer is told, so that results already posted but not yet delivered are
    // dropped as well.
    ++m_generation;
    m_running = false;
    m_drawer->cancelAll();
    emit cancelled();
}

void BlankPageSearch::askMore() {
    const int limit = drawingThreads() * kAheadPerThread;
    while (m_running && m_inFlight < limit && m_nextPage <= m_pageCount) {
        PageDrawer::Request request;
        request.page = m_nextPage++;
        request.dpi = 300;
        request.longestSide = blank::pictureSide();
        ++m_inFlight;
        const int generation = m_generation;
        m_drawer->draw(request, [this, inbox = m_inbox->address(), generation,
                                 page = request.page](PageDrawer::Answer answer) {
            // Nothing is posted for a cancelled drawing, so m_inFlight is not lowered for it;
            // start() sets it back to 0.
            if (answer.error && answer.error->kind() == PdfError::Kind::Cancelled)
                return;
            // Judged here, on the drawing's thread: a page that cannot be
            // drawn is not blank.
            bool blank = false;
            if (!answer.error) {
                QImage picture;
                if (picture.loadFromData(answer.jpeg, "JPEG"))
                    blank = blank::judge(picture).blank;
            }
            inbox->post([this, generation, page, blank] { judged(generation, page, blank); });
        });
    }
}

void BlankPageSearch::judged(int generation, int page, bool blank) {
    if (generation != m_generation || !m_running)
        return;
    --m_inFlight;
    ++m_judged;
    if (blank)
        m_blank << page;
    emit progressed(m_judged, m_pageCount);
    // Pages that failed to draw are counted too, so the total is reached. Answers come in any
    // order, say 4 before 2, hence the sort.
    if (m_judged >= m_pageCount) {
        m_running = false;
        m_done = true;
        std::sort(m_blank.begin(), m_blank.end());
        emit finished(m_blank);
        return;
    }
    askMore();
}
