#include "Chapters.h"

#include <QMap>

#include <algorithm>

namespace plan {

namespace {

// How far below where pages start a start may lie and still start its page:
// a heading's destination is set a line above or below its baseline.
constexpr double kLineHeight = 14.0;
// How far above a start a line's baseline must be to stand above it: a
// destination set at its heading's baseline (or a point off) has the heading
// beside it, not above.
constexpr double kAbove = 1.0;

} // namespace

bool StartsAtPageTop(std::optional<double> top, std::optional<double> pageTop) {
    return !top || (pageTop && *top >= *pageTop - kLineHeight);
}

bool StartsMidPage(std::optional<double> top, const QList<TextLine>& text,
                   std::optional<double> pageTop) {
    if (StartsAtPageTop(top, pageTop) || text.isEmpty())
        return false;
    // The size most of the page's text is in (to half a point).
    QMap<qint64, int> sizes;
    for (const TextLine& line : text)
        ++sizes[qRound64(line.size * 2)];
    qint64 body = 0;
    int most = 0;
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            body = it.key();
        }
    }
    return std::any_of(text.cbegin(), text.cend(), [&](const TextLine& line) {
        return line.baseline > *top + kAbove && qRound64(line.size * 2) <= body;
    });
}

std::optional<double> UsualPageTop(const QList<double>& tops) {
    QMap<qint64, int> counts; // by the point
    for (double top : tops)
        ++counts[qRound64(top)];
    qint64 usual = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Of two as common, the higher.
        if (it.value() >= most) {
            most = it.value();
            usual = it.key();
        }
    }
    if (most < 3)
        return std::nullopt;
    QList<double> sorted = tops;
    std::sort(sorted.begin(), sorted.end());
    if (double(usual) < sorted.at(sorted.size() / 2) - 0.5)
        return std::nullopt;
    return double(usual);
}

void SetChapterEnds(QList<Chapter>& chapters, int pageCount) {
    int deepest = 0;
    for (const Chapter& chapter : std::as_const(chapters))
        deepest = std::max(deepest, chapter.depth);
    // Walked backwards: for each depth, where the next chapter at that depth
    // or above starts (0 for none), and whether it starts mid-page.
    struct Next {
        int page = 0;
        bool midPage = false;
    };
    QList<Next> next(deepest + 1);
    for (qsizetype i = chapters.size() - 1; i >= 0; --i) {
        Chapter& chapter = chapters[i];
        const int depth = std::max(chapter.depth, 0);
        const Next after = next[depth];
        const int end = after.page == 0 ? pageCount : after.midPage ? after.page : after.page - 1;
        chapter.lastPage = std::max(chapter.firstPage, end);
        // It ends the chapters before it at its depth and below.
        for (int d = depth; d <= deepest; ++d)
            next[d] = Next{chapter.firstPage, chapter.startsMidPage};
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

QList<ChapterFile> ChapterFiles(const QList<Chapter>& chapters, int level, int pageCount) {
    const int deepest = std::max(level, 1) - 1;
    // The entries that can start a file, in the outline's order.
    QList<Chapter> starts;
    for (const Chapter& chapter : chapters)
        if (chapter.depth <= deepest && chapter.firstPage >= 1 && chapter.firstPage <= pageCount)
            starts << chapter;
    std::stable_sort(starts.begin(), starts.end(),
                     [](const Chapter& a, const Chapter& b) { return a.firstPage < b.firstPage; });
    QList<ChapterFile> files;
    if (starts.isEmpty())
        return files;
    if (starts.constFirst().firstPage > 1 || starts.constFirst().startsMidPage) {
        ChapterFile before;
        before.firstPage = 1;
        before.lastPage = starts.constFirst().startsMidPage ? starts.constFirst().firstPage
                                                            : starts.constFirst().firstPage - 1;
        files << before;
    }
    int number = 0;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const Chapter& start = starts.at(i);
        int last = pageCount;
        if (i + 1 < starts.size()) {
            const Chapter& next = starts.at(i + 1);
            last = next.startsMidPage ? next.firstPage : next.firstPage - 1;
        }
        // An entry above the level with no page of its own before the next
        // start (a part whose first chapter starts on its page) makes no
        // file; one at the level keeps at least its first page.
        if (last < start.firstPage) {
            if (start.depth < deepest)
                continue;
            last = start.firstPage;
        }
        ChapterFile file;
        file.title = start.title;
        file.number = ++number;
        file.firstPage = start.firstPage;
        file.lastPage = last;
        files << file;
    }
    return files;
}

} // namespace plan
