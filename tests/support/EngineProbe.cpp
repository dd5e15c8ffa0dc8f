/*
 * Takes one file through the engine and turns each broken promise into an entry in a ProbeOutcome,
 * which every step adds to. A PdfError counts as a clear failure and is counted or noted, while
 * other standard exceptions become faults. Opening comes first and ends the probe when it fails;
 * the rewrite, the copies and the render follow on the same engine, and a failure in one does not
 * stop the next. Files written are read back by a fresh engine, and the work folder is searched
 * for strays last.
 */
#include "EngineProbe.h"

#include "PdfEngine.h"
#include "PeerTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

bool namesFile(const QString& message, const QString& path) {
    // Only the last part of the path has to appear: for /tmp/a/input.pdf a message containing
    // input.pdf passes, whatever folder it gives. A message of blanks alone fails.
    return !message.trimmed().isEmpty() && message.contains(QFileInfo(path).fileName());
}

namespace {

// Decoded as UTF-8 because namesFile looks for the file name in the result: with another decoding,
// a name with accents would seem to be missing from a correct message.
QString what(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// The page count of file as a new engine reads it; -1, with the reason in
// *error, when it does not open.
int reread(const QString& file, QString* error) {
    try {
        // A new engine holds nothing from the one that wrote the file, so the count comes from
        // what is on disk.
        PdfEngine engine;
        engine.OpenDocument(file, QString());
        return engine.CountPages();
    } catch (const std::exception& e) {
        *error = what(e);
        return -1;
    }
}

// Copies pages of path (a page list) to copy; true when it was written and
// opens with expected pages. A clear failure is counted, anything else is a
// fault.
bool copyAndCheck(PdfEngine& engine, const QString& path, const QString& pages, const QString& copy,
                  int expected, ProbeOutcome& out) {
    try {
        engine.CopyPagesToFile(path, QString(), copy, pages);
    } catch (const PdfError& e) {
        ++out.copyErrors;
        // Overwritten by each failure, while the note grows: after two failed copies copyErrors is
        // 2 and this holds the second reason.
        out.copyErrorText = what(e);
        out.note += QStringLiteral("; copy %1: %2").arg(pages, what(e));
        // The message must name the source, not the copy being written.
        if (!namesFile(what(e), path))
            out.faults << QStringLiteral("unclear copy error: \"%1\"").arg(what(e));
        // Relies on copy not existing before the call: a file left there by an earlier probe would
        // be reported as this copy's.
        if (QFileInfo::exists(copy))
            out.faults << QStringLiteral("pages %1: a failed copy left a file").arg(pages);
        return false;
    } catch (const std::exception& e) {
        out.faults << QStringLiteral("copy %1: not a PdfError: %2").arg(pages, what(e));
        return false;
    }
    QString error;
    const int count = reread(copy, &error);
    // Tested before the comparison, so that a copy that does not open is reported with its reason
    // and not as having -1 pages.
    if (count < 0)
        out.faults << QStringLiteral("copy of %1 does not open: %2").arg(pages, error);
    else if (count != expected)
        out.faults << QStringLiteral("copy of %1 has %2 pages").arg(pages).arg(count);
    return count == expected;
}

void compareRenders(PdfEngine& engine, int page, const QString& copy, const QString& workDir,
                    const ProbeOptions& options, ProbeOutcome& out) {
    // Numbered by source page, so that the first and last page do not overwrite each other. The
    // .jpg ending keeps both images out of the stray file check.
    const QString sourceImage = workDir + QStringLiteral("/source%1.jpg").arg(page);
    const QString copyImage = workDir + QStringLiteral("/copy%1.jpg").arg(page);
    try {
        // The source is drawn first: only once it has rendered can a failure of the copy be held
        // against the copy.
        engine.RenderPage(options.renderDpi, page, PdfEngine::FormatJpeg, sourceImage);
    } catch (const PdfError&) {
        ++out.renderSkipped; // Poppler cannot draw the source: nothing to compare with
        return;
    } catch (const std::exception& e) {
        out.faults << QStringLiteral("render: not a PdfError: %1").arg(what(e));
        return;
    }
    try {
        PdfEngine reader;
        reader.setRenderTimeout(options.renderTimeout);
        reader.OpenDocument(copy, QString());
        // Page 1 whatever the source page was, since the copy holds that page alone.
        reader.RenderPage(options.renderDpi, 1, PdfEngine::FormatJpeg, copyImage);
    } catch (const std::exception& e) {
        // Catches PdfError too: even a clear failure is a mismatch here.
        out.mismatches
            << QStringLiteral("page %1: source renders, copy does not (%2)").arg(page).arg(what(e));
        return;
    }
    const double diff = meanGreyDifference(QImage(sourceImage), QImage(copyImage));
    // With the default tolerance of 1.5, a difference of 1.2 matches and may raise
    // largestDifference, 1.6 is a mismatch, and a negative result is reported as "(size)".
    if (diff >= 0 && diff <= options.renderTolerance)
        out.largestDifference = qMax(out.largestDifference, diff);
    else
        out.mismatches << QStringLiteral("page %1: render difference %2")
                              .arg(page)
                              .arg(diff < 0 ? QStringLiteral("(size)")
                                            : QString::number(diff, 'f', 1));
}

} // namespace

int pagesOf(const QString& path, const QString& password) {
    try {
        PdfEngine engine(PdfEngine::Previews::None);
        engine.OpenDocument(path, password);
        return engine.CountPages();
    } catch (const PdfError&) {
        // Only a PdfError becomes -1; any other exception reaches the caller.
        return -1;
    }
}

ProbeOutcome probeEngine(const QString& path, const QString& workDir, const ProbeOptions& options) {
    ProbeOutcome out;
    PdfEngine engine;
    engine.setRenderTimeout(options.renderTimeout);
    bool damaged = false;
    try {
        engine.OpenDocument(path, QString());
        out.pages = engine.CountPages();
        damaged = engine.QueryDocumentInfo(PdfEngine::InfoLoadStatus) == PdfEngine::LoadedRepaired;
        // Set last, so that a throw from any of the three calls above leaves the file counted as
        // not opened.
        out.opened = true;
    } catch (const PdfError& e) {
        out.openError = what(e);
        out.note = out.openError;
        if (!namesFile(out.openError, path))
            out.faults << QStringLiteral("unclear error: \"%1\"").arg(out.openError);
        return out;
    } catch (const std::exception& e) {
        out.faults << QStringLiteral("open: not a PdfError: %1").arg(what(e));
        return out;
    }
    out.note = QStringLiteral("%1 pages").arg(out.pages);
    if (out.pages < 0)
        out.faults << QStringLiteral("negative page count %1").arg(out.pages);

    // Paths the final search accepts. They are built as workDir, a slash and the name, just as the
    // search builds them, because they are compared as plain text.
    QStringList allowed;
    if (damaged && options.rewriteDamaged) {
        // The run goes on from the repaired copy with the document's page
        // count: the copy must open with every page.
        const QString rewritten = workDir + QStringLiteral("/rewritten.pdf");
        try {
            engine.RewriteFile(path, rewritten, QString());
            QString error;
            const int count = reread(rewritten, &error);
            // Also true when the copy does not open: the count is then -1 and error holds the
            // reason.
            if (count != out.pages)
                out.faults << QStringLiteral("the repaired copy has %1 pages of %2 (%3)")
                                  .arg(count)
                                  .arg(out.pages)
                                  .arg(error);
            // Accepted even with a wrong count, which is already a fault and should not be
            // reported again as a stray file.
            allowed << rewritten;
        } catch (const PdfError& e) {
            out.rewriteErrorText = what(e);
            out.note += QStringLiteral("; rewrite: %1").arg(what(e));
            if (QFileInfo::exists(rewritten))
                out.faults << QStringLiteral("a failed rewrite left its file");
        } catch (const std::exception& e) {
            out.faults << QStringLiteral("rewrite: not a PdfError: %1").arg(what(e));
        }
    }

    QList<int> pages;
    if (out.pages >= 1)
        pages << 1;
    // A document of one page is copied once; one of five pages gives 1 and 5.
    if (options.copyLastPage && out.pages > 1)
        pages << out.pages;
    for (int page : pages) {
        const QString copy = workDir + QStringLiteral("/page%1.pdf").arg(page);
        if (!copyAndCheck(engine, path, QString::number(page), copy, 1, out)) {
            // copyAndCheck has already reported a file that remains here, so it is not called
            // stray as well.
            if (QFileInfo::exists(copy))
                allowed << copy;
            continue;
        }
        out.outputs << copy;
        if (options.compareRenders)
            compareRenders(engine, page, copy, workDir, options, out);
    }
    if (options.copyFirstAndLastTogether && out.pages > 1) {
        const QString both = workDir + QStringLiteral("/both.pdf");
        // For seven pages the list is "1,7" and two pages are expected.
        if (copyAndCheck(engine, path, QStringLiteral("1,%1").arg(out.pages), both, 2, out) ||
            QFileInfo::exists(both))
            allowed << both;
    }
    // With compareRenders set, the source pages are drawn during the comparison instead.
    if (!options.compareRenders && out.pages >= 1) {
        try {
            engine.GoToPage(1);
            engine.RenderPage(options.renderDpi, 1, PdfEngine::FormatJpeg,
                              workDir + QStringLiteral("/page1.jpg"));
        } catch (const PdfError& e) {
            out.note += QStringLiteral("; render: %1").arg(what(e));
        } catch (const std::exception& e) {
            out.faults << QStringLiteral("render: not a PdfError: %1").arg(what(e));
        }
    }

    // Nothing but the files written and the renders may be left.
    allowed << out.outputs;
    // Hidden and system files are listed too, so that a leftover with a dot name is found;
    // subfolders are not.
    for (const QString& name : QDir(workDir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString file = workDir + QLatin1Char('/') + name;
        if (!name.endsWith(QLatin1String(".jpg")) && !allowed.contains(file))
            out.faults << QStringLiteral("stray file %1").arg(name);
    }
    return out;
}
