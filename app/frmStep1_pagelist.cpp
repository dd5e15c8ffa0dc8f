// The page list as a user of a long document works it: a page column as wide
// as its largest number needs, Space on a selection of rows, the context menu
// that ticks many pages at once (all, none, inverted, the selected rows, a
// page-range text, chapters of the outline), and the rows' tooltips naming a
// page's label and chapter.

#include "frmStep1.h"

#include "PageListModel.h"
#include "PageRanges.h"
#include "WindowServices.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

namespace {

// The page column of the window's design: 1000 twips, 15 twips a pixel.
constexpr int DesignPageColumn = 1000 / 15;

// Page numbers wider than this many digits get no wider column.
constexpr int MostPageDigits = 7;

} // namespace

void frmStep1::setupPageList() {
    // The name column takes whatever the page column leaves, so the two fit
    // side by side with or without a vertical scroll bar: no sideways
    // scrolling while they fit, and a click on a name moves nothing.
    lv->header()->setStretchLastSection(true);
    fitPageColumn(0);

    lvMenu = new QMenu(lv);
    actTickAll = lvMenu->addAction(tr("&Tick All Pages"), this, &frmStep1::tickAllPages);
    actUntickAll = lvMenu->addAction(tr("&Untick All Pages"), this, &frmStep1::untickAllPages);
    actInvertTicks = lvMenu->addAction(tr("&Invert Ticks"), this, &frmStep1::invertTicks);
    actTickSelected =
        lvMenu->addAction(tr("Tick &Selected Rows"), this, &frmStep1::tickSelectedRows);
    actTickPages = lvMenu->addAction(tr("Tick &Pages..."), this, &frmStep1::tickPages);
    actTickChapters = lvMenu->addAction(tr("Tick &Chapters..."), this, &frmStep1::tickChapters);
    connect(lvMenu, &QMenu::aboutToShow, this, &frmStep1::updateActions);
    // Right click and the Menu key arrive as context-menu events, and the
    // rows' tooltips as tooltip events (eventFilter).
    lv->viewport()->installEventFilter(this);
}

void frmStep1::fitPageColumn(int largestPage) {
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

std::vector<PageListModel::RowSpan> frmStep1::selectedRowSpans() const {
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

void frmStep1::spaceOnList() {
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
    lvModel->setTicked(rows, lvModel->anyUnticked(rows));
}

int frmStep1::pageRowCount() const {
    return lvModel->rowCount();
}

bool frmStep1::isPageTicked(int page) const {
    return lvModel->isTicked(page - 1);
}

void frmStep1::showPageMenu(const QPoint& globalPos) {
    lvMenu->popup(globalPos);
}

void frmStep1::tickAllPages() {
    if (m_filling)
        return; // the boxes of a list being filled are not the user's yet
    lvModel->setAllTicked(true);
}

void frmStep1::untickAllPages() {
    if (m_filling)
        return;
    lvModel->setAllTicked(false);
}

void frmStep1::invertTicks() {
    if (m_filling)
        return;
    lvModel->invertTicks();
}

void frmStep1::tickSelectedRows() {
    if (m_filling)
        return;
    lvModel->setTicked(selectedRowSpans(), true);
}

void frmStep1::tickPages() {
    if (m_filling || pageRowCount() == 0)
        return;
    const int generation = state.intakeGeneration;
    QString text = m_lastPageRanges; // a text to mend after a mistake
    if (!m_services.askText(this, tr("Pages to tick, for example 1-5, 8, 10-, odd or even:"), text))
        return;
    // The prompt ran an event loop of its own.
    if (m_closing || m_filling || generation != state.intakeGeneration)
        return;
    m_lastPageRanges = text;
    const plan::PageRanges ranges = plan::ParsePageRanges(text, pageRowCount());
    if (!ranges.ok()) {
        m_services.message(this, QMessageBox::Warning,
                           tr("No page was ticked.\n\n%1").arg(ranges.error));
        return;
    }
    lvModel->tickPages(ranges.pages);
}

void frmStep1::tickChapters() {
    if (m_filling || m_chapters.isEmpty() || pageRowCount() == 0)
        return;
    const int generation = state.intakeGeneration;
    QList<int> ticked;
    if (!m_services.chooseChapters(this, m_chapters, ticked))
        return;
    // The dialog ran an event loop of its own.
    if (m_closing || m_filling || generation != state.intakeGeneration)
        return;
    std::vector<PageListModel::RowSpan> spans;
    for (int index : std::as_const(ticked)) {
        if (index < 0 || index >= m_chapters.size())
            continue;
        const plan::Chapter& chapter = m_chapters.at(index);
        spans.emplace_back(std::max(chapter.firstPage, 1) - 1, chapter.lastPage - 1);
    }
    lvModel->setTicked(spans, true);
}

namespace {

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

void frmStep1::readNavigation() {
    forgetNavigation();
    if (!state.objPdf)
        return;
    try {
        addChapters(state.objPdf->outline(), 0, m_chapters);
        plan::SetChapterEnds(m_chapters, state.objPdf->CountPages());
        m_pageLabels = state.objPdf->pageLabels();
    } catch (const PdfError&) {
        // No outline to offer, no labels to name: the pages are listed as ever.
        forgetNavigation();
    }
}

void frmStep1::forgetNavigation() {
    m_chapters.clear();
    m_pageLabels = PageLabels();
}

QString frmStep1::pageToolTip(int page) const {
    QStringList lines;
    const QString label = m_pageLabels.labelOf(page);
    if (!label.isEmpty())
        lines << tr("Page %1").arg(label);
    const int chapter = plan::InnermostChapter(m_chapters, page);
    if (chapter >= 0)
        lines << tr("Chapter: %1").arg(m_chapters.at(chapter).title);
    return lines.join(u'\n');
}

void frmStep1::showPageToolTip(QHelpEvent* help) {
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
