#include "PageList.h"

#include "BlankPageSearch.h"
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
#include <QProgressDialog>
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
    m_views << lv;
    m_viewports << m_viewport;
    m_menuView = lv;
    setupPreviewSignals();
    m_blankSearch = new BlankPageSearch(this);
    connect(m_blankSearch, &BlankPageSearch::finished, this, &PageList::blankPagesFound);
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
    actTickBlank =
        m_menu->addAction(tr("Tick &Blank Pages"), this, [this] { tickBlankPages(true); });
    actUntickBlank =
        m_menu->addAction(tr("Untic&k Blank Pages"), this, [this] { tickBlankPages(false); });
    m_menu->addSeparator();
    actViewPages = m_menu->addAction(tr("&View Pages..."), this, &PageList::viewPagesWanted);
    actViewPages->setShortcut(QKeySequence(Qt::Key_F7));
    actViewPages->setShortcutContext(Qt::WindowShortcut);
    connect(m_menu, &QMenu::aboutToShow, this, &PageList::updateActions);
}

void PageList::attachView(QAbstractItemView* view) {
    m_views << view;
    m_viewports << view->viewport();
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    connect(view, &QObject::destroyed, this, [this, view] {
        const qsizetype at = m_views.indexOf(view);
        if (at > 0) {
            m_views.removeAt(at);
            m_viewports.removeAt(at);
        }
        if (m_menuView == view)
            m_menuView = lv;
    });
}

QAbstractItemView* PageList::viewOf(QObject* watched) const {
    for (qsizetype i = 0; i < m_views.size(); ++i)
        if (watched == m_views.at(i) || watched == m_viewports.at(i))
            return m_views.at(i);
    return nullptr;
}

void PageList::popupMenu(QAbstractItemView* view, const QPoint& globalPos) {
    m_menuView = view;
    m_menu->popup(globalPos);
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
    actTickSelected->setEnabled(rows && m_menuView->selectionModel()->hasSelection());
    actTickChapters->setEnabled(rows && !m_chapters.isEmpty());
    for (QAction* action : {actTickBlank, actUntickBlank})
        action->setEnabled(rows && !m_blankSearch->isRunning());
    actViewPages->setEnabled(rows);
}

void PageList::setNavigation(const QList<plan::Chapter>& chapters, const PageLabels& labels,
                             int pageCount) {
    forgetNavigation();
    m_chapters = chapters;
    plan::SetChapterEnds(m_chapters, pageCount);
    m_pageLabels = labels;
    updateActions();
}

void PageList::forgetNavigation() {
    m_chapters.clear();
    m_chaptersTicked.clear();
    m_pageLabels = PageLabels();
    m_blankSearch->clear();
    if (m_blankProgress)
        m_blankProgress->hide();
}

void PageList::setDocument(const QString& path, const QString& password, int pageCount) {
    m_blankSearch->setDocument(path, password, pageCount);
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

void PageList::spaceOn(QAbstractItemView* view) {
    std::vector<PageListModel::RowSpan> rows =
        PageListModel::spansOf(view->selectionModel()->selection());
    const bool several =
        !rows.empty() && (rows.size() > 1 || rows.front().first < rows.front().second);
    if (!several) {
        rows.clear();
        const QModelIndex current = view->currentIndex();
        if (current.isValid())
            rows.emplace_back(current.row(), current.row());
    }
    // As file managers do: any row unticked, all get ticked; else all unticked.
    m_model->setTicked(rows, m_model->anyUnticked(rows));
}

void PageList::openMenuAtCurrentRow(QAbstractItemView* view) {
    // The Menu key of keyboards that have none: the same menu, at the current
    // row as the Menu key opens it.
    const QRect row = view->visualRect(view->currentIndex());
    const QPoint at = view->viewport()->rect().intersects(row)
                          ? view->viewport()->mapTo(view, row.center())
                          : view->rect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, view->mapToGlobal(at));
    QCoreApplication::sendEvent(view, &menu);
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
        m_model->setTicked(PageListModel::spansOf(m_menuView->selectionModel()->selection()), true);
}

void PageList::tickPages() {
    if (!usable())
        return;
    QString text = m_lastPageRanges; // a text to mend after a mistake
    int badStart = 0;
    int badLength = -1; // the whole text selected, until a part of it is wrong
    for (;;) {
        if (!m_services.askText(m_dialogParent,
                                tr("Pages to tick, for example 1-5, 8, 10-, odd or even:"), text,
                                badStart, badLength))
            return;
        // The entry was modal: the list is as it was, unless the window ended.
        if (!usable())
            return;
        m_lastPageRanges = text;
        const plan::PageRanges ranges = plan::ParsePageRanges(text, m_model->rowCount());
        if (ranges.ok()) {
            m_model->tickPages(ranges.pages);
            return;
        }
        m_services.message(m_dialogParent, QMessageBox::Warning,
                           tr("No page was ticked.\n\n%1").arg(ranges.error));
        if (!usable())
            return;
        // Asked again, the text as it was and its wrong part chosen to mend.
        badStart = int(text.indexOf(ranges.badPart));
        badLength = badStart < 0 ? -1 : int(ranges.badPart.size());
        badStart = std::max(badStart, 0);
    }
}

void PageList::tickChapters() {
    if (!usable() || m_chapters.isEmpty())
        return;
    // The dialog shows the ticks it was left with.
    QList<int> ticked = m_chaptersTicked;
    if (!m_services.chooseChapters(m_dialogParent, m_chapters, ticked) || !usable())
        return;
    m_chaptersTicked = ticked;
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
    QAbstractItemView* view = viewOf(watched);
    if (!view)
        return QObject::eventFilter(watched, event);
    const bool list = watched == lv;
    const bool viewport = watched == m_viewport;
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (watched != view)
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (!key->isAutoRepeat()) // a held key ticks once
                spaceOn(view);
            return true;
        }
        if (key->key() == Qt::Key_F10 &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
            if (!key->isAutoRepeat())
                openMenuAtCurrentRow(view);
            return true;
        }
        break;
    }
    case QEvent::ContextMenu:
        popupMenu(view, static_cast<QContextMenuEvent*>(event)->globalPos());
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

void PageList::tickBlankPages(bool tick) {
    if (!usable() || m_blankSearch->isRunning())
        return;
    m_tickBlank = tick;
    if (!m_blankProgress) {
        m_blankProgress = new QProgressDialog(m_dialogParent);
        m_blankProgress->setWindowTitle(tr("Blank Pages"));
        m_blankProgress->setWindowModality(Qt::NonModal);
        m_blankProgress->setAutoClose(false);
        m_blankProgress->setAutoReset(false);
        m_blankProgress->setMinimumDuration(0);
        m_blankProgress->setCancelButtonText(tr("&Stop"));
        connect(m_blankProgress, &QProgressDialog::canceled, m_blankSearch,
                &BlankPageSearch::cancel);
        connect(m_blankSearch, &BlankPageSearch::progressed, m_blankProgress,
                [this](int judged, int pageCount) {
                    m_blankProgress->setMaximum(std::max(pageCount, 1));
                    m_blankProgress->setValue(judged);
                    m_blankProgress->setLabelText(
                        tr("Looking for blank pages: %1 of %2").arg(judged).arg(pageCount));
                });
        connect(m_blankSearch, &BlankPageSearch::cancelled, m_blankProgress,
                [this] { m_blankProgress->hide(); });
    }
    m_blankProgress->setLabelText(tr("Looking for blank pages..."));
    m_blankProgress->setValue(0);
    m_blankProgress->show();
    m_blankSearch->start();
    updateActions();
}

void PageList::blankPagesFound(const QList<int>& pages) {
    if (m_blankProgress)
        m_blankProgress->hide();
    // The other pages' ticks stay as they are.
    std::vector<PageListModel::RowSpan> rows;
    for (int page : pages)
        rows.emplace_back(page - 1, page - 1);
    if (!rows.empty() && usable())
        m_model->setTicked(rows, m_tickBlank);
    updateActions();
}
