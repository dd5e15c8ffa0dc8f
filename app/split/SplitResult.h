#pragma once

#include "PdfEngine.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// What splitting one document of "pagelift split" came to, and how it is
// told: the lines on standard error, the paths of --list, the document's part
// of the JSON of --json.
struct DocumentResult {
    Q_DECLARE_TR_FUNCTIONS(SplitCommand)

public:
    enum class Status {
        Split,   // every file written or kept (or, in a dry run, planned)
        Failed,  // error says why
        Stopped, // a signal: the files written stay, each whole
    };
    struct File {
        enum class State {
            Written,
            Kept,     // it was there, and was kept
            Planned,  // a dry run: would be written
            Existing, // a dry run: is there; kept, replaced or asked about as the options say
        };
        QString path;
        QList<int> pages;
        State state = State::Written;
    };

    QString document; // as given
    Status status = Status::Split;
    int pageCount = 0;    // 0 before the document was read
    QString folder;       // where its files go, ending with "/"; empty before it is known
    QList<File> files;    // in the order written
    int pagesWritten = 0; // pages in the files written
    int pagesKept = 0;    // pages in the files kept
    int pagesPlanned = 0; // of the run when it stopped
    QString errorKind;    // Failed: a word a script decides by ("not-pdf", "same-folder", ...)
    QString error;        // Failed: the reason, for the line "pagelift: FILE: reason"
    QStringList warnings; // things the user should know though it was split
    bool dryRun = false;

    // The lines for standard error: the warnings and the failure as
    // "program: FILE: ...", the summary when not quiet.
    QStringList errorLines(const QString& program, bool quiet) const;
    // The files for --list (written and kept; in a dry run, all planned).
    QStringList listed() const;
    QJsonObject json() const;

private:
    QString stoppedText() const;
};

// The kind of an engine failure, as --json names it ("needs-password").
QString errorKindOf(PdfError::Kind kind);

// "1 page", "12 pages".
QString pagesText(int count);
