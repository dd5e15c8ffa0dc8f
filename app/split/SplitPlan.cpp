/*
 * Works out, before anything is written, which pages go into each file of a document and what each
 * file is called. One of the two groupsOf() turns the options or the chapters into groups, and
 * named() turns the groups into planned files, or into an error and an empty list when a name is
 * invalid or given twice. Nothing here touches the disk or keeps state between calls.
 */
#include "SplitPlan.h"

#include "ExtractionPlan.h"
#include "NameTemplate.h"

#include <QHash>

#include <algorithm>

namespace splitplan {

namespace {

// Gives the free functions here a tr() that looks its texts up in SplitCommand's translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(SplitCommand)
};

// "Report 03 Input and Output.pdf": the document's name, the file's number
// of at least two digits, the title.
QString chapterFileName(const QString& base, const Group& group, int lastNumber) {
    // The width follows the highest number, so that the files sort by name in their order: up to
    // 99 chapters give "07", 120 chapters give "007".
    const int width = std::max(2, int(QString::number(lastNumber).size()));
    QStringList parts;
    if (!base.isEmpty())
        parts << base;
    // The number is always there, so the name is not empty even when the document's name and the
    // title both are.
    parts << QStringLiteral("%1").arg(group.number, width, 10, QLatin1Char('0'));
    const QString title = plan::SafeTitle(group.chapter);
    if (!title.isEmpty())
        parts << title;
    return parts.join(QLatin1Char(' ')) + QStringLiteral(".pdf");
}

} // namespace

QList<Group> groupsOf(const commandline::SplitOptions& options, const QList<int>& pages) {
    QList<Group> groups;
    // Goes before --every. Without pages there is no group rather than an empty one, since named()
    // reads the first and last page of each.
    if (options.combined) {
        if (!pages.isEmpty())
            groups << Group{pages, 1, {}};
        return groups;
    }
    // Without --every the size is 1, a file for each page. Pages 1 to 7 with --every 3 give 1-3,
    // 4-6 and 7: mid() cuts the last group short.
    const int size = std::max(options.every, 1);
    for (qsizetype from = 0; from < pages.size(); from += size)
        groups << Group{pages.mid(from, size), int(groups.size()) + 1, {}};
    return groups;
}

QList<Group> groupsOf(const QList<plan::ChapterFile>& chapters) {
    QList<Group> groups;
    for (const plan::ChapterFile& chapter : chapters) {
        Group group;
        // Both ends are included. A page on which one chapter ends and the next begins goes into
        // both files when their ranges share it.
        for (int page = chapter.firstPage; page <= chapter.lastPage; ++page)
            group.pages << page;
        group.number = chapter.number;
        group.chapter = chapter.title;
        groups << group;
    }
    return groups;
}

QString pagesOfFile(const QList<int>& pages) {
    if (pages.size() == 1)
        return Text::tr("page %1").arg(pages.constFirst());
    // Only an unbroken rising run is written as a range: 3, 4, 5 gives "pages 3-5", while 2, 4, 6
    // is listed in full. An empty list also counts as unbroken here, hence the test before its
    // ends are read.
    bool consecutive = true;
    for (qsizetype i = 1; i < pages.size(); ++i)
        consecutive = consecutive && pages.at(i) == pages.at(i - 1) + 1;
    if (consecutive && !pages.isEmpty())
        return Text::tr("pages %1-%2").arg(pages.constFirst()).arg(pages.constLast());
    return Text::tr("pages %1")
        .arg(plan::PageListText(pages).replace(QLatin1Char(','), QStringLiteral(", ")));
}

// Each group must hold at least one page, and error must point to a string, which is written on
// failure and left as it was on success.
QList<RunChoice::PlannedFile> named(const commandline::SplitOptions& options,
                                    const QString& fileName, int pageCount,
                                    const QList<Group>& groups, QString* error) {
    const QString base = plan::DocumentBaseName(fileName);
    int lastNumber = 0;
    // The highest number, not the count of groups: chapters may start at 0 for the pages before
    // the first one.
    for (const Group& group : groups)
        lastNumber = std::max(lastNumber, group.number);
    const plan::NameTemplate names(options.nameTemplate);
    QList<RunChoice::PlannedFile> files;
    QHash<QString, qsizetype> taken;
    for (const Group& group : groups) {
        QString name;
        // The first case that fits decides: a template overrides the built-in names, and chapters
        // go before --combined and page ranges.
        if (!options.nameTemplate.isEmpty()) {
            plan::NameFields fields;
            fields.name = base;
            fields.first = group.pages.constFirst();
            fields.last = group.pages.constLast();
            fields.pageCount = pageCount;
            fields.number = group.number;
            fields.lastNumber = lastNumber;
            fields.chapter = plan::SafeTitle(group.chapter);
            name = names.expand(fields);
        } else if (options.chapters > 0) {
            name = chapterFileName(base, group, lastNumber);
        } else if (options.combined) {
            name = plan::CombinedFileName(fileName);
        } else if (options.every > 0 || options.maxSize > 0) {
            name = plan::RangeFileName(fileName, group.pages.constFirst(), group.pages.constLast());
        } else {
            name = plan::PageFileName(fileName, group.pages.constFirst());
        }
        const QString fault = plan::FileNameError(name);
        if (!fault.isEmpty()) {
            *error = (options.nameTemplate.isEmpty() ? QString() : QStringLiteral("--name: ")) +
                     Text::tr("the file of %1: %2").arg(pagesOfFile(group.pages), fault);
            return {};
        }
        // Two files of one name would overwrite each other, so the whole plan is refused. A
        // template that yields the same text for pages 1-3 and 4-6 ends here, with both named in
        // the message.
        const auto same = taken.constFind(name);
        if (same != taken.constEnd()) {
            *error = Text::tr("--name gives the files of %1 and of %2 one name, %3; nothing was "
                              "written.")
                         .arg(pagesOfFile(files.at(*same).pages), pagesOfFile(group.pages), name);
            return {};
        }
        // Holds the place the file is about to get in files, so it must come before the append.
        taken.insert(name, files.size());
        files << RunChoice::PlannedFile{name, group.pages};
    }
    return files;
}

} // namespace splitplan
