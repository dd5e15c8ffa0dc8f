/*
 * Shows one page as a picture stretched over a canvas in a scroll area, and has it drawn again
 * when its pixels do not match the size shown. A new page, fit or zoom, or a resized view under
 * the page and width fits, leads to layOut(), which sizes the canvas and calls request() if a new
 * picture is wanted. The answer comes back through the inbox to answered(), which keeps the
 * picture and the page's measures and lays out again. m_ticket links the two: 0 means no answer is
 * awaited, and an answer with another ticket is dropped.
 */
#include "LargePage.h"

#include "Inbox.h"
#include "PageDrawer.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// 100 % shows a page at its printed size on a screen of 96 dots per inch.
constexpr double kScreenDpi = 96.0;
// No picture longer than this on a side (a poster at 400 %).
constexpr int kLongestSide = 8000;
// The zoom steps of Ctrl++ and Ctrl+-, in percent.
constexpr int kSteps[] = {50, 67, 75, 100, 125, 150, 200, 250, 300, 400};
// A letter-sized page: height over width, until a page is drawn.
constexpr double kUsualAspect = 11.0 / 8.5;

} // namespace

LargePage::LargePage(QWidget* parent)
    : QScrollArea(parent), m_drawer(std::make_unique<PageDrawer>(1)), m_inbox(new Inbox(this)),
      m_canvas(new QLabel), m_message(new QLabel(this)) {
    setTimeout(10000);
    setAlignment(Qt::AlignCenter);
    // layOut() sizes the canvas itself; a resizable widget would be fitted to the viewport
    // instead.
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Dark);
    // Lets a picture of another size, or of the page before, fill the canvas until the new one
    // comes.
    m_canvas->setScaledContents(true);
    m_canvas->setAccessibleName(tr("Page"));
    setWidget(m_canvas);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setAutoFillBackground(true);
    m_message->hide();
    setAccessibleName(tr("Large page"));
}

LargePage::~LargePage() {
    // Closed before the drawer goes, since the drawer's callbacks post to it.
    m_inbox->close();
    m_drawer.reset();
}

void LargePage::setTimeout(int milliseconds) {
    m_drawer->setTimeout(std::chrono::milliseconds(milliseconds));
}

void LargePage::setDocument(const QString& path, const QString& password) {
    clear();
    // Must follow clear(), which sets it to false. clear() also puts m_page back to 0, so nothing
    // is drawn until showPage() is called.
    m_document = !path.isEmpty();
    m_drawer->setDocument(path, password);
}

void LargePage::clear() {
    m_drawer->cancelAll();
    // An answer already on its way no longer matches and is dropped in answered().
    m_ticket = 0;
    m_page = 0;
    m_picturePage = 0;
    m_picture = QImage();
    m_pagePoints.clear();
    m_aspects.clear();
    m_canvas->clear();
    m_canvas->resize(0, 0);
    m_message->hide();
    m_document = false;
}

void LargePage::showPage(int page) {
    if (page == m_page)
        return;
    m_page = page;
    m_message->hide();
    layOut();
}

void LargePage::setFit(Fit fit) {
    m_fit = fit;
    emit fitChanged();
    layOut();
}

void LargePage::setZoom(int percent) {
    m_zoom = std::clamp(percent, int(SmallestZoom), int(LargestZoom));
    setFit(Fit::Zoom);
}

void LargePage::zoomBy(int steps) {
    // From the size shown now, whatever the fit that gave it.
    const QSizeF points = m_pagePoints.value(m_page, QSizeF(612, 612 * kUsualAspect));
    int now = m_zoom;
    // Turns the width on screen back into a percentage: a page 612 points wide is 816 pixels at
    // 100 %, so shown 1020 wide it counts as 125 %.
    if (m_fit != Fit::Zoom && points.width() > 0)
        now = int(std::lround(shownSize().width() / (points.width() / 72.0 * kScreenDpi) * 100));
    int zoom = now;
    if (steps > 0) {
        // Each larger step uses up one of steps: from 125, one step gives 150 and two give 200. If
        // the table ends first, the largest zoom is taken.
        for (int step : kSteps)
            if (step > now && --steps == 0) {
                zoom = step;
                break;
            }
        if (steps > 0)
            zoom = LargestZoom;
    } else {
        for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it)
            if (*it < now && ++steps == 0) {
                zoom = *it;
                break;
            }
        if (steps < 0)
            zoom = SmallestZoom;
    }
    setZoom(zoom);
}

double LargePage::aspectOf(int page) const {
    return m_aspects.value(page, kUsualAspect);
}

QSize LargePage::shownSize() const {
    const double aspect = aspectOf(m_page);
    const QSize room = viewport()->size() - QSize(8, 8);
    switch (m_fit) {
    case Fit::Page: {
        // The tighter side decides. With room for 800 x 600 and a letter page, 600 / 1.294 gives a
        // width of 463, which is less than 800, and a height of 599.
        const int width = std::min(room.width(), int(room.height() / aspect));
        return {std::max(width, 1), std::max(int(width * aspect), 1)};
    }
    case Fit::Width: {
        // Room for the scroll bar it will need.
        const int width =
            std::max(room.width() - verticalScrollBar()->sizeHint().width(), 1);
        return {width, std::max(int(width * aspect), 1)};
    }
    case Fit::Zoom:
        break;
    }
    // A page not drawn at a known resolution yet is taken for a letter page.
    const QSizeF points = m_pagePoints.value(m_page, QSizeF(612, 612 * aspect));
    // Logical pixels per point: at 150 % this is 2, so a page of 612 x 792 points is shown at 1224
    // x 1584.
    const double scale = m_zoom / 100.0 * kScreenDpi / 72.0;
    return {std::max(int(points.width() * scale), 1), std::max(int(points.height() * scale), 1)};
}

void LargePage::layOut() {
    if (m_page < 1 || !m_document) {
        m_canvas->clear();
        m_canvas->resize(0, 0);
        return;
    }
    const QSize size = shownSize();
    m_canvas->resize(size);
    if (m_picturePage == m_page && !m_picture.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(m_picture);
        pixmap.setDevicePixelRatio(devicePixelRatioF());
        m_canvas->setPixmap(pixmap);
    }
    // Pictures are compared in device pixels, while the canvas is sized in logical ones.
    const QSize device = (QSizeF(size) * devicePixelRatioF()).toSize();
    // Sharp already (to the pixel that rounding gives or takes), or asked
    // for at this size.
    const auto near = [](const QSize& a, const QSize& b) {
        return std::abs(a.width() - b.width()) <= 2 && std::abs(a.height() - b.height()) <= 2;
    };
    if (m_picturePage == m_page && near(m_picture.size(), device))
        return;
    if (m_ticket != 0 && near(m_asked, device))
        return;
    request();
}

void LargePage::request() {
    if (m_ticket != 0)
        m_drawer->cancel(m_ticket);
    const QSize device = (QSizeF(shownSize()) * devicePixelRatioF()).toSize();
    m_asked = device;
    PageDrawer::Request request;
    request.page = m_page;
    // At 150 % on a screen with a pixel ratio of 2 this asks for 288 dpi. A letter page then comes
    // back 2448 pixels wide, and answered() gets 2448 * 72 / 288 = 612 points from it.
    if (m_fit == Fit::Zoom) {
        // At the resolution of the zoom: the picture's size then tells the
        // page's size in points.
        request.dpi = std::clamp(
            int(std::lround(kScreenDpi * m_zoom / 100.0 * devicePixelRatioF())), 1, 2400);
        request.longestSide = kLongestSide;
    } else {
        // As large as the view wants it, by its longer side.
        request.dpi = 2400;
        request.longestSide = std::min(std::max(device.width(), device.height()), kLongestSide);
    }
    // Copied for the callback, as m_page may have changed by the time the answer comes.
    const int page = m_page;
    const PageDrawer::Request asked = request;
    // The callback runs on the drawing thread, so it decodes the picture there and leaves the
    // members alone; they are touched only in the posted function.
    m_ticket = m_drawer->draw(request, [this, inbox = m_inbox->address(), page,
                                        asked](PageDrawer::Answer answer) {
        QImage picture;
        QString failure;
        if (answer.error) {
            // Nothing to report: request() and clear() replace or reset the ticket when they
            // cancel.
            if (answer.error->kind() == PdfError::Kind::Cancelled)
                return;
            failure = answer.error->reason();
        } else if (!picture.loadFromData(answer.jpeg, "JPEG")) {
            failure = LargePage::tr("The picture of the page cannot be read");
        }
        inbox->post([this, ticket = answer.ticket, page, asked, picture, failure] {
            answered(ticket, page, asked, picture, failure);
        });
    });
}

void LargePage::answered(quint64 ticket, int page, const PageDrawer::Request& asked,
                         const QImage& picture, const QString& failure) {
    if (ticket != m_ticket)
        return;
    m_ticket = 0;
    if (!failure.isEmpty()) {
        m_message->setText(tr("Page %1 cannot be shown: %2").arg(page).arg(failure));
        m_message->setGeometry(viewport()->geometry());
        m_message->show();
        // Leaving without layOut() keeps a failing page from being asked for again at once.
        return;
    }
    // Stored before layOut() so that shownSize() uses the page's real proportions. The size in
    // points is kept only when the picture is below the longest side, since one that reaches it
    // may have been scaled down.
    m_aspects.insert(page, double(picture.height()) / std::max(picture.width(), 1));
    // Not made smaller to fit the longest side: drawn at the resolution
    // asked for, which gives the page's size.
    if (std::max(picture.width(), picture.height()) < asked.longestSide)
        m_pagePoints.insert(page, QSizeF(picture.width() * 72.0 / asked.dpi,
                                         picture.height() * 72.0 / asked.dpi));
    m_picture = picture;
    m_picturePage = page;
    layOut();
    emit drawn(page);
}

void LargePage::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (m_message->isVisible())
        m_message->setGeometry(viewport()->geometry());
    // A zoomed page's size does not depend on the viewport, so only the fits need a new layout.
    if (m_fit != Fit::Zoom)
        layOut();
}

void LargePage::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // A wheel notch is 120 units, so 240 makes two steps. With Ctrl held the event is accepted
        // even without a full step, so the page does not scroll.
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
            zoomBy(steps);
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}
