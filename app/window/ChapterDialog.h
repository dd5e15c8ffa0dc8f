#pragma once

#include "Chapters.h"

#include <QDialog>
#include <QList>

class QTreeWidget;

// "Tick Chapters...": the outline of the open document as a tree, a check
// box for each chapter (all unticked) and the pages each one runs over; OK
// gives the chapters ticked.
class ChapterDialog : public QDialog {
    Q_OBJECT

public:
    // chapters in the outline's order, their depths nesting them.
    explicit ChapterDialog(const QList<plan::Chapter>& chapters, QWidget* parent = nullptr);

    // The indexes (into chapters) of the chapters ticked, ascending.
    QList<int> tickedChapters() const;

    QTreeWidget* tree() const { return m_tree; }

private:
    QTreeWidget* m_tree = nullptr;
};
