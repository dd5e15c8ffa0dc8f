/*
 * Turns the text of a page list into page numbers, all or nothing: the first part that is
 * malformed or out of range throws. Order and repeated pages are kept.
 */
#include "PageList.h"

#include "Errors.h"

#include <QStringList>

namespace engine {

std::vector<int> parsePageList(const QString& text, int pageCount, const QString& file) {
    std::vector<int> pages;
    // Empty text still yields one empty part, so it is refused like the gap in "1,,2".
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        // A sign is only accepted to say "page -1 is out of range".
        const QStringView number =
            part.startsWith(QLatin1Char('-')) ? QStringView(part).mid(1) : QStringView(part);
        // Checked by hand because toInt alone would also take "+5".
        bool digits = !number.isEmpty();
        for (const QChar c : number)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        // Digits too large for an int leave ok false and count as a malformed list.
        const int page = digits ? part.toInt(&ok) : 0;
        if (!digits || !ok)
            throw errors::notPageList(file, text);
        checkPage(page, pageCount, file);
        pages.push_back(page);
    }
    return pages;
}

void checkPage(int page, int pageCount, const QString& file) {
    if (page < 1 || page > pageCount)
        throw errors::outOfRange(file, page, pageCount);
}

} // namespace engine
