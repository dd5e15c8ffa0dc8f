#include "PageList.h"

#include "PageRanges.h"
#include "WindowServices.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

namespace {

// The page column of the window's design: 1000 twips, 15 twips a pixel.
constexpr int DesignPageColumn = 1000 / 15;

// Page numbers wider than this many digits get no wider column.
constexpr int MostPageDigits = 7;

void addChapters(const std::vector<OutlineEntry>& entries, int depth,
                 QList<plan::Chapter>& chapters) {
    for (const OutlineEntry& entry : entries) {
        plan::Chapter chapter;
        chapter.title = entry.title;
        chapter.depth = depth;
        chapter.firstPage = entry.page;
        chapters << chapter;
        addChapters(entry.children, depth + 1, chapters);
    }
}

} // namespace

PageList::PageList(QTreeView* list, WindowServices& services, QWidget* dialogParent)
    : QObject(list), lv(list), m_viewport(list->viewport()), m_model(new PageListModel(list)),
      m_services(services), m_dialogParent(dialogParent) {
    m_model->setHeaderLabels(tr("Page"), tr("PDF Document Name"));
    lv->setModel(m_model);
    // The name column takes whatever the page column leaves, so the two fit
    // side by side with or without a vertical scroll bar: no sideways
    // scrolling while they fit, and a click on a name moves nothing.
    lv->header()->setStretchLastSection(true);
    fitPageColumn(0);
    setupMenu();
    // Keys, the menu (right click reaches the viewport, the Menu key the
    // list), tooltips and presses come through eventFilter.
    lv->installEventFilter(this);
    m_viewport->installEventFilter(this);
    setupPreviewSignals();
}

void PageList::setupMenu() {
    m_menu = new QMenu(lv);
    actTickAll = m_menu->addAction(tr("&Tick All Pages"), this, &PageList::tickAllPages);
    actUntickAll = m_menu->addAction(tr("&Untick All Pages"), this, &PageList::untickAllPages);
    actInvertTicks = m_menu->addAction(tr("&Invert Ticks"), this, &PageList::invertTicks);
    actTickSelected =
        m_menu->addAction(tr("Tick &Selected Rows"), this, &PageList::tickSelectedRows);
    actTickPages = m_menu->addAction(tr("Tick &Pages..."), this, &PageList::tickPages);
    actTickChapters = m_menu->addAction(tr("Tick &Chapters..."), this, &PageList::tickChapters);
    connect(m_menu, &QMenu::aboutToShow, this, &PageList::updateActions);
}

void PageList::setupPreviewSignals() {
    // Any change of the current row (a click on another row, the arrow keys,
    // Home, End, ...) asks for the new row's picture. A press on another row
    // makes it current before the click ends, so that click adds nothing; a
    // click on the row that was already current asks again. A click that
    // ticks or unticks a box asks for nothing: on another row it leaves the
    // current row alone, and on the current row the change of its box is
    // seen once the list has toggled it. Asked from the event loop, once the
    // list has finished with the key or mouse event (the selection follows
    // the current row only at the end of a press).
    connect(lv->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Changes that come faster than the event loop turns ask once.
                if (!current.isValid() || m_previewQueued)
                    return;
                m_previewQueued = true;
                QTimer::singleShot(0, this, [this] {
                    m_previewQueued = false;
                    emit previewWanted();
                });
            });
    connect(lv, &QAbstractItemView::clicked, this, [this](const QModelIndex& item) {
        const int row = m_pressRow;
        const bool before = m_pressTicked;
        m_pressRow = -1;
        if (row < 0 || item.row() != row)
            return;
        QTimer::singleShot(0, this, [this, row, before] {
            if (row < m_model->rowCount() && m_model->isTicked(row) == before)
                emit previewWanted();
        });
    });
}

void PageList::setFilling(bool filling) {
    m_filling = filling;
    updateActions();
}

void PageList::updateActions() {
    // The boxes of a list being filled are not the user's to set yet.
    const bool rows = usable();
    for (QAction* action : {actTickAll, actUntickAll, actInvertTicks, actTickPages})
        action->setEnabled(rows);
    actTickSelected->setEnabled(rows && lv->selectionModel()->hasSelection());
    actTickChapters->setEnabled(rows && !m_chapters.isEmpty());
}

void PageList::setNavigation(const std::vector<OutlineEntry>& outline, const PageLabels& labels,
                             int pageCount) {
    forgetNavigation();
    addChapters(outline, 0, m_chapters);
    plan::SetChapterEnds(m_chapters, pageCount);
    m_pageLabels = labels;
    updateActions();
}

void PageList::forgetNavigation() {
    m_chapters.clear();
    m_pageLabels = PageLabels();
}

void PageList::fitPageColumn(int largestPage) {
    // Room for any number of that many digits: the widest digit of the font
    // in use (the design's Tahoma is often replaced by a wider one).
    const QFontMetrics metrics(lv->font());
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    const int digits =
        std::clamp(int(QString::number(std::max(largestPage, 1)).size()), 1, MostPageDigits);

    // The cell as the list draws a page row: check box, icon, number.
    QStyleOptionViewItem cell;
    cell.initFrom(lv);
    cell.font = lv->font();
    cell.fontMetrics = metrics;
    cell.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                    QStyleOptionViewItem::HasDisplay;
    cell.checkState = Qt::Checked;
    cell.decorationSize = lv->iconSize();
    cell.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    cell.text = QString(digits, widest);
    cell.widget = lv;
    const int needed =
        lv->style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), lv).width();
    lv->setColumnWidth(0, std::max({DesignPageColumn, needed, lv->header()->sectionSizeHint(0)}));
}

int PageList::selectedPage() const {
    const QItemSelectionModel* selection = lv->selectionModel();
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

std::vector<PageListModel::RowSpan> PageList::selectedRowSpans() const {
    // The selection's own ranges, merged: a list of every selected row
    // would hold a whole long document's.
    std::vector<PageListModel::RowSpan> spans;
    for (const QItemSelectionRange& range : lv->selectionModel()->selection())
        spans.emplace_back(range.top(), range.bottom());
    std::sort(spans.begin(), spans.end());
    std::vector<PageListModel::RowSpan> merged;
    for (const PageListModel::RowSpan& span : spans) {
        if (!merged.empty() && span.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    return merged;
}

void PageList::spaceOnList() {
    std::vector<PageListModel::RowSpan> rows = selectedRowSpans();
    const bool several =
        !rows.empty() && (rows.size() > 1 || rows.front().first < rows.front().second);
    if (!several) {
        rows.clear();
        const QModelIndex current = lv->currentIndex();
        if (current.isValid())
            rows.emplace_back(current.row(), current.row());
    }
    // As file managers do: any row unticked, all get ticked; else all unticked.
    m_model->setTicked(rows, m_model->anyUnticked(rows));
}

void PageList::openMenuAtCurrentRow() {
    // The Menu key of keyboards that have none: the same menu, at the current
    // row as the Menu key opens it.
    const QRect row = lv->visualRect(lv->currentIndex());
    const QPoint at = lv->viewport()->rect().intersects(row) ? lv->viewport()->mapTo(lv, row.center())
                                                             : lv->rect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, lv->mapToGlobal(at));
    QCoreApplication::sendEvent(lv, &menu);
}

void PageList::tickAllPages() {
    if (!m_filling)
        m_model->setAllTicked(true);
}

void PageList::untickAllPages() {
    if (!m_filling)
        m_model->setAllTicked(false);
}

void PageList::invertTicks() {
    if (!m_filling)
        m_model->invertTicks();
}

void PageList::tickSelectedRows() {
    if (!m_filling)
        m_model->setTicked(selectedRowSpans(), true);
}

void PageList::tickPages() {
    if (!usable())
        return;
    QString text = m_lastPageRanges; // a text to mend after a mistake
    if (!m_services.askText(m_dialogParent,
                            tr("Pages to tick, for example 1-5, 8, 10-, odd or even:"), text))
        return;
    // The entry was modal: the list is as it was, unless the window ended.
    if (!usable())
        return;
    m_lastPageRanges = text;
    const plan::PageRanges ranges = plan::ParsePageRanges(text, m_model->rowCount());
    if (!ranges.ok()) {
        m_services.message(m_dialogParent, QMessageBox::Warning,
                           tr("No page was ticked.\n\n%1").arg(ranges.error));
        return;
    }
    m_model->tickPages(ranges.pages);
}

void PageList::tickChapters() {
    if (!usable() || m_chapters.isEmpty())
        return;
    QList<int> ticked;
    if (!m_services.chooseChapters(m_dialogParent, m_chapters, ticked) || !usable())
        return;
    std::vector<PageListModel::RowSpan> spans;
    for (int index : std::as_const(ticked)) {
        if (index < 0 || index >= m_chapters.size())
            continue;
        const plan::Chapter& chapter = m_chapters.at(index);
        spans.emplace_back(std::max(chapter.firstPage, 1) - 1, chapter.lastPage - 1);
    }
    m_model->setTicked(spans, true);
}

QString PageList::pageToolTip(int page) const {
    QStringList lines;
    const QString label = m_pageLabels.labelOf(page);
    if (!label.isEmpty())
        lines << tr("Page %1").arg(label);
    const int chapter = plan::InnermostChapter(m_chapters, page);
    if (chapter >= 0)
        lines << tr("Chapter: %1").arg(m_chapters.at(chapter).title);
    return lines.join(u'\n');
}

void PageList::showPageToolTip(QHelpEvent* help) {
    // Worked out for the row under the mouse only, whatever the list holds.
    const QModelIndex index = lv->indexAt(help->pos());
    const QString text = index.isValid() ? pageToolTip(index.row() + 1) : QString();
    if (text.isEmpty()) {
        QToolTip::hideText();
        help->ignore();
        return;
    }
    // Titles are plain text, whatever they hold; the tip stays while the mouse
    // is on the row.
    const QRect row = lv->visualRect(index).united(lv->visualRect(index.siblingAtColumn(1)));
    QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal),
                       lv->viewport(), row);
}

bool PageList::eventFilter(QObject* watched, QEvent* event) {
    const bool list = watched == lv;
    const bool viewport = watched == m_viewport;
    if (!list && !viewport)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!list)
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (!key->isAutoRepeat()) // a held key ticks once
                spaceOnList();
            return true;
        }
        if (key->key() == Qt::Key_F10 &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
            if (!key->isAutoRepeat())
                openMenuAtCurrentRow();
            return true;
        }
        break;
    }
    case QEvent::ContextMenu:
        m_menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    case QEvent::ToolTip:
        if (!viewport)
            break;
        showPageToolTip(static_cast<QHelpEvent*>(event));
        return true;
    case QEvent::MouseButtonPress:
        // Which row was current, and its box, before the list handles the press.
        if (viewport) {
            const QModelIndex current = lv->currentIndex();
            m_pressRow = current.isValid() ? current.row() : -1;
            m_pressTicked = m_model->isTicked(m_pressRow);
        }
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        if (list)
            fitPageColumn(m_model->rowCount());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
