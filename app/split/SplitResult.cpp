/*
 * Turns what became of one document into the texts and data the command gives out: lines for the
 * terminal, paths for --list and an object for --json. The methods just read the finished
 * DocumentResult, so they can be called in any order and as often as needed. Terminal lines are
 * translated, while the JSON keys and its status, state and kind words are fixed, so that scripts
 * can rely on them. Paths are shown with the platform's own separators throughout.
 */
#include "SplitResult.h"

#include "ExtractionPlan.h"

#include <QDir>
#include <QJsonArray>

// Only 1 takes the singular; 0 gives "0 pages".
QString pagesText(int count) {
    return count == 1 ? DocumentResult::tr("1 page") : DocumentResult::tr("%1 pages").arg(count);
}

// The switch has no default, so a compiler that warns of unhandled enumerators points out a new
// kind; until it has a word it comes out as "other".
QString errorKindOf(PdfError::Kind kind) {
    using K = PdfError::Kind;
    switch (kind) {
    case K::NeedsPassword:
        return QStringLiteral("needs-password");
    case K::WrongPassword:
        return QStringLiteral("wrong-password");
    case K::NotPdf:
        return QStringLiteral("not-pdf");
    case K::NoSuchFile:
        return QStringLiteral("no-such-file");
    case K::ReadFailed:
        return QStringLiteral("read-failed");
    case K::Damaged:
        return QStringLiteral("damaged");
    case K::Unsupported:
        return QStringLiteral("unsupported");
    case K::OutOfRange:
        return QStringLiteral("out-of-range");
    case K::InvalidArgument:
        return QStringLiteral("invalid-argument");
    // A timeout, a cancelled rendering and a failed one are not told apart: each means that the
    // page could not be rendered.
    case K::RenderTimeout:
    case K::Cancelled:
    case K::RenderFailed:
        return QStringLiteral("render-failed");
    case K::WriteFailed:
        return QStringLiteral("write-failed");
    case K::NoSpace:
        return QStringLiteral("no-space");
    case K::NoDocument:
    case K::Other:
        break;
    }
    return QStringLiteral("other");
}

// The order matters: warnings come first and the outcome last, as SplitCommand::notifyResult()
// takes the last line for the reason. A failed or stopped document therefore has at least one
// line, whatever quiet says.
QStringList DocumentResult::errorLines(const QString& program, bool quiet) const {
    QStringList lines;
    const QString prefix = program + QStringLiteral(": ") + document + QStringLiteral(": ");
    // Warnings are kept even when quiet, which drops just the summary of a successful split.
    for (const QString& warning : warnings)
        lines << prefix + tr("warning: %1").arg(warning);
    const QString into = QDir::toNativeSeparators(folder);
    switch (status) {
    case Status::Failed:
        lines << prefix + error;
        break;
    case Status::Stopped:
        lines << prefix + stoppedText();
        break;
    case Status::Split:
        if (quiet)
            break;
        if (dryRun) {
            int planned = 0;
            int pages = 0;
            int there = 0;
            // Files already there are part of the planned number, not added to it: 10 files of
            // which 3 exist read "into 10 files", then "3 of them are there already". A page that
            // goes into two files is counted twice.
            for (const File& file : files) {
                if (file.state == File::State::Existing)
                    ++there;
                ++planned;
                pages += int(file.pages.size());
            }
            QString line = planned == 1 ? tr("%1: would write %2 into one file in %3")
                                              .arg(document, pagesText(pages), into)
                                        : tr("%1: would write %2 into %3 files in %4")
                                              .arg(document, pagesText(pages))
                                              .arg(planned)
                                              .arg(into);
            if (there == 1)
                line += tr("; 1 of them is there already");
            else if (there > 1)
                line += tr("; %1 of them are there already").arg(there);
            // Summaries begin with the document, without the program's name that marks warnings
            // and failures.
            lines << line;
        } else if (pagesWritten == 0) {
            lines << tr("%1: nothing to write: the files of its %2 are in %3 already")
                         .arg(document, pagesText(pagesKept), into);
        } else {
            // Only files written by this run count; kept ones are told by their pages at the end
            // of the line.
            int written = 0;
            for (const File& file : files)
                written += file.state == File::State::Written ? 1 : 0;
            // Files of several pages (or a page in two chapters) are counted too.
            QString pages = pagesText(pagesWritten);
            // When each file has one page the two numbers agree and the files go unmentioned: "12
            // pages". 12 pages in 4 files read "12 pages in 4 files".
            if (written != pagesWritten)
                pages = written == 1 ? tr("%1 in one file").arg(pages)
                                     : tr("%1 in %2 files").arg(pages).arg(written);
            lines << (pagesKept == 0 ? tr("%1: %2 written into %3").arg(document, pages, into)
                                     : tr("%1: %2 written into %3, %4 kept")
                                           .arg(document, pages, into, pagesText(pagesKept)));
        }
        break;
    }
    return lines;
}

// Shared by errorLines() and json(), so both tell a stop in the same words. With 5 pages written
// of 12 planned: "stopped; 5 of 12 pages written, each file whole".
QString DocumentResult::stoppedText() const {
    return tr("stopped; %1 of %2 written, each file whole")
        .arg(pagesWritten)
        .arg(pagesText(pagesPlanned));
}

// Takes every file whatever its state, so kept files and those a dry run merely plans are listed
// as well.
QStringList DocumentResult::listed() const {
    QStringList paths;
    for (const File& file : files)
        paths << QDir::toNativeSeparators(file.path);
    return paths;
}

QJsonObject DocumentResult::json() const {
    QJsonObject object;
    object[QStringLiteral("document")] = document;
    object[QStringLiteral("status")] = status == Status::Split    ? QStringLiteral("split")
                                       : status == Status::Failed ? QStringLiteral("failed")
                                                                  : QStringLiteral("stopped");
    // null, rather than 0, when the number of pages is not known, for instance because the
    // document could not be opened. The key itself is always present, as is the folder's below.
    object[QStringLiteral("pages")] = pageCount > 0 ? QJsonValue(pageCount) : QJsonValue();
    object[QStringLiteral("folder")] =
        folder.isEmpty() ? QJsonValue() : QJsonValue(QDir::toNativeSeparators(folder));
    QJsonArray fileArray;
    for (const File& file : files) {
        QJsonObject entry;
        entry[QStringLiteral("path")] = QDir::toNativeSeparators(file.path);
        QJsonArray pages;
        for (int page : file.pages)
            pages.append(page);
        entry[QStringLiteral("pages")] = pages;
        // Indexed by the value of File::State, so the words must stand in the order of its
        // enumerators, and a new state needs a word here or the read goes past the end.
        static const char* const states[] = {"written", "kept", "planned", "existing"};
        entry[QStringLiteral("state")] = QLatin1String(states[int(file.state)]);
        fileArray.append(entry);
    }
    object[QStringLiteral("files")] = fileArray;
    object[QStringLiteral("pagesWritten")] = pagesWritten;
    object[QStringLiteral("pagesKept")] = pagesKept;
    QJsonArray warningArray;
    for (const QString& warning : warnings)
        warningArray.append(warning);
    object[QStringLiteral("warnings")] = warningArray;
    // The "error" key exists only when the document was not split, so a reader can test for it
    // alone.
    if (status != Status::Split) {
        QJsonObject failure;
        // A stop brings its own kind and message; errorKind and error are used just for a failure.
        failure[QStringLiteral("kind")] =
            status == Status::Stopped ? QStringLiteral("stopped") : errorKind;
        failure[QStringLiteral("message")] = status == Status::Stopped ? stoppedText() : error;
        object[QStringLiteral("error")] = failure;
    }
    return object;
}
