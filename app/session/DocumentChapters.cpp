/*
 * Turns an outline tree into a flat chapter list in two walks. The first gathers the heights of
 * entries that have one, from which the document's usual page top is worked out. The second lists
 * each entry before its children and reads page text only for starts away from that top.
 */
#include "DocumentChapters.h"

#include <QHash>

#include <functional>

QList<plan::Chapter> ChaptersOf(const PdfEngine& engine, const std::vector<OutlineEntry>& outline,
                                int deepest) {
    QList<double> tops;
    // Held as std::function because a lambda kept in auto could not call itself by name.
    const std::function<void(const std::vector<OutlineEntry>&)> collect =
        [&](const std::vector<OutlineEntry>& entries) {
            for (const OutlineEntry& entry : entries) {
                if (entry.top)
                    tops << *entry.top;
                collect(entry.children);
            }
        };
    // Heights come from all depths, also below deepest, so the page top does not vary with the
    // depth asked for.
    collect(outline);
    const std::optional<double> pageTop = plan::UsualPageTop(tops);
    QList<plan::Chapter> chapters;
    QHash<int, QList<plan::TextLine>> texts;
    const std::function<void(const std::vector<OutlineEntry>&, int)> add =
        [&](const std::vector<OutlineEntry>& entries, int depth) {
            // With deepest 0 only the top level is listed; a negative value lists nothing.
            if (depth > deepest)
                return;
            for (const OutlineEntry& entry : entries) {
                plan::Chapter chapter;
                chapter.title = entry.title;
                chapter.depth = depth;
                chapter.firstPage = entry.page;
                // A start where pages start needs no look at its page's text.
                if (!plan::StartsAtPageTop(entry.top, pageTop)) {
                    if (!texts.contains(entry.page)) {
                        QList<plan::TextLine> text;
                        try {
                            for (const PageTextLine& line : engine.pageText(entry.page))
                                text << plan::TextLine{line.baseline, line.size};
                        } catch (const PdfError&) {
                            // A page whose text cannot be read: the chapter
                            // starts it, as a start of no known height does.
                        }
                        // Stored even when the read failed, so further entries on this page do not
                        // try it again.
                        texts.insert(entry.page, text);
                    }
                    chapter.startsMidPage =
                        plan::StartsMidPage(entry.top, texts[entry.page], pageTop);
                }
                chapters << chapter;
                add(entry.children, depth + 1);
            }
        };
    add(outline, 0);
    return chapters;
}
