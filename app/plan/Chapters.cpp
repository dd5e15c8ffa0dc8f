#include "Chapters.h"

#include <algorithm>

namespace plan {

void SetChapterEnds(QList<Chapter>& chapters, int pageCount) {
    int deepest = 0;
    for (const Chapter& chapter : std::as_const(chapters))
        deepest = std::max(deepest, chapter.depth);
    // Walked backwards: for each depth, where the next chapter at that depth
    // or above starts (0 for none).
    QList<int> nextStart(deepest + 1, 0);
    for (qsizetype i = chapters.size() - 1; i >= 0; --i) {
        Chapter& chapter = chapters[i];
        const int depth = std::max(chapter.depth, 0);
        const int next = nextStart[depth];
        chapter.lastPage = std::max(chapter.firstPage, next > 0 ? next - 1 : pageCount);
        // It ends the chapters before it at its depth and below.
        for (int d = depth; d <= deepest; ++d)
            nextStart[d] = chapter.firstPage;
    }
}

int InnermostChapter(const QList<Chapter>& chapters, int page) {
    int found = -1;
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        const Chapter& chapter = chapters[i];
        if (page >= chapter.firstPage && page <= chapter.lastPage &&
            (found < 0 || chapter.depth >= chapters[found].depth))
            found = int(i);
    }
    return found;
}

} // namespace plan
