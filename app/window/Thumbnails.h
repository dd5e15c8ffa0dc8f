#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

class Inbox;
class PageDrawer;

// The thumbnails of the open document's pages, drawn as they come into view:
// the viewer says which pages it shows and which lie a screenful either way
// (want()), the pages shown are drawn first, by several helper programs at
// once (up to half the cores), and a page that has left both is no longer
// drawn. Pictures live in memory only, never on disk (nothing of a protected
// document is left anywhere), in a cache of at most budgetBytes(): the
// least recently shown go first. A page that fails to draw, or passes its
// deadline, gets a reason instead of a picture and holds up no other; a page
// that kills its helper costs only that helper.
class Thumbnails : public QObject {
    Q_OBJECT

public:
    explicit Thumbnails(QObject* parent = nullptr);
    ~Thumbnails() override;

    // 96 MiB: a screenful of the largest thumbnails on a large screen and
    // several screenfuls either way at the usual size (a thumbnail 160
    // pixels high is about 100 kB).
    static qsizetype budgetBytes();

    // The document whose pages are drawn; everything of the one before goes.
    void setDocument(const QString& path, const QString& password, int pageCount);
    // No document.
    void clear();

    // The pictures' longest side in device pixels; those drawn at another
    // size go (and are drawn again as they are wanted).
    void setSide(int pixels);
    int side() const { return m_side; }

    // How long one page may take to draw.
    void setTimeout(int milliseconds);

    // The pages shown now (drawn first, in this order) and those around them
    // (drawn next): what is asked for and in neither is no longer drawn.
    void want(const QList<int>& shown, const QList<int>& around);

    // The picture of page, null when it is not drawn (yet); why it cannot be
    // drawn, empty while it may be.
    QImage picture(int page) const;
    QString failure(int page) const;
    // Pages being drawn or waiting to be.
    int pending() const { return int(m_asked.size()); }
    // What the kept pictures take, in bytes.
    qsizetype bytesKept() const;

signals:
    // page has its picture now, or its failure.
    void drawn(int page);

private:
    void ask(int page, int priority);
    void answered(int generation, int page, const QImage& picture, const QString& failure);

    std::unique_ptr<PageDrawer> m_drawer;
    Inbox* m_inbox; // where the drawing threads hand their answers over
    QCache<int, QImage> m_pictures;  // by page; cost in bytes
    QHash<int, QString> m_failures;  // by page
    QHash<int, quint64> m_asked;     // page -> the drawer's ticket
    int m_generation = 0;            // of the document and size the pictures are of
    int m_pageCount = 0;
    int m_side = 160;
    bool m_document = false;
};
