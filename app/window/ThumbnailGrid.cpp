/*
 * Lays out one cell per row of the page list, paints it through a delegate and asks for pictures
 * as cells come into view. Resizing, scrolling, showing, a model reset, inserted rows and a new
 * side all queue askForPages(), which hands the pages in view and their neighbours to
 * Thumbnails::want(). When a picture or a failure arrives, the drawn signal repaints that page's
 * cell and the delegate reads the result. Rows count from 0 and pages from 1, so code that crosses
 * between them adds or subtracts one.
 */
#include "ThumbnailGrid.h"

#include "PageListModel.h"
#include "Thumbnails.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kPad = 6;          // around the picture, inside the cell
constexpr int kMarkWidth = 3;    // the frame of the current page
constexpr double kPaper = 1.294; // height over width of a placeholder (between A4 and Letter)

} // namespace

// Draws one cell: the picture (or its placeholder), the page's box and its
// number, the current page framed.
class ThumbnailGrid::Delegate : public QStyledItemDelegate {
public:
    // The grid is also the QObject parent, which is what deletes the delegate: setItemDelegate()
    // takes no ownership.
    Delegate(ThumbnailGrid* grid, Thumbnails* thumbnails)
        : QStyledItemDelegate(grid), m_grid(grid), m_thumbnails(thumbnails) {}

    PageLabels labels;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Three pads go into the height: above the picture, between picture and caption line, and
        // below that line. A side of 160 with a line of 20 gives a cell 172 wide and 198 high.
        const int side = m_grid->thumbnailSide();
        const int line = std::max(option.fontMetrics.height(), checkSize(option).height());
        return {side + 2 * kPad, side + 3 * kPad + line};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int page = index.row() + 1;
        const QPalette& palette = option.palette;
        // The painter is shared by the cells, and paintPicture() leaves its pen and brush changed,
        // so the state is put back at the end.
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        if (selected)
            painter->fillRect(option.rect, palette.color(QPalette::Highlight));
        const QRect area = pictureArea(option);
        paintPicture(painter, option, area, page);
        // Current and selected are separate states. On a selected cell the frame takes the text
        // colour, as the highlight colour would vanish against the fill.
        if (index == m_grid->currentIndex()) {
            QPen mark(palette.color(selected ? QPalette::HighlightedText : QPalette::Highlight),
                      kMarkWidth);
            mark.setJoinStyle(Qt::MiterJoin);
            painter->setPen(mark);
            painter->setBrush(Qt::NoBrush);
            // The pen is centred on the outline and reaches one pixel to either side. In a cell
            // 172 wide starting at 0, the frame covers pixels 0 to 2 and 169 to 171, so nothing
            // spills into the neighbouring cell.
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
        // The box, drawn by the style as the list draws its rows' boxes.
        QStyleOptionViewItem box(option);
        box.rect = checkRect(option);
        box.state = option.state & ~QStyle::State_HasFocus;
        box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                           : QStyle::State_Off;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
        // The caption starts one pad after the box and stops one pad short of the cell's right
        // edge; longer text is elided to that width.
        const QRect text(box.rect.right() + kPad, box.rect.top(),
                         option.rect.right() - box.rect.right() - 2 * kPad, box.rect.height());
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            option.fontMetrics.elidedText(caption(page), Qt::ElideRight, text.width()));
        painter->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // A click on the box ticks it, as on the list's rows.
        if (event->type() != QEvent::MouseButtonRelease &&
            event->type() != QEvent::MouseButtonDblClick)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The target is two pixels larger than the box on each side. Returning false elsewhere
        // leaves the click to the view's own handling.
        if (mouse->button() != Qt::LeftButton ||
            !checkRect(option).adjusted(-2, -2, 2, 2).contains(mouse->position().toPoint()))
            return false;
        if (event->type() == QEvent::MouseButtonDblClick)
            return true; // a second click of a double one ticks nothing more
        // A state other than fully checked becomes checked. The change goes through the model, so
        // the list shows the same tick, and the result tells whether the model accepted it.
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem&,
                   const QModelIndex& index) override {
        if (!event || !view || !index.isValid())
            return false;
        const int page = index.row() + 1;
        QString tip = caption(page);
        const QString failure = m_thumbnails->failure(page);
        if (!failure.isEmpty())
            tip += QLatin1Char('\n') + ThumbnailGrid::tr("Not drawn: %1").arg(failure);
        // The cell's rectangle, in viewport coordinates, makes the tooltip go away once the
        // pointer leaves this cell.
        QToolTip::showText(event->globalPos(), tip, view->viewport(), view->visualRect(index));
        return true;
    }

    // "12", or "12 (iii)" where the document labels its pages.
    QString caption(int page) const {
        const QString label = labels.labelOf(page);
        const QString number = QString::number(page);
        // A label that merely repeats the number is left out: page 3 labelled "3" reads "3".
        return label.isEmpty() || label == number
                   ? number
                   : ThumbnailGrid::tr("%1 (%2)", "a page's number and its label")
                         .arg(number, label);
    }

private:
    static QSize checkSize(const QStyleOptionViewItem& option) {
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        return {style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget),
                style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget)};
    }

    QRect pictureArea(const QStyleOptionViewItem& option) const {
        const int side = m_grid->thumbnailSide();
        return {option.rect.left() + kPad, option.rect.top() + kPad, side, side};
    }

    // Both paint() and editorEvent() take the box from here, so clicks land where it is drawn. The
    // final 1 makes up for QRect::bottom() being the last row inside the rectangle. With the cell
    // at 0, a side of 160, a line of 20 and a box of 16, the picture ends at 165, the line starts
    // at 172 and the box at 174.
    QRect checkRect(const QStyleOptionViewItem& option) const {
        const QRect area = pictureArea(option);
        const QSize size = checkSize(option);
        const int line = std::max(option.fontMetrics.height(), size.height());
        return {option.rect.left() + kPad, area.bottom() + kPad + (line - size.height()) / 2 + 1,
                size.width(), size.height()};
    }

    void paintPicture(QPainter* painter, const QStyleOptionViewItem& option, const QRect& area,
                      int page) const {
        QImage picture = m_thumbnails->picture(page);
        const qreal ratio = m_grid->devicePixelRatioF();
        QSize size;
        if (!picture.isNull()) {
            // Pictures are in device pixels and the painter works in logical ones: 320 by 240 at a
            // ratio of 2 becomes 160 by 120. Fitting to the area then evens out rounding at
            // fractional ratios.
            size =
                (QSizeF(picture.size()) / ratio).toSize().scaled(area.size(), Qt::KeepAspectRatio);
        } else {
            const int height = area.height();
            // The placeholder stands upright at full height: a side of 160 gives a paper 123 wide.
            size = QSize(int(height / kPaper), height);
        }
        QRect paper(QPoint(0, 0), size);
        paper.moveCenter(area.center());
        if (!picture.isNull()) {
            painter->drawImage(paper, picture);
        } else {
            // No picture and no failure means the page may still come, shown by the ellipsis.
            const bool failed = !m_thumbnails->failure(page).isEmpty();
            painter->fillRect(paper, option.palette.color(QPalette::Base));
            painter->setPen(option.palette.color(QPalette::PlaceholderText));
            painter->drawText(paper, Qt::AlignCenter,
                              failed ? ThumbnailGrid::tr("Not drawn") : QStringLiteral("\u2026"));
        }
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so both
        // are reduced to keep it on the paper.
        painter->drawRect(paper.adjusted(0, 0, -1, -1));
    }

    ThumbnailGrid* m_grid;
    Thumbnails* m_thumbnails;
};

ThumbnailGrid::ThumbnailGrid(PageListModel* rows, Thumbnails* thumbnails, QWidget* parent)
    : QListView(parent), m_thumbnails(thumbnails), m_delegate(new Delegate(this, thumbnails)) {
    // setModel() creates a new selection model, so the connection to selectionModel() below has to
    // come after it.
    setModel(rows);
    setModelColumn(0);
    setItemDelegate(m_delegate);
    setViewMode(QListView::ListMode);
    // Left-to-right flow with wrapping turns the list into rows of cells, and Adjust breaks the
    // rows anew when the width changes. pagesInView() relies on this reading order.
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true); // cells are alike: a long document lays out at once
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setSpacing(2);
    setAccessibleName(tr("Thumbnails"));
    setAccessibleDescription(tr("Every page of the document. Space ticks the chosen pages for "
                                "extraction; the page chosen is shown large and in the preview."));
    // A cell scrolled out of view has its rectangle outside the viewport, so updating it paints
    // nothing.
    connect(thumbnails, &Thumbnails::drawn, this,
            [this](int page) { viewport()->update(visualRect(model()->index(page - 1, 0))); });
    connect(rows, &QAbstractItemModel::modelReset, this, &ThumbnailGrid::scheduleWant);
    connect(rows, &QAbstractItemModel::rowsInserted, this, &ThumbnailGrid::scheduleWant);
    // The current page's frame moves with it.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                viewport()->update(visualRect(before));
                viewport()->update(visualRect(now));
            });
    // Comes last because it lays the cells out, which needs the model and the delegate in place.
    setThumbnailSide(m_side);
}

void ThumbnailGrid::setThumbnailSide(int pixels) {
    m_side = std::clamp(pixels, int(SmallestSide), int(LargestSide));
    // The cells use logical pixels and the pictures device pixels: 160 at a ratio of 1.5 asks for
    // 240. A changed size discards the kept pictures, so scheduleWant() has to follow.
    m_thumbnails->setSide(int(m_side * devicePixelRatioF()));
    // Uniform cells: their size is read again from the delegate.
    setGridSize(QSize());
    doItemsLayout();
    scheduleWant();
}

void ThumbnailGrid::setPageLabels(const PageLabels& labels) {
    // Labels do not affect the size of a cell, so a repaint is enough.
    m_delegate->labels = labels;
    viewport()->update();
}

QList<int> ThumbnailGrid::pagesInView() const {
    QList<int> pages;
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0)
        return pages;
    const QRect view = viewport()->rect();
    // The first cell in view: at the top left, or below the gap between two
    // rows that the top of the view may cut through.
    QModelIndex first;
    // The probe runs down the first column in steps of two pixels, just right of the spacing, for
    // at most one cell with its spacing. It also stops at the view's height, so a view without
    // height yields an empty list.
    const int cellHeight = sizeHintForIndex(model()->index(0, 0)).height() + 2 * spacing();
    for (int y = 0; !first.isValid() && y <= cellHeight && y < view.height(); y += 2)
        first = indexAt(QPoint(view.left() + spacing() + 1, view.top() + y));
    if (!first.isValid())
        return pages;
    // Cells are alike and in reading order: from the first in view on, while
    // they are in view.
    for (int row = first.row(); row < rows; ++row) {
        // The first cell starting below the view ends the search, so a long document is not walked
        // to its end. Cells partly in view count.
        const QRect cell = visualRect(model()->index(row, 0));
        if (cell.top() > view.bottom())
            break;
        if (cell.intersects(view))
            pages << row + 1;
    }
    return pages;
}

void ThumbnailGrid::scheduleWant() {
    // Several causes in one round of events, such as a resize that also scrolls, lead to a single
    // request.
    if (m_wantQueued)
        return;
    m_wantQueued = true;
    QTimer::singleShot(0, this, &ThumbnailGrid::askForPages);
}

void ThumbnailGrid::askForPages() {
    // Cleared first, so that a change arriving from here on can queue another request.
    m_wantQueued = false;
    const QList<int> shown = pagesInView();
    const int rows = model() ? model()->rowCount() : 0;
    QList<int> around;
    if (!shown.isEmpty()) {
        // A screenful either way, the nearer first.
        const int count = int(shown.size());
        // With pages 5 to 8 shown of 20, the order is 9, 4, 10, 3, 11, 2, 12, 1. Pages beyond
        // either end of the document are skipped.
        for (int k = 1; k <= count; ++k) {
            if (shown.last() + k <= rows)
                around << shown.last() + k;
            if (shown.first() - k >= 1)
                around << shown.first() - k;
        }
    }
    // Empty lists are passed on too: they cancel what is still being drawn.
    m_thumbnails->want(shown, around);
}

void ThumbnailGrid::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // A wheel notch is 120 units, so -240 gives -2 steps. A smaller movement gives 0 and no
        // signal, but the event is still accepted and the grid does not scroll.
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
            emit zoomWanted(steps);
        event->accept();
        return;
    }
    QListView::wheelEvent(event);
}

void ThumbnailGrid::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    scheduleWant();
}

// Scroll bar, wheel and keyboard scrolling all pass through here, so this one place covers them.
void ThumbnailGrid::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    scheduleWant();
}

bool ThumbnailGrid::viewportEvent(QEvent* event) {
    // The event is still passed to the base class, which does its own work on it.
    if (event->type() == QEvent::Show)
        scheduleWant();
    return QListView::viewportEvent(event);
}
