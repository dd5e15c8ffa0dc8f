#pragma once

#include "Chapters.h"
#include "CommandLine.h"
#include "ExtractionRun.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

// The files "pagelift split" writes of one document, worked out before
// anything is written: which pages go into each, and its name (as the window
// names them, or from --name).
namespace splitplan {

// The pages of one file, and what its name may tell.
struct Group {
    QList<int> pages; // in their order
    int number = 0;   // 1 for the first file (0 for the pages before the first chapter)
    QString chapter;  // its chapter's title, as the document has it
};

// The groups of pages (chosen, ascending) that options make without the
// engine: a file per page, one of them all, files of --every pages.
QList<Group> groupsOf(const commandline::SplitOptions& options, const QList<int>& pages);

// The groups of the chapter files.
QList<Group> groupsOf(const QList<plan::ChapterFile>& chapters);

// groups named: each file's name in its folder. error, when set, says why the
// names cannot be given (a name the template cannot make, two files of one
// name), naming the files; then the list is empty.
QList<RunChoice::PlannedFile> named(const commandline::SplitOptions& options,
                                    const QString& fileName, int pageCount,
                                    const QList<Group>& groups, QString* error);

// "page 3", "pages 3-7", "pages 2, 4, 6".
QString pagesOfFile(const QList<int>& pages);

} // namespace splitplan
