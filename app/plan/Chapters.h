#pragma once

#include <QList>
#include <QString>

#include <optional>

// The chapters of a document's outline as the page list ticks them: a
// chapter runs from its page up to the page before the next entry at its
// level or above starts (the last to the end of the document); up to that
// page itself when the next one starts below the top of the page's text.
namespace plan {

struct Chapter {
    QString title;
    int depth = 0;     // 0 at the top of the outline
    int firstPage = 0; // 1-based
    int lastPage = 0;  // see SetChapterEnds
    // It starts below the top of its first page's text (StartsMidPage): the
    // chapter before it ends on that page, not on the one before.
    bool startsMidPage = false;
};

// A piece of text on a page: its baseline (points up from the bottom) and
// its font's size.
struct TextLine {
    double baseline = 0;
    double size = 0;
};

// Whether an entry that leads to the height top on its page (in the page's
// coordinates, points up from the bottom; none: the page as a whole) starts
// below the top of the page's text (text: what the page shows): then the
// page holds the end of what comes before it. It does when text of the
// page's body lies above it (a baseline higher than top, in a font no larger
// than the one most of the page is in); a heading above it is its own (a
// destination set below the title it leads to), and so is nothing at all. A
// start at or above pageTop, the height at which the document's entries that
// start a page start, is at the top, whatever stands above it there (a
// running header).
bool StartsMidPage(std::optional<double> top, const QList<TextLine>& text,
                   std::optional<double> pageTop = std::nullopt);

// Whether a start is at the top of its page whatever the page shows: it
// leads to the page as a whole, or to where pageTop says pages start.
bool StartsAtPageTop(std::optional<double> top, std::optional<double> pageTop);

// The height at which a document's entries that start a page start, from the
// tops of all its entries: the one most of them share (to a point), when at
// least three do and it is no lower than half of them; none otherwise (every
// start is judged by its page's text alone).
std::optional<double> UsualPageTop(const QList<double>& tops);

// Gives each of chapters (in the outline's order, their first pages set) its
// last page in a document of pageCount pages: the page before the next
// chapter at its depth or above starts (that page itself when the next one
// starts mid-page), pageCount for the last one; never before its first page
// (when the next one starts on the same page, or the outline is not in page
// order).
void SetChapterEnds(QList<Chapter>& chapters, int pageCount);

// The innermost of chapters (their ends set) that page lies in: the deepest,
// and of two as deep the later; -1 for a page in none.
int InnermostChapter(const QList<Chapter>& chapters, int page);

// One file of a document split by chapters.
struct ChapterFile {
    QString title;     // the entry's title; empty for the pages before the first entry
    int number = 0;    // 1 for the first entry's file, 0 for the pages before it
    int firstPage = 0; // 1-based
    int lastPage = 0;
};

// The files of a document of pageCount pages split at the entries of
// chapters (in the outline's order) down to depth level - 1: each entry at
// that depth, and each entry above it that has pages of its own before the
// first entry below it, from its first page to the page before the next of
// them starts (that page too when the next starts mid-page; the last to the
// end of the document), in page order. The pages before the first of them go
// to a file of their own. Entries that lead to no page of the document are
// left out; no entry at all gives no file.
QList<ChapterFile> ChapterFiles(const QList<Chapter>& chapters, int level, int pageCount);

} // namespace plan
