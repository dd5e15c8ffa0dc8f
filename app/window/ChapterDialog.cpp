/*
 * Builds a tree from the flat list of chapters, using their depths, and keeps each chapter's index
 * in its item so that the ticks can be given back as indexes. After the tree is filled, a change
 * of one box is passed on to all the items below it, but never up to its parent. The tree's
 * palette is adjusted at the start and again whenever the dialog's palette changes.
 */
#include "ChapterDialog.h"

#include "WindowColours.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

ChapterDialog::ChapterDialog(const QList<plan::Chapter>& chapters, const QList<int>& ticked,
                             QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Tick Chapters"));
    auto* prompt = new QLabel(
        tr("The pages of the chapters ticked here are ticked in the page list. A chapter runs "
           "up to the next chapter at its level or above."),
        this);
    prompt->setWordWrap(true);

    m_tree = new QTreeWidget(this);
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({tr("Chapter"), tr("Pages")});
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    // Each chapter under the nearest one before it that lies less deep.
    QList<QTreeWidgetItem*> open; // the latest item at each depth
    // The size of open is the level the next item would go to. With depths 0, 1, 2, 1 it holds
    // three items when the fourth chapter comes; two are removed, and the chapter goes under the
    // first. A negative depth counts as 0, which empties the list and makes a top-level item.
    for (int i = 0; i < chapters.size(); ++i) {
        const plan::Chapter& chapter = chapters[i];
        while (!open.isEmpty() && open.size() > std::max(chapter.depth, 0))
            open.removeLast();
        auto* item =
            open.isEmpty() ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(open.last());
        item->setText(0, chapter.title);
        item->setToolTip(0, chapter.title); // a long title does not fit its column
        // A range such as 3–7 when the chapter runs over several pages, otherwise the first page
        // alone.
        item->setText(
            1, chapter.lastPage > chapter.firstPage
                   ? QStringLiteral("%1\u2013%2").arg(chapter.firstPage).arg(chapter.lastPage)
                   : QString::number(chapter.firstPage));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, Qt::UserRole, i);
        // With auto-tristate a parent's box would follow its children; without it, a chapter stays
        // ticked when one below it is unticked.
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
        // Set before itemChanged is connected, so the ticks given at the start are shown exactly
        // as they are and do not spread to the chapters below.
        item->setCheckState(0, ticked.contains(i) ? Qt::Checked : Qt::Unchecked);
        open << item;
    }
    // A chapter ticked (or unticked) takes the chapters below it along: their
    // pages are its pages.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // setCheckState() in the loop emits itemChanged again for each item it changes;
        // m_following keeps those calls from starting walks of their own.
        if (column != 0 || m_following)
            return;
        m_following = true;
        const Qt::CheckState state = item->checkState(0);
        // The iterator goes depth first, so everything below item follows it without a gap, and
        // the first item that is not below it ends the walk.
        for (QTreeWidgetItemIterator it(item); *it; ++it) {
            if (*it != item && !isBelow(*it, item))
                break;
            (*it)->setCheckState(0, state);
        }
        m_following = false;
    });
    applyColours();
    // The chapters and what lies directly below them; deeper levels open on demand.
    m_tree->expandToDepth(0);
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_tree, 1);
    layout->addWidget(buttons);
    resize(460, 420);
    m_tree->setFocus();
}

// An item is not below itself, which is why the walk over the ticks tests for its starting item
// separately.
bool ChapterDialog::isBelow(const QTreeWidgetItem* item, const QTreeWidgetItem* above) {
    for (const QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        if (parent == above)
            return true;
    return false;
}

void ChapterDialog::applyColours() {
    // The boxes on the tree's rows with an edge that shows, light or dark.
    QPalette pal = m_tree->palette();
    // Derived from the present base colour, so a switch between light and dark has to come through
    // here again.
    const QColor base = pal.color(QPalette::Base);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::Window, colours::indicatorWindow(base));
    m_tree->setPalette(pal);
}

void ChapterDialog::changeEvent(QEvent* event) {
    // m_tree is null until the constructor has made it. The new palette is set on the tree and not
    // on the dialog, so applyColours() does not bring this event back.
    if (event->type() == QEvent::PaletteChange && m_tree)
        applyColours();
    QDialog::changeEvent(event);
}

// Reads the boxes as they stand, in collapsed branches too, and whether the dialog was accepted or
// not: the caller has to look at the dialog's result.
QList<int> ChapterDialog::tickedChapters() const {
    QList<int> ticked;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            ticked << (*it)->data(0, Qt::UserRole).toInt();
    std::sort(ticked.begin(), ticked.end());
    return ticked;
}
