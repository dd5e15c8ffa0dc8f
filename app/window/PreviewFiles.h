#pragma once

#include <QList>
#include <QString>

// The files of the page pictures the preview keeps (each picture an image
// beside the empty ".tmp" file its name was made from): the one shown, the
// few shown before it, and those drawn ahead next to the one shown. A picture
// kept is shown again at once when its row is chosen again; every other
// picture's files are removed as soon as a new picture is shown, so that
// arrowing through a long document leaves a handful of files, not two per row.
// Pictures belong to one document (a number that changes with the document):
// those of another are removed at the next change.
class PreviewFiles {
public:
    // Pictures kept that were shown: the one shown now and the ones before it.
    static constexpr int Recent = 4;

    struct Picture {
        int document = 0;
        int page = 0;
        QString tmpFile;
        QString image;
        bool drawnAhead = false; // not shown yet
    };

    PreviewFiles() = default;
    ~PreviewFiles(); // clear()
    PreviewFiles(const PreviewFiles&) = delete;
    PreviewFiles& operator=(const PreviewFiles&) = delete;

    // The image of page of document, when a picture of it is kept and its
    // file is still there (a picture whose file has gone is forgotten).
    QString imageOf(int document, int page);

    // The picture is shown now: kept as the latest, in the place of any other
    // of its page. Those drawn ahead next to it stay; of the others, shown or
    // drawn ahead before, the latest stay up to Recent pictures in all with
    // this one; the rest, and those of other documents, go.
    void shown(const Picture& picture);

    // The picture, drawn ahead, is kept while the page shown is next to it,
    // unless a picture of its page is kept already (then its files go).
    void drawnAhead(const Picture& picture);

    // Removes every picture's files.
    void clear();

    // The pictures kept, the latest first.
    const QList<Picture>& pictures() const { return m_pictures; }

    // Removes a picture's two files.
    static void remove(const Picture& picture);

private:
    QList<Picture> m_pictures; // the latest first
};
