/*
 * Divides a list of pages into runs that each fit in a number of bytes, by writing trial files and
 * measuring them. For each file the search keeps the most pages known to fit and the fewest known
 * not to, and closes the gap until they are neighbours. The bytes per page of a finished file give
 * the first guess for the next, which keeps the costly trials few.
 */
#include "SizePacking.h"

#include "DocumentSession.h"
#include "ExtractionPlan.h"
#include "PrivateTempFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

// Gives the free functions here a tr() in the translation context SplitCommand.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(SplitCommand)
};

} // namespace

// Units are of 1024. The unit is chosen before rounding, so 1048575 bytes are still shown in kB,
// as 1024.
QString sizeText(qint64 bytes) {
    if (bytes < 1024)
        return Text::tr("%1 bytes").arg(bytes);
    if (bytes < 1024 * 1024)
        return Text::tr("%1 kB").arg(QLocale().toString(double(bytes) / 1024, 'f', 0));
    return Text::tr("%1 MB").arg(QLocale().toString(double(bytes) / (1024 * 1024), 'f', 1));
}

SizePacking packBySize(DocumentSession& session, PrivateTempFolder& scratch,
                       const QList<int>& pages, qint64 maxSize,
                       const std::function<bool()>& stopped) {
    const QString folder = scratch.path();
    if (folder.isEmpty())
        throw PdfError(PdfError::Kind::WriteFailed, QString(),
                       Text::tr("no folder of its own can be made in the temporary folder to "
                                "measure the files in"));
    // One name for all trials: each is measured and removed before the next is written.
    const QString trial = folder + QStringLiteral("size-trial.pdf");
    PdfEngine& engine = session.engine();
    // The bytes of the files of pages, as the run will write them.
    const auto sizeOf = [&](const QList<int>& of) {
        engine.CopyPagesToFile(session.path(), session.password(), trial,
                               plan::PageListText(of));
        const qint64 size = QFileInfo(trial).size();
        QFile::remove(trial);
        return size;
    };

    SizePacking packed;
    const qint64 documentBytes = QFileInfo(session.path()).size();
    // A first guess from the whole document; the lower bounds of 1 keep both this and the
    // divisions by it from meeting a zero.
    double bytesPerPage =
        double(std::max<qint64>(documentBytes, 1)) / std::max(engine.CountPages(), 1);
    qsizetype from = 0;
    while (from < pages.size() && !stopped()) {
        const int left = int(pages.size() - from);
        int fits = 0;    // the most pages known to fit
        int tooMany = 0; // the fewest known not to fit; 0: none known
        qint64 fitSize = 0;
        // Aims at 95% of the size, since a trial that fits can be the last. At 10,000,000 bytes
        // and 400,000 a page, 23 pages are tried.
        int n = std::clamp(int(double(maxSize) * 0.95 / bytesPerPage), 1, left);
        for (;;) {
            const qint64 size = sizeOf(pages.mid(from, n));
            if (size <= maxSize) {
                fits = n;
                fitSize = size;
            } else {
                tooMany = n;
            }
            if (tooMany == 1) {
                // One page alone is larger than the size: a file of its own.
                fits = 1;
                fitSize = size;
                packed.warnings << Text::tr("page %1 alone is %2, more than --max-size (%3); "
                                            "it has a file of its own")
                                       .arg(pages.at(from))
                                       .arg(sizeText(size), sizeText(maxSize));
                break;
            }
            // Done when the rest fits, or when one page more is known not to.
            if (fits == left || (tooMany > 0 && tooMany == fits + 1) || stopped())
                break;
            if (tooMany == 0) {
                // Longer, as far as the bytes per page of this try suggest.
                const double perPage = double(size) / n;
                // If those 23 pages took 8,000,000 bytes, 28 are tried next. At least one page is
                // added, so the search moves on.
                n = std::clamp(int(double(maxSize) / perPage), n + 1, left);
            } else if (fits == 0) {
                const double perPage = double(size) / n;
                // Always below tooMany, so it shrinks to one page at worst.
                n = std::clamp(int(double(maxSize) / perPage), 1, tooMany - 1);
            } else {
                // Halves the gap: between 23 that fit and 28 that do not, 25 is tried.
                n = fits + (tooMany - fits) / 2;
            }
        }
        if (fits == 0)
            break; // stopped
        splitplan::Group group;
        group.pages = pages.mid(from, fits);
        group.number = int(packed.groups.size()) + 1;
        packed.groups << group;
        bytesPerPage = double(std::max<qint64>(fitSize, 1)) / fits;
        from += fits;
    }
    return packed;
}
