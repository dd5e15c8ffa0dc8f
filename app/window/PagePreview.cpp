#include "PagePreview.h"

#include "Inbox.h"
#include "PageDrawer.h"
#include "PrivateTempFolder.h"
#include "registry.h"

#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <cstdlib>
#include <mutex>

namespace {

// The resolution of a preview, and the longest side of a picture: a poster
// at 72 dpi would be 14,400 pixels on a side, which no screen shows.
constexpr int kPreviewDpi = 72;
constexpr int kLongestSide = 2000;

// The image goes beside the empty temporary file under the same name: only the
// name's final ".tmp" becomes ".jpg", so a ".tmp" in a folder name is kept.
QString imagePathFor(const QString& tempFile) {
    const QLatin1String tmp(".tmp");
    return tempFile.endsWith(tmp) ? tempFile.chopped(tmp.size()) + QLatin1String(".jpg") : tempFile;
}

// Reads the page image at the largest size that fits box's contents, keeping
// the page's proportions, and shows it centred. The JPEG decoder scales while
// it decodes, at a fraction of the cost of decoding the whole image. False when
// the file cannot be read as an image.
bool showPicture(QLabel* box, const QString& imagePath) {
    QImageReader reader(imagePath, "JPEG");
    const QSize full = reader.size();
    if (full.isEmpty())
        return false;
    const qreal ratio = box->devicePixelRatioF();
    reader.setScaledSize(full.scaled(box->contentsRect().size() * ratio, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (picture.isNull())
        return false;
    picture.setDevicePixelRatio(ratio);
    box->setAlignment(Qt::AlignCenter);
    box->setPixmap(QPixmap::fromImage(picture));
    return true;
}

} // namespace

// Where a drawing thread hands an answer to the preview: once the preview
// has gone (its inbox closed) nothing is handed to it, and the files of what
// is drawn then go at once.
struct PagePreview::Mailbox {
    std::shared_ptr<Inbox::Address> inbox;
    PagePreview* owner = nullptr; // set before any drawing starts

    // toOwner(owner) runs on the owner's thread, if it is still there.
    template <typename F> void deliver(const PreviewFiles::Picture& picture, F toOwner) {
        PagePreview* to = owner;
        if (!inbox->post([to, toOwner] { toOwner(to); }))
            PreviewFiles::remove(picture);
    }
};

PagePreview::PagePreview(QLabel* preview, QLabel* status, PrivateTempFolder& temp, QObject* parent)
    : QObject(parent), pdfPreview(preview), LblPreviewStatus(status), m_temp(temp),
      m_drawer(std::make_unique<PageDrawer>(1)), m_aheader(std::make_unique<PageDrawer>(1)),
      m_inbox(new Inbox(this)), m_mailbox(std::make_shared<Mailbox>()) {
    m_mailbox->inbox = m_inbox->address();
    m_mailbox->owner = this;
    // A page still drawing after 5 s gives that reason.
    setRenderTimeout(5000);
}

PagePreview::~PagePreview() {
    end();
}

void PagePreview::setRenderTimeout(int milliseconds) {
    const std::chrono::milliseconds timeout(milliseconds);
    if (m_drawer)
        m_drawer->setTimeout(timeout);
    if (m_aheader)
        m_aheader->setTimeout(timeout);
}

void PagePreview::setDrawAhead(bool on) {
    m_drawAhead = on;
    if (!m_aheader)
        return;
    m_aheader->setOpenAtOnce(on);
    if (!on) {
        stopDrawing(m_ahead, m_aheader.get());
        m_aheader->release();
    }
}

void PagePreview::setDocument(const QString& path, const QString& password, int pageCount) {
    clear();
    m_pageCount = pageCount;
    if (m_ended)
        return;
    m_drawer->setDocument(path, password);
    m_aheader->setDocument(path, password);
}

void PagePreview::clear() {
    m_wanted = 0;
    stopDrawing(m_drawing, m_drawer.get());
    stopDrawing(m_ahead, m_aheader.get());
    m_files.clear();
    pdfPreview->clear();
    pdfPreview->setAccessibleName(tr("Preview, no page shown"));
    LblPreviewStatus->clear();
    LblPreviewStatus->setToolTip(QString());
    m_pageCount = 0;
    ++m_document; // answers still on their way are of no document now
}

void PagePreview::stopDrawing(Drawing& drawing, PageDrawer* drawer) {
    if (drawing.ticket != 0 && drawer)
        drawer->cancel(drawing.ticket);
    drawing = Drawing();
}

void PagePreview::setBusy(bool busy) {
    m_busy = busy;
    if (!busy)
        scheduleDrawAhead();
}

void PagePreview::releaseHelpers() {
    stopDrawing(m_ahead, m_aheader.get());
    if (m_aheader)
        m_aheader->release();
}

void PagePreview::end() {
    if (m_ended)
        return;
    m_ended = true;
    m_inbox->close();
    // Their ends stop what is drawn and wait for their threads: nothing is
    // written after.
    m_drawer.reset();
    m_aheader.reset();
    m_drawing = Drawing();
    m_ahead = Drawing();
}

PreviewFiles::Picture PagePreview::newPicture(int page) {
    PreviewFiles::Picture picture;
    picture.document = m_document;
    picture.page = page;
    const QString folder = m_temp.path();
    const QString tempFile =
        folder.isEmpty() ? QString() : registry::NewTempFileNameIn(folder, QStringLiteral("cDg"));
    if (!tempFile.isEmpty()) {
        picture.tmpFile = tempFile;
        picture.image = imagePathFor(tempFile);
    }
    return picture;
}

void PagePreview::showPage(int page) {
    if (m_ended || page < 1 || page > m_pageCount)
        return; // an empty list, or no row selected: nothing to show
    m_wanted = page;
    if (showKeptPicture(page)) {
        stopDrawing(m_drawing, m_drawer.get());
        return;
    }
    // Drawn already: its picture comes.
    if (m_drawing.ticket != 0 && m_drawing.page == page)
        return;
    // A page the user has left is not drawn to its end.
    stopDrawing(m_drawing, m_drawer.get());
    LblPreviewStatus->setText(tr("...Generating Page Preview..."));
    LblPreviewStatus->setToolTip(QString());
    const PreviewFiles::Picture picture = newPicture(page);
    if (picture.image.isEmpty()) {
        const QString reason = tr("The temporary folder is not usable");
        showFailure(page, reason, reason);
        return;
    }
    PageDrawer::Request request;
    request.page = page;
    request.dpi = kPreviewDpi;
    request.longestSide = kLongestSide;
    request.file = picture.image;
    m_drawing.page = page;
    m_drawing.ticket =
        m_drawer->draw(request, [mailbox = m_mailbox, picture](PageDrawer::Answer answer) {
            QString error;
            QString message;
            if (answer.error) {
                error = answer.error->kind() == PdfError::Kind::Cancelled ? QStringLiteral("-")
                                                                          : answer.error->reason();
                message = QString::fromUtf8(answer.error->what());
            }
            mailbox->deliver(picture,
                             [picture, ticket = answer.ticket, error, message](PagePreview* owner) {
                                 owner->drawn(ticket, picture, error, message);
                             });
        });
}

void PagePreview::drawn(quint64 ticket, const PreviewFiles::Picture& picture, const QString& error,
                        const QString& message) {
    // Another page, or another document, chosen meanwhile: this picture (or
    // failure) is stale.
    if (m_ended || ticket != m_drawing.ticket || picture.document != m_document) {
        PreviewFiles::remove(picture);
        return;
    }
    m_drawing = Drawing();
    if (!error.isEmpty()) {
        PreviewFiles::remove(picture);
        // The previous picture stays; the reason replaces the working status.
        if (error != QLatin1String("-"))
            showFailure(picture.page, error, message);
        return;
    }
    if (!showPicture(pdfPreview, picture.image)) {
        PreviewFiles::remove(picture);
        const QString reason = tr("Cannot read the page image");
        showFailure(picture.page, reason, reason);
        return;
    }
    m_files.shown(picture);
    shown(picture.page);
}

bool PagePreview::showKeptPicture(int page) {
    const QString image = m_files.imageOf(m_document, page);
    if (image.isEmpty() || !showPicture(pdfPreview, image))
        return false;
    for (const PreviewFiles::Picture& kept : m_files.pictures()) {
        if (kept.image == image) {
            m_files.shown(kept);
            break;
        }
    }
    shown(page);
    return true;
}

void PagePreview::shown(int page) {
    pdfPreview->setAccessibleName(tr("Preview of page %1").arg(page));
    LblPreviewStatus->clear();
    LblPreviewStatus->setToolTip(QString());
    // A page drawn ahead for a row far from this one is of no use now (a
    // jump, End, another click): its helper is freed for the rows next to it.
    if (m_ahead.ticket != 0 && std::abs(m_ahead.page - page) > 1)
        stopDrawing(m_ahead, m_aheader.get());
    emit pictureShown(page);
    scheduleDrawAhead();
}

void PagePreview::showFailure(int page, const QString& reason, const QString& message) {
    // The status line is one short line (the window names the document
    // already), shortened to fit; the whole message goes in the tooltip.
    QString text = reason.trimmed();
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    LblPreviewStatus->setText(LblPreviewStatus->fontMetrics().elidedText(
        text, Qt::ElideRight, LblPreviewStatus->contentsRect().width()));
    LblPreviewStatus->setToolTip(message);
    emit failed(page, message);
}

void PagePreview::scheduleDrawAhead() {
    if (!m_drawAhead || m_aheadQueued || m_ended)
        return;
    m_aheadQueued = true;
    // Once the events that came meanwhile (the next key, a click) are handled:
    // a picture they ask for goes first.
    QTimer::singleShot(0, this, &PagePreview::drawAhead);
}

void PagePreview::drawAhead() {
    m_aheadQueued = false;
    // Only while the user looks at a picture: not while the window is busy,
    // nor while the picture asked for is still being drawn.
    if (!m_drawAhead || m_ended || m_busy || m_drawing.ticket != 0 || m_ahead.ticket != 0)
        return;
    const QList<PreviewFiles::Picture>& kept = m_files.pictures();
    if (kept.isEmpty() || kept.first().drawnAhead || kept.first().document != m_document ||
        kept.first().page != m_wanted)
        return;
    const int shownPage = kept.first().page;
    // The next row first (Down is the likelier move), then the previous one.
    int page = 0;
    for (int next : {shownPage + 1, shownPage - 1}) {
        if (next >= 1 && next <= m_pageCount && m_files.imageOf(m_document, next).isEmpty()) {
            page = next;
            break;
        }
    }
    if (page == 0)
        return;
    PreviewFiles::Picture picture = newPicture(page);
    if (picture.image.isEmpty())
        return;
    picture.drawnAhead = true;
    PageDrawer::Request request;
    request.page = page;
    request.dpi = kPreviewDpi;
    request.longestSide = kLongestSide;
    request.file = picture.image;
    m_ahead.page = page;
    m_ahead.ticket =
        m_aheader->draw(request, [mailbox = m_mailbox, picture](PageDrawer::Answer answer) {
            const bool ok = !answer.error;
            mailbox->deliver(picture, [picture, ticket = answer.ticket, ok](PagePreview* owner) {
                owner->aheadDrawn(ticket, picture, ok);
            });
        });
}

void PagePreview::aheadDrawn(quint64 ticket, const PreviewFiles::Picture& picture, bool drawn) {
    if (ticket == m_ahead.ticket)
        m_ahead = Drawing();
    if (drawn && !m_ended && picture.document == m_document)
        m_files.drawnAhead(picture); // or its files go, when no longer wanted
    else
        PreviewFiles::remove(picture);
    scheduleDrawAhead();
}
