#pragma once

#include <QString>
#include <QStringList>

// The engine's promises on any one file, as the mutation, corpus and fuzz
// tests check them: it opens with a page count or fails with one PdfError
// naming the file; pages copy into files that open with as many pages, or
// fail clearly and leave nothing; a render works or fails clearly; nothing
// else is left in the work folder. Anything else (another exception, a
// broken promise) is a fault.

struct ProbeOptions {
    bool copyLastPage = false;             // the last page too, into a file of its own
    bool copyFirstAndLastTogether = false; // both into one file as well
    bool rewriteDamaged = false;           // a damaged file rewritten, as a run does
    // Each copied page and its source page rendered at renderDpi and
    // compared (else only the first page of the source is rendered).
    bool compareRenders = false;
    double renderTolerance = 1.5; // mean grey levels up to which two renders are alike
    int renderDpi = 18;
    int renderTimeout = 5000; // milliseconds
};

struct ProbeOutcome {
    bool opened = false;
    int pages = -1;
    QString openError;            // what() of a file that did not open
    QStringList faults;           // broken promises
    QString note;                 // what happened, for the log
    QStringList outputs;          // one-page copies written
    int copyErrors = 0;           // clear errors while copying a page of a file that opened
    QString copyErrorText;        // the last of them
    QString rewriteErrorText;     // why a damaged file could not be rewritten
    int renderSkipped = 0;        // source pages that do not render (nothing to compare with)
    QStringList mismatches;       // copies that do not render like their source page
    double largestDifference = 0; // of the renders that matched
};

// The pages of the PDF at path as a new engine reads it (with password), or
// -1 when it does not open as a whole PDF.
int pagesOf(const QString& path, const QString& password = QString());

// True when message is not empty and names the file name of path.
bool namesFile(const QString& message, const QString& path);

// Takes the file at path through the engine, writing into workDir (which
// should be empty).
ProbeOutcome probeEngine(const QString& path, const QString& workDir,
                         const ProbeOptions& options = ProbeOptions());
