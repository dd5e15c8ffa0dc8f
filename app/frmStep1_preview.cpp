#include "frmStep1.h"

#include "PageListModel.h"
#include "registry.h"

#include <QEvent>
#include <QImage>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPixmap>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTreeView>

#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// Notes, whenever a mouse button goes down on the list, which row was current
// and the state of its box, before the list itself handles the press.
class PressWatcher : public QObject {
public:
    PressWatcher(QTreeView* list, const PageListModel* rows)
        : QObject(list), m_list(list), m_rows(rows) {
        list->viewport()->installEventFilter(this);
    }

    int row = -1; // current row at the press, -1 for none
    bool ticked = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            const QModelIndex current = m_list->currentIndex();
            row = current.isValid() ? current.row() : -1;
            ticked = m_rows->isTicked(row);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTreeView* m_list;
    const PageListModel* m_rows;
};

// Page number of the list's selected row: the current row when it is
// selected, else the topmost selected row; 0 when no row is selected.
int selectedPage(const QTreeView* list) {
    const QItemSelectionModel* selection = list->selectionModel();
    if (!selection)
        return 0;
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isSelected(current))
        return current.row() + 1;
    // The selection's ranges, not its indexes: those of a long list are many.
    int top = -1;
    for (const QItemSelectionRange& range : selection->selection())
        if (range.isValid() && (top < 0 || range.top() < top))
            top = range.top();
    return top + 1;
}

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

// Puts a failure's reason in the status line, which is one short line (the
// window names the document already), shortened to fit; the whole message
// goes in the tooltip.
void showFailure(QLabel* status, const QString& reason, const QString& message) {
    QString text = reason.trimmed();
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    status->setText(
        status->fontMetrics().elidedText(text, Qt::ElideRight, status->contentsRect().width()));
    status->setToolTip(message);
}

} // namespace

struct frmStep1::AheadMailbox {
    std::mutex mutex;
    frmStep1* window = nullptr; // none once the window goes
};

void frmStep1::setupPreviewSignals() {
    // Any change of the current row (a click on another row, the arrow keys,
    // Home, End, ...) previews the new row. A press on another row makes it
    // current before the click ends, so that click adds nothing; a click on the
    // row that was already current previews it again. A click that ticks or
    // unticks a box asks for no picture: on another row it leaves the current
    // row alone, and on the current row the preview, run once the list has
    // toggled the box, sees the change and stands down. Previews run from the
    // event loop, once the list has finished with the key or mouse event (the
    // selection follows the current row only at the end of a press).
    auto* press = new PressWatcher(lv, lvModel);
    connect(lv->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Changes that come faster than the event loop turns share one preview:
                // it reads the selection when it runs.
                if (!current.isValid() || m_currentPreviewQueued)
                    return;
                m_currentPreviewQueued = true;
                QTimer::singleShot(0, this, [this] {
                    m_currentPreviewQueued = false;
                    lv_ItemClick();
                });
            });
    connect(lv, &QAbstractItemView::clicked, this, [this, press](const QModelIndex& item) {
        const int row = press->row;
        const bool before = press->ticked;
        press->row = -1;
        if (row < 0 || item.row() != row)
            return;
        QTimer::singleShot(0, this, [this, row, before] {
            if (row < pageRowCount() && isPageTicked(row + 1) == before)
                lv_ItemClick();
        });
    });
}

void frmStep1::lv_ItemClick() {
    // One preview at a time, and no queue of clicks: a click while one is
    // under way only moves the selection, which the preview in hand reads
    // again each time it has waited, so that the row chosen last is the one
    // drawn, once.
    if (m_previewing)
        return;
    const QScopedValueRollback<bool> previewing(m_previewing, true);
    if (!Yield())
        return;
    const int page = selectedPage(lv);
    if (page < 1)
        return; // an empty list, or no row selected: nothing to show
    // A picture kept, or drawn ahead: shown at once.
    if (showKeptPicture(page))
        return;

    const auto showWorking = [this] {
        LblPreviewStatus->setText(tr("...Generating Page Preview..."));
        LblPreviewStatus->setToolTip(QString());
        // Drawn now: a yield may let no paint through.
        LblPreviewStatus->repaint();
    };
    showWorking();
    try {
        // A run releases the engine when it ends; the preview then loads the
        // document into a new one, the window handling its events meanwhile.
        const int reading = state.intakeGeneration;
        if (!reloadDocument())
            return;
        // Another document opened meanwhile: the loop reads its rows.
        if (reading == state.intakeGeneration)
            state.engine().GoToPage(page);
        const QString tempFile =
            registry::NewTempFileNameIn(m_tempFolder.path(), QStringLiteral("cDg"));
        if (tempFile.isEmpty()) {
            const QString reason = tr("The temporary folder is not usable");
            showFailure(LblPreviewStatus, reason, reason);
            return;
        }
        PreviewFiles::Picture picture;
        picture.tmpFile = tempFile;
        picture.image = imagePathFor(tempFile);
        // Unless the picture is shown (and kept), its files go with this preview.
        auto dropFiles = qScopeGuard([&picture] { PreviewFiles::remove(picture); });
        if (!Yield())
            return;

        for (;;) {
            // The selection read again: a row chosen during the yields is the
            // one shown. The handlers that ran may also have replaced the
            // document or released the engine.
            const int shownPage = selectedPage(lv);
            if (shownPage < 1) {
                LblPreviewStatus->clear();
                return;
            }
            // Drawn ahead meanwhile, or kept from before.
            if (showKeptPicture(shownPage))
                return;
            const int reading = state.intakeGeneration;
            if (!reloadDocument())
                return;
            if (reading != state.intakeGeneration)
                continue; // another document opened meanwhile: its rows read again
            state.engine();
            // Held through the wait: an intake or a run started during it may
            // replace or release objPdf, but the engine that renders stays.
            const std::shared_ptr<PdfEngine> engine = state.objPdf;
            const int generation = state.intakeGeneration;
            std::optional<PdfError> failure;
            try {
                // The window goes on handling its events while the page is drawn.
                engine->RenderPage(72, shownPage, PdfEngine::FormatJpeg, picture.image,
                                   [this] { return Yield(); });
            } catch (const PdfError& e) {
                failure = e;
            }
            if (m_closing || (!failure && !Yield()))
                return;

            // Another row, or another document, chosen meanwhile: this picture
            // (or failure) is stale, and the one wanted now is drawn instead.
            const int wanted = selectedPage(lv);
            if (generation != state.intakeGeneration || (wanted >= 1 && wanted != shownPage)) {
                if (wanted < 1)
                    return; // a new list, nothing chosen in it yet
                showWorking();
                continue;
            }
            if (failure) {
                // The previous picture stays; the reason replaces the working status.
                showFailure(LblPreviewStatus, failure->reason(),
                            QString::fromUtf8(failure->what()));
                return;
            }
            if (!showPicture(pdfPreview, picture.image)) {
                const QString reason = tr("Cannot read the page image");
                showFailure(LblPreviewStatus, reason, reason);
                return;
            }
            picture.document = generation;
            picture.page = shownPage;
            m_previewFiles.shown(picture);
            dropFiles.dismiss();
            pictureShown(shownPage);
            return;
        }
    } catch (const PdfError& e) {
        showFailure(LblPreviewStatus, e.reason(), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        showFailure(LblPreviewStatus, message, message);
    }
}

bool frmStep1::showKeptPicture(int page) {
    const QString image = m_previewFiles.imageOf(state.intakeGeneration, page);
    if (image.isEmpty() || !showPicture(pdfPreview, image))
        return false;
    for (const PreviewFiles::Picture& kept : m_previewFiles.pictures()) {
        if (kept.image == image) {
            m_previewFiles.shown(kept);
            break;
        }
    }
    pictureShown(page);
    return true;
}

void frmStep1::pictureShown(int page) {
    pdfPreview->setAccessibleName(tr("Preview of page %1").arg(page));
    LblPreviewStatus->clear();
    LblPreviewStatus->setToolTip(QString());
    // A page drawn ahead for a row far from this one is of no use now (a
    // jump, End, another click): its helper is freed for the rows next to it.
    if (m_aheadInFlight && std::abs(m_aheadPage - page) > 1 && state.objPdf)
        state.objPdf->StopRenderAhead();
    scheduleDrawAhead();
}

void frmStep1::forgetPreviewPictures() {
    pdfPreview->setAccessibleName(tr("Preview, no page shown"));
    if (state.objPdf)
        state.objPdf->StopRenderAhead();
    m_previewFiles.clear();
}

void frmStep1::scheduleDrawAhead() {
    if (!drawPagesAhead || m_aheadQueued || m_closing)
        return;
    m_aheadQueued = true;
    // Once the events that came meanwhile (the next key, a click) are handled:
    // a preview they ask for goes first.
    QTimer::singleShot(0, this, &frmStep1::drawAhead);
}

void frmStep1::drawAhead() {
    m_aheadQueued = false;
    // Only while the user looks at a picture: not during another handler's
    // work, nor with a preview waiting to run.
    if (!drawPagesAhead || m_closing || m_previewing || m_filling || m_running ||
        m_currentPreviewQueued || m_aheadInFlight || !state.objPdf)
        return;
    const QList<PreviewFiles::Picture>& kept = m_previewFiles.pictures();
    const int generation = state.intakeGeneration;
    if (kept.isEmpty() || kept.first().drawnAhead || kept.first().document != generation)
        return;
    const int shown = kept.first().page;
    if (selectedPage(lv) != shown)
        return;
    // The next row first (Down is the likelier move), then the previous one.
    int page = 0;
    for (int next : {shown + 1, shown - 1}) {
        if (next >= 1 && next <= pageRowCount() &&
            m_previewFiles.imageOf(generation, next).isEmpty()) {
            page = next;
            break;
        }
    }
    if (page == 0)
        return;
    const QString tempFile =
        registry::NewTempFileNameIn(m_tempFolder.path(), QStringLiteral("cDg"));
    if (tempFile.isEmpty())
        return;
    PreviewFiles::Picture picture;
    picture.document = generation;
    picture.page = page;
    picture.tmpFile = tempFile;
    picture.image = imagePathFor(tempFile);
    picture.drawnAhead = true;

    if (!m_aheadMailbox) {
        m_aheadMailbox = std::make_shared<AheadMailbox>();
        m_aheadMailbox->window = this;
    }
    const int token = ++m_aheadToken;
    m_aheadInFlight = true;
    m_aheadPage = page;
    try {
        state.objPdf->RenderPageAhead(72, page, picture.image,
                                      [mailbox = m_aheadMailbox, token, picture](bool drawn) {
                                          // On the drawing's thread: handed to the window's, if it
                                          // is still there (it cannot go while this holds the
                                          // lock).
                                          std::lock_guard<std::mutex> lock(mailbox->mutex);
                                          if (frmStep1* window = mailbox->window)
                                              QMetaObject::invokeMethod(
                                                  window,
                                                  [window, token, picture, drawn] {
                                                      window->aheadDrawn(token, picture, drawn);
                                                  },
                                                  Qt::QueuedConnection);
                                          else
                                              PreviewFiles::remove(picture);
                                      });
    } catch (const PdfError&) {
        m_aheadInFlight = false;
        PreviewFiles::remove(picture);
    }
}

void frmStep1::aheadDrawn(int token, const PreviewFiles::Picture& picture, bool drawn) {
    if (token == m_aheadToken)
        m_aheadInFlight = false;
    if (drawn && !m_closing && picture.document == state.intakeGeneration)
        m_previewFiles.drawnAhead(picture); // or its files go, when no longer wanted
    else
        PreviewFiles::remove(picture);
    scheduleDrawAhead();
}

void frmStep1::endDrawingAhead() {
    if (m_aheadMailbox) {
        std::lock_guard<std::mutex> lock(m_aheadMailbox->mutex);
        m_aheadMailbox->window = nullptr;
    }
    if (state.objPdf)
        state.objPdf->EndRenderAhead();
}
