#pragma once

#include "SplitPlan.h"

#include <QList>
#include <QStringList>

#include <functional>

class DocumentSession;
class PrivateTempFolder;

// Files of as many pages in a row as fit in a size, for "pagelift split
// --max-size": found by writing them (a file of several pages shares what its
// pages share, so its size is no sum of theirs) into scratch, each as long as
// the last one's pages per byte suggest, then longer or shorter until one
// page more would not fit.
struct SizePacking {
    QList<splitplan::Group> groups; // in page order, numbered from 1
    QStringList warnings;           // a page larger than the size, alone in its file
};

// pages (of session's open document, ascending) in files of at most maxSize
// bytes each; stopped is asked between the files tried, and true ends the
// packing there, its groups not covering every page. Throws PdfError when a
// file cannot be written.
SizePacking packBySize(DocumentSession& session, PrivateTempFolder& scratch,
                       const QList<int>& pages, qint64 maxSize,
                       const std::function<bool()>& stopped);

// "1.5 MB", "300 kB", "812 bytes".
QString sizeText(qint64 bytes);
