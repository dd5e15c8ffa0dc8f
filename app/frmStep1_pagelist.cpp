// The page list as a user of a long document works it: a page column as wide
// as its largest number needs, Space on a selection of rows, and the context
// menu that ticks many pages at once (all, none, inverted, the selected rows,
// a page-range text).

#include "frmStep1.h"

#include "PageRanges.h"
#include "WindowServices.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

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
    connect(lvMenu, &QMenu::aboutToShow, this, &frmStep1::updateActions);
    // Right click and the Menu key arrive as context-menu events (eventFilter).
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

void frmStep1::spaceOnList() {
    QList<QTreeWidgetItem*> rows = lv->selectedItems();
    if (rows.size() < 2) {
        rows.clear();
        if (QTreeWidgetItem* current = lv->currentItem())
            rows << current;
    }
    // As file managers do: any row unticked, all get ticked; else all unticked.
    const bool anyUnticked = std::any_of(rows.cbegin(), rows.cend(), [](QTreeWidgetItem* row) {
        return row->checkState(0) != Qt::Checked;
    });
    for (QTreeWidgetItem* row : std::as_const(rows))
        row->setCheckState(0, anyUnticked ? Qt::Checked : Qt::Unchecked);
}

int frmStep1::pageRowCount() const {
    return lv->topLevelItemCount();
}

bool frmStep1::isPageTicked(int page) const {
    const QTreeWidgetItem* row = lv->topLevelItem(page - 1);
    return row && row->checkState(0) == Qt::Checked;
}

void frmStep1::showPageMenu(const QPoint& globalPos) {
    lvMenu->popup(globalPos);
}

void frmStep1::tickAllPages() {
    if (m_filling)
        return; // the boxes of a list being filled are not the user's yet
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        lv->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void frmStep1::untickAllPages() {
    if (m_filling)
        return;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        lv->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void frmStep1::invertTicks() {
    if (m_filling)
        return;
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lv->topLevelItem(i);
        row->setCheckState(0, row->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void frmStep1::tickSelectedRows() {
    if (m_filling)
        return;
    const QList<QTreeWidgetItem*> rows = lv->selectedItems();
    for (QTreeWidgetItem* row : rows)
        row->setCheckState(0, Qt::Checked);
}

void frmStep1::tickPages() {
    if (m_filling || lv->topLevelItemCount() == 0)
        return;
    const int generation = m_intakeGeneration;
    QString text = m_lastPageRanges; // a text to mend after a mistake
    if (!m_services.askText(this, tr("Pages to tick, for example 1-5, 8, 10-, odd or even:"), text))
        return;
    // The prompt ran an event loop of its own.
    if (m_closing || m_filling || generation != m_intakeGeneration)
        return;
    m_lastPageRanges = text;
    const plan::PageRanges ranges = plan::ParsePageRanges(text, lv->topLevelItemCount());
    if (!ranges.ok()) {
        m_services.message(this, QMessageBox::Warning,
                           tr("No page was ticked.\n\n%1").arg(ranges.error));
        return;
    }
    for (int page : ranges.pages)
        lv->topLevelItem(page - 1)->setCheckState(0, Qt::Checked);
}
