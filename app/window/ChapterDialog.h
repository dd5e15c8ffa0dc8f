#pragma once

#include "Chapters.h"

#include <QDialog>
#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

// "Tick Chapters...": the outline of the open document as a tree, a check
// box for each chapter and the pages each one runs over; ticking a chapter
// ticks the chapters below it; OK gives the chapters ticked.
class ChapterDialog : public QDialog {
    Q_OBJECT

public:
    // chapters in the outline's order, their depths nesting them; those of
    // ticked (indexes into chapters) ticked to begin with.
    ChapterDialog(const QList<plan::Chapter>& chapters, const QList<int>& ticked,
                  QWidget* parent = nullptr);

    // The indexes (into chapters) of the chapters ticked, ascending.
    QList<int> tickedChapters() const;

    QTreeWidget* tree() const { return m_tree; }

protected:
    void changeEvent(QEvent* event) override;

private:
    static bool isBelow(const QTreeWidgetItem* item, const QTreeWidgetItem* above);
    void applyColours();

    QTreeWidget* m_tree = nullptr;
    bool m_following = false; // ticks are being given to the chapters below one
};
