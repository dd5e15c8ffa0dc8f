#pragma once

#include <QString>

#include <vector>

// One entry of a document's outline (its bookmarks) as a reader sees it.
struct OutlineEntry {
    QString title;
    // The page it leads to (1-based); for an entry that leads to none itself
    // (a heading over its chapters), the page of its first entry below.
    int page = 0;
    std::vector<OutlineEntry> children;
};
