/*
 * Keeps a list of pictures, the latest first, and deletes the files of those that drop out of it.
 * shown() rebuilds the list around the new picture, and drawnAhead() adds one behind it. imageOf()
 * looks one up and may shorten the list as it does.
 */
#include "PreviewFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>

PreviewFiles::~PreviewFiles() {
    clear();
}

void PreviewFiles::remove(const Picture& picture) {
    if (!picture.image.isEmpty())
        QFile::remove(picture.image);
    if (!picture.tmpFile.isEmpty() && picture.tmpFile != picture.image)
        QFile::remove(picture.tmpFile);
}

QString PreviewFiles::imageOf(int document, int page) {
    for (qsizetype i = 0; i < m_pictures.size(); ++i) {
        const Picture& kept = m_pictures.at(i);
        if (kept.document != document || kept.page != page)
            continue;
        // Gone with a cleaner of the temporary folder, or with the folder.
        if (!QFileInfo(kept.image).isFile()) {
            // kept refers into the list, so its files go before the entry does.
            remove(kept);
            m_pictures.removeAt(i);
            return QString();
        }
        return kept.image;
    }
    return QString();
}

void PreviewFiles::shown(const Picture& picture) {
    Picture latest = picture;
    latest.drawnAhead = false;
    QList<Picture> kept{latest};
    // Counts the new picture. With 5, 6 (drawn ahead), 4, 3, 2 kept, showing 6 keeps 5, 4 and 3,
    // which makes four, and removes 2.
    int recent = 1;
    for (const Picture& other : std::as_const(m_pictures)) {
        if (other.image == latest.image)
            continue; // the one shown
        // Drawn ahead next to it: kept beside the recent ones.
        const bool next = other.drawnAhead && std::abs(other.page - latest.page) == 1;
        const bool keep = other.document == latest.document && other.page != latest.page &&
                          (next || recent < Recent);
        if (keep) {
            kept << other;
            if (!next)
                ++recent;
        } else {
            remove(other);
        }
    }
    m_pictures = kept;
}

void PreviewFiles::drawnAhead(const Picture& picture) {
    const bool shownNextToIt = !m_pictures.isEmpty() && !m_pictures.first().drawnAhead &&
                               m_pictures.first().document == picture.document &&
                               std::abs(m_pictures.first().page - picture.page) == 1;
    // imageOf may drop an entry of this page, but never the first, whose page differs by one, so
    // inserting at 1 stays in range.
    if (!shownNextToIt || !imageOf(picture.document, picture.page).isEmpty()) {
        remove(picture);
        return;
    }
    Picture ahead = picture;
    ahead.drawnAhead = true;
    // Behind the one shown, which stays the latest.
    m_pictures.insert(1, ahead);
}

void PreviewFiles::clear() {
    for (const Picture& picture : std::as_const(m_pictures))
        remove(picture);
    m_pictures.clear();
}
