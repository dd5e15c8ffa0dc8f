#pragma once

#include <QList>
#include <QString>

// The page-range text of "Tick Pages...": pages and ranges separated by
// commas, such as "1-5, 8, 10-". A range "a-b" holds a to b; "a-" runs to
// the last page; "odd" and "even" (also in the user's language, in any letter
// case) hold every odd or every even page. Blanks around numbers, dashes and
// commas are allowed, and an empty part (two commas in a row, a comma at the
// end) is skipped.
namespace plan {

struct PageRanges {
    QList<int> pages; // ascending, each page once; empty when the text is bad
    QString badPart;  // the part of the text that is wrong, trimmed; empty when none is
    QString error;    // a sentence in the user's language naming badPart; empty when good

    bool ok() const { return error.isEmpty(); }
};

// The pages that text names in a document of pageCount pages. A part that is
// not a page, a range or one of the two words, page 0, a range that runs
// backwards, a page beyond pageCount or "even" in a document of one page makes
// the whole text bad: no pages, and the first bad part named.
PageRanges ParsePageRanges(const QString& text, int pageCount);

// What is wrong with text's form, read without a document (a part that is not
// a page, a range or one of the two words, page 0, a range that runs
// backwards, nothing given), as ParsePageRanges names it; empty when it is
// well formed, whatever its pages may be beyond.
QString PageRangesFormError(const QString& text);

} // namespace plan
