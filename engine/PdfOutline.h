#pragma once

#include <QString>

#include <optional>
#include <vector>

// One entry of a document's outline (its bookmarks) as a reader sees it.
struct OutlineEntry {
    QString title;
    // The page it leads to (1-based); for an entry that leads to none itself
    // (a heading over its chapters), the page of its first entry below.
    int page = 0;
    // Where on that page: the top of the view its destination names (/XYZ,
    // /FitH, /FitBH, /FitR), in the page's coordinates (points up from the
    // bottom); none for the page as a whole.
    std::optional<double> top;
    std::vector<OutlineEntry> children;
};

// A piece of text a page shows: where its line is (the baseline, in the
// page's coordinates, points up from the bottom) and how tall its font is
// there (points). What tells a chapter that starts under the text of the
// one before from one that starts its page.
struct PageTextLine {
    double baseline = 0;
    double size = 0;
};
