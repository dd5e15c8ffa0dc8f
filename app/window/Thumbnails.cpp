/*
 * Keeps page pictures in a cache of limited size and has missing ones drawn by a PageDrawer, whose
 * answers are decoded on the drawing's thread and posted back through the Inbox. want() cancels
 * requests found in neither of its lists and passes the wanted pages to ask(), which skips those
 * already asked for, kept or failed. An answered page leaves m_asked for m_pictures or m_failures,
 * and drawn() then announces it. A new document or size raises m_generation, which makes earlier
 * answers void.
 */
#include "Thumbnails.h"

#include "Inbox.h"
#include "PageDrawer.h"

#include <QSet>
#include <QThread>

#include <algorithm>

namespace {

// Drawn at this resolution, then made as small as the side asks: any page
// of a usual size is larger than a thumbnail at it.
constexpr int kDpi = 150;

int drawingThreads() {
    // Eight cores give four threads; a single core still gives one.
    return std::max(1, QThread::idealThreadCount() / 2);
}

} // namespace

Thumbnails::Thumbnails(QObject* parent)
    : QObject(parent), m_drawer(std::make_unique<PageDrawer>(drawingThreads())),
      m_inbox(new Inbox(this)) {
    m_pictures.setMaxCost(budgetBytes());
    setTimeout(5000);
}

Thumbnails::~Thumbnails() {
    // Its end waits for the drawing threads; what they post then is dropped.
    m_inbox->close();
    m_drawer.reset();
}

qsizetype Thumbnails::budgetBytes() {
    return qsizetype(96) * 1024 * 1024;
}

void Thumbnails::setTimeout(int milliseconds) {
    m_drawer->setTimeout(std::chrono::milliseconds(milliseconds));
}

void Thumbnails::clear() {
    // Cancelling cannot recall an answer already posted; the raised number makes answered() ignore
    // it.
    ++m_generation;
    m_drawer->cancelAll();
    m_asked.clear();
    m_pictures.clear();
    m_failures.clear();
    m_document = false;
    m_pageCount = 0;
    m_drawer->setDocument(QString(), QString());
}

void Thumbnails::setDocument(const QString& path, const QString& password, int pageCount) {
    clear();
    // With an empty path want() does nothing.
    m_document = !path.isEmpty();
    m_pageCount = pageCount;
    m_drawer->setDocument(path, password);
}

void Thumbnails::setSide(int pixels) {
    pixels = std::max(pixels, 16);
    if (pixels == m_side)
        return;
    m_side = pixels;
    ++m_generation;
    m_drawer->cancelAll();
    m_asked.clear();
    m_pictures.clear();
    // Failures go as well, so a page that failed gets another try at the new size.
    m_failures.clear();
}

QImage Thumbnails::picture(int page) const {
    // object() also marks the picture as recently used, so painting a cell protects it from being
    // dropped.
    const QImage* kept = m_pictures.object(page);
    return kept ? *kept : QImage();
}

QString Thumbnails::failure(int page) const {
    return m_failures.value(page);
}

qsizetype Thumbnails::bytesKept() const {
    return m_pictures.totalCost();
}

void Thumbnails::want(const QList<int>& shown, const QList<int>& around) {
    if (!m_document)
        return;
    QSet<int> wanted;
    for (const QList<int>* pages : {&shown, &around})
        for (int page : *pages)
            wanted.insert(page);
    // What has scrolled out of reach is no longer drawn.
    for (auto it = m_asked.begin(); it != m_asked.end();) {
        if (!wanted.contains(it.key())) {
            m_drawer->cancel(it.value());
            it = m_asked.erase(it);
        } else {
            ++it;
        }
    }
    int priority = 0;
    for (int page : shown)
        ask(page, priority++);
    // Starts far above the numbers given to the shown pages, so that the surrounding ones come
    // after them.
    priority = 1 << 20;
    for (int page : around)
        ask(page, priority++);
}

void Thumbnails::ask(int page, int priority) {
    // A failed page is not tried again until clear() or setSide() forgets the failure.
    if (page < 1 || page > m_pageCount || m_asked.contains(page) || m_pictures.contains(page) ||
        m_failures.contains(page))
        return;
    PageDrawer::Request request;
    request.page = page;
    request.dpi = kDpi;
    request.longestSide = m_side;
    request.priority = priority;
    // Copied into the callback, so the drawing thread does not read the changing member.
    const int generation = m_generation;
    m_asked.insert(page,
                   m_drawer->draw(request, [this, inbox = m_inbox->address(), generation,
                                            page](PageDrawer::Answer answer) {
                       // Decoded here, on the drawing's thread.
                       QImage picture;
                       QString failure;
                       // Cancellation leaves the reason empty, which ends the callback below. The
                       // methods here that cancel also take the page out of m_asked, so it does
                       // not stay pending.
                       if (answer.error)
                           failure = answer.error->kind() == PdfError::Kind::Cancelled
                                         ? QString()
                                         : answer.error->reason();
                       else if (!picture.loadFromData(answer.jpeg, "JPEG"))
                           failure = Thumbnails::tr("The picture of the page cannot be read");
                       if (answer.error && failure.isEmpty())
                           return; // dropped: nobody wants it
                       inbox->post([this, generation, page, picture, failure] {
                           answered(generation, page, picture, failure);
                       });
                   }));
}

void Thumbnails::answered(int generation, int page, const QImage& picture,
                          const QString& failure) {
    if (generation != m_generation)
        return;
    m_asked.remove(page);
    // The cache owns the copy and counts its bytes: 160 by 120 at 4 bytes a pixel costs 76,800.
    if (!failure.isEmpty())
        m_failures.insert(page, failure);
    else
        m_pictures.insert(page, new QImage(picture), std::max<qsizetype>(picture.sizeInBytes(), 1));
    // Emitted after storing, so a slot can read the result at once.
    emit drawn(page);
}
