#include "PageRanges.h"

#include "ExtractionPlan.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <optional>

namespace plan {

namespace {

// A page number in plain ASCII digits (leading zeros allowed); none for any
// other text. Numbers too long for an int come back as INT_MAX: beyond any
// document, which is what the user is told.
std::optional<int> PageNumber(QStringView text) {
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = std::min<qint64>(value * 10 + (c.unicode() - '0'), INT_MAX);
    }
    return int(value);
}

// The translation context of the sentences.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(plan)
};

PageRanges Bad(const QString& part, const QString& error) {
    PageRanges result;
    result.badPart = part;
    result.error = error;
    return result;
}

enum class Parity { None, Odd, Even };

// "odd" or "even", in English (as a command line is written anywhere) or in
// the user's language, in any letter case.
Parity ParityOf(const QString& part) {
    const auto is = [&part](const QString& word) {
        return part.compare(word, Qt::CaseInsensitive) == 0;
    };
    if (is(QStringLiteral("odd")) || is(Text::tr("odd", "page ranges: every odd page")))
        return Parity::Odd;
    if (is(QStringLiteral("even")) || is(Text::tr("even", "page ranges: every even page")))
        return Parity::Even;
    return Parity::None;
}

// One part of the text as written: a parity word, or a range (a page is a
// range of one); or why it is not one.
struct Part {
    Parity parity = Parity::None;
    int start = 0;
    int end = 0;          // for a range with an open end: unused
    bool openEnd = false; // "a-": to the last page
    QString error;        // the part is not well formed
};

Part ReadPart(const QString& part) {
    Part read;
    read.parity = ParityOf(part);
    if (read.parity != Parity::None)
        return read;
    const qsizetype dash = part.indexOf(QLatin1Char('-'));
    const QStringView startText = QStringView(part).left(dash < 0 ? part.size() : dash).trimmed();
    const QStringView endText = dash < 0 ? startText : QStringView(part).mid(dash + 1).trimmed();
    read.openEnd = dash >= 0 && endText.isEmpty();
    const std::optional<int> start = PageNumber(startText);
    const std::optional<int> end = read.openEnd ? std::optional<int>(0) : PageNumber(endText);
    if (!start || !end) {
        read.error = Text::tr("\"%1\" is not a page number, a range of "
                              "pages such as 4-7, odd or even.")
                         .arg(part);
        return read;
    }
    read.start = *start;
    read.end = *end;
    if (read.start == 0 || (!read.openEnd && read.end == 0))
        read.error = Text::tr("\"%1\": pages are numbered from 1.").arg(part);
    return read;
}

QString BackwardsError(const QString& part) {
    return QCoreApplication::translate("plan", "\"%1\": the range ends before it starts.")
        .arg(part);
}

QString NoPartsError() {
    return Text::tr("No pages are given: type pages and ranges "
                    "such as 1-5, 8, 10-, odd or even.");
}

// The parts of text between its commas, trimmed, the empty ones left out.
QStringList PartsOf(const QString& text) {
    QStringList parts;
    for (const QString& part : text.split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts;
}

} // namespace

PageRanges ParsePageRanges(const QString& text, int pageCount) {
    QList<bool> ticked(qMax(pageCount, 0), false);
    const QStringList parts = PartsOf(text);
    for (const QString& part : parts) {
        const Part read = ReadPart(part);
        if (!read.error.isEmpty())
            return Bad(part, read.error);
        if (read.parity != Parity::None) {
            const int first = read.parity == Parity::Odd ? 1 : 2;
            // A word that names no page of this document is as wrong as a
            // page beyond it.
            if (first > pageCount)
                return Bad(
                    part,
                    Text::tr("\"%1\": the document has only %2.").arg(part, PagesText(pageCount)));
            for (int page = first; page <= pageCount; page += 2)
                ticked[page - 1] = true;
            continue;
        }
        const int end = read.openEnd ? pageCount : read.end;
        if (read.start > pageCount || end > pageCount)
            return Bad(
                part,
                Text::tr("\"%1\": the document has only %2.").arg(part, PagesText(pageCount)));
        if (end < read.start)
            return Bad(part, BackwardsError(part));
        for (int page = read.start; page <= end; ++page)
            ticked[page - 1] = true;
    }
    if (parts.isEmpty())
        return Bad(QString(), NoPartsError());
    PageRanges result;
    for (int page = 1; page <= pageCount; ++page)
        if (ticked.at(page - 1))
            result.pages << page;
    return result;
}

QString PageRangesFormError(const QString& text) {
    const QStringList parts = PartsOf(text);
    for (const QString& part : parts) {
        const Part read = ReadPart(part);
        if (!read.error.isEmpty())
            return read.error;
        if (read.parity == Parity::None && !read.openEnd && read.end < read.start)
            return BackwardsError(part);
    }
    return parts.isEmpty() ? NoPartsError() : QString();
}

} // namespace plan
