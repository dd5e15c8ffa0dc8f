/*
 * Builds the names of the files a run writes, the list of pages it takes and the sentences shown
 * about it. The names of page, range and combined files all start from DocumentBaseName, which
 * rests on NameTail and ReplaceTail, so a change there renames each of these outputs. The
 * functions hold no state and can be called in any order.
 */
#include "ExtractionPlan.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace plan {

namespace {

// The last four characters of the name, counted in code points so that a
// character outside the Basic Multilingual Plane is never split; the whole
// name when it is shorter.
QString NameTail(const QString& fileName) {
    qsizetype start = fileName.size();
    for (int counted = 0; counted < 4 && start > 0; ++counted) {
        --start;
        if (start > 0 && fileName.at(start).isLowSurrogate() &&
            fileName.at(start - 1).isHighSurrogate())
            --start;
    }
    return fileName.mid(start);
}

// Every occurrence of the name tail replaced, scanning from the left and going
// on right behind each occurrence, so occurrences never overlap.
QString ReplaceTail(const QString& fileName, const QString& replacement) {
    const QString tail = NameTail(fileName);
    // Only an empty file name has an empty tail. An empty search text would match at once without
    // moving from ahead, and the loop below would not end.
    if (tail.isEmpty())
        return fileName;
    QString result;
    qsizetype from = 0;
    // The whole name is searched, not just its end: "x.pdf.pdf" has the tail ".pdf", found at 1
    // and again at 5, which leaves "x" when the replacement is empty. For "aaaaaa" the match at 0
    // moves from to 4, so the last "aa" stays.
    for (qsizetype at = fileName.indexOf(tail, 0, Qt::CaseSensitive); at >= 0;
         at = fileName.indexOf(tail, from, Qt::CaseSensitive)) {
        result += QStringView(fileName).mid(from, at - from);
        result += replacement;
        from = at + tail.size();
    }
    result += QStringView(fileName).mid(from);
    return result;
}

} // namespace

QString NormalizeFolder(const QString& folder) {
    // An empty folder must stay empty: with a "/" added it would name the root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString DocumentFolderPart(const QString& fileName) {
    return ReplaceTail(fileName, QStringLiteral("/"));
}

QString DocumentBaseName(const QString& fileName) {
    return ReplaceTail(fileName, QString());
}

QString PageFileName(const QString& fileName, int page) {
    return DocumentBaseName(fileName) + PageListText(page) + QStringLiteral(".pdf");
}

QString PageListText(int page) {
    return QString::number(page);
}

QString PageListText(const QList<int>& pages) {
    QStringList parts;
    for (int page : pages)
        parts << PageListText(page);
    return parts.join(QLatin1Char(','));
}

QString CombinedFileName(const QString& fileName) {
    return DocumentBaseName(fileName) + QStringLiteral("_selected.pdf");
}

QString RangeFileName(const QString& fileName, int first, int last) {
    return DocumentBaseName(fileName) + PageListText(first) + QLatin1Char('-') +
           PageListText(last) + QStringLiteral(".pdf");
}

// AllPages looks at pageCount alone and SelectedPages at rowChecked alone, so rowChecked must not
// have more rows than the document has pages. A pageCount of 0 gives an empty list.
QList<int> PagesToExtract(ExtractMode mode, int pageCount, const QList<bool>& rowChecked) {
    QList<int> pages;
    if (mode == ExtractMode::AllPages) {
        for (int page = 1; page <= pageCount; ++page)
            pages.append(page);
        return pages;
    }
    for (qsizetype row = 0; row < rowChecked.size(); ++row) {
        if (rowChecked.at(row))
            pages.append(int(row + 1));
    }
    return pages;
}

QString PageRangesText(const QList<int>& pages) {
    QStringList parts;
    // The step is at the end of the body: for 2,3,4,5,9 last runs from index 0 to 3 and gives
    // "2-5", then i is 4 and gives "9".
    for (qsizetype i = 0; i < pages.size();) {
        qsizetype last = i;
        while (last + 1 < pages.size() && pages.at(last + 1) == pages.at(last) + 1)
            ++last;
        parts << (last == i ? PageListText(pages.at(i))
                            : PageListText(pages.at(i)) + QLatin1Char('-') +
                                  PageListText(pages.at(last)));
        i = last + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QString ProgressCaption(int page, int pageCount) {
    // One pass over both numbers: a translation may put them in either order.
    return QCoreApplication::translate("plan", "Extracted Page(s) %1 (of %2)")
        .arg(QString::number(page), QString::number(pageCount));
}

QString CompletionText() {
    // The text arrives here through a constant, so QT_TRANSLATE_NOOP marks it for translation
    // where it is declared; the context must be "plan" in both places.
    return QCoreApplication::translate("plan", CompletionMessage);
}

QString PagesText(int count) {
    return count == 1 ? QCoreApplication::translate("plan", "1 page")
                      : QCoreApplication::translate("plan", "%1 pages").arg(count);
}

QString ReplaceFilesText(int count, const QString& documentFolder) {
    const QString folder = QDir::toNativeSeparators(documentFolder);
    // The folder goes in after the count, because a later arg also replaces markers in text
    // already put in, and a folder's name may hold "%1".
    return count == 1
               ? QCoreApplication::translate("plan", "1 file in %1 will be replaced. Replace it?")
                     .arg(folder)
               : QCoreApplication::translate("plan",
                                             "%1 files in %2 will be replaced. Replace them?")
                     .arg(count)
                     .arg(folder);
}

QString ReplaceFileText(const QString& file) {
    // Without a "/" slash is -1, so the whole text is the name and the folder is empty.
    const qsizetype slash = file.lastIndexOf(u'/');
    return QCoreApplication::translate("plan", "%1 in %2 will be replaced. Replace it?")
        .arg(file.mid(slash + 1), QDir::toNativeSeparators(file.left(slash + 1)));
}

} // namespace plan
