#include "Drawer.h"

#include <QBuffer>
#include <QImage>

#include <poppler-qt6.h>

#include <algorithm>

using namespace engine::renderprotocol;

namespace {

// Poppler keeps about 2 kB of every page it has walked: beyond this many
// a render walks on from here.
constexpr int kLongestWalk = 2000;
constexpr int kStep = 32; // pages walked between looks for a request

} // namespace

Drawer::Drawer() = default;
Drawer::~Drawer() = default;

Message Drawer::open(const QString& path, const QByteArray& password) {
    Message reply;
    reply.type = Type::Opened;
    m_walked = m_walkEnd = 0;
    m_document = Poppler::Document::load(path, password, password);
    if (!m_document) {
        reply.status = Status::NotRenderable;
    } else if (m_document->isLocked()) {
        reply.status = password.isEmpty() ? Status::NeedsPassword : Status::WrongPassword;
        m_document.reset();
    } else {
        m_document->setRenderHint(Poppler::Document::Antialiasing);
        m_document->setRenderHint(Poppler::Document::TextAntialiasing);
        reply.pageCount = m_document->numPages();
        m_walkEnd = std::min(reply.pageCount, kLongestWalk);
    }
    return reply;
}

bool Drawer::walkOn() {
    if (!m_document || m_walked >= m_walkEnd)
        return false;
    m_walked = std::min(m_walked + kStep, m_walkEnd);
    // Finding the page is the walk; the page itself is let go.
    const std::unique_ptr<Poppler::Page> found(m_document->page(m_walked - 1));
    return m_walked < m_walkEnd;
}

Message Drawer::draw(int page, double dpi, int longestSide) {
    Message reply;
    reply.type = Type::Drawn;
    if (!m_document) {
        reply.status = Status::NoDocument;
        return reply;
    }
    const std::unique_ptr<Poppler::Page> p(
        page >= 1 && page <= m_document->numPages() ? m_document->page(page - 1) : nullptr);
    if (!p) {
        reply.status = Status::NoPage;
        return reply;
    }
    // A poster would make a picture of hundreds of megabytes: its longer
    // side is drawn at longestSide pixels instead.
    const QSizeF points = p->pageSizeF();
    const double longest = std::max(points.width(), points.height()) * dpi / 72.0;
    if (longestSide > 0 && longest > longestSide)
        dpi = dpi * longestSide / longest;
    const QImage image = p->renderToImage(dpi, dpi);
    if (image.isNull()) {
        reply.status = Status::DrawFailed;
        return reply;
    }
    QBuffer buffer(&reply.jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 90)) {
        reply.jpeg.clear();
        reply.status = Status::JpegFailed;
    }
    return reply;
}
