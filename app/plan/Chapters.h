#pragma once

#include <QList>
#include <QString>

// The chapters of a document's outline as the page list ticks them: a
// chapter runs from its page up to the page before the next entry at its
// level or above starts (the last to the end of the document).
namespace plan {

struct Chapter {
    QString title;
    int depth = 0;     // 0 at the top of the outline
    int firstPage = 0; // 1-based
    int lastPage = 0;  // see SetChapterEnds
};

// Gives each of chapters (in the outline's order, their first pages set) its
// last page in a document of pageCount pages: the page before the next
// chapter at its depth or above starts, pageCount for the last one; never
// before its first page (when the next one starts on the same page, or the
// outline is not in page order).
void SetChapterEnds(QList<Chapter>& chapters, int pageCount);

// The innermost of chapters (their ends set) that page lies in: the deepest,
// and of two as deep the later; -1 for a page in none.
int InnermostChapter(const QList<Chapter>& chapters, int page);

} // namespace plan
