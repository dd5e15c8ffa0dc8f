#pragma once

#include "PdfEngine.h"

#include <QListView>

class PageListModel;
class Thumbnails;

// Every page of the document as a thumbnail in a grid that reflows with the
// view's width: each cell the page's picture (or a placeholder until it is
// drawn, or with the reason it cannot be, in its tooltip), its check box and
// its number, with the page's label where the document labels its pages
// ("iii"). The rows are the page list's (PageListModel): a tick given here
// is the list's tick. Only the cells in view are drawn: the view asks the
// thumbnails for those, then for a screenful either way.
class ThumbnailGrid : public QListView {
    Q_OBJECT

public:
    ThumbnailGrid(PageListModel* rows, Thumbnails* thumbnails, QWidget* parent = nullptr);

    // The thumbnails' longest side in logical pixels (the cells follow).
    void setThumbnailSide(int pixels);
    int thumbnailSide() const { return m_side; }
    static constexpr int SmallestSide = 64;
    static constexpr int LargestSide = 400;

    void setPageLabels(const PageLabels& labels);

    // The pages in view now, in reading order.
    QList<int> pagesInView() const;

signals:
    // Ctrl + wheel: a larger (steps > 0) or smaller thumbnail wanted.
    void zoomWanted(int steps);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    class Delegate;
    // Asks the thumbnails for the pages in view and a screenful either way,
    // once the events pending have been handled.
    void scheduleWant();
    void askForPages();

    Thumbnails* m_thumbnails;
    Delegate* m_delegate;
    int m_side = 160;
    bool m_wantQueued = false;
};
