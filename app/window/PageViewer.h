#pragma once

#include "PdfEngine.h"

#include <QWidget>

class LargePage;
class PageListModel;
class QAction;
class QLabel;
class QMenu;
class QSlider;
class QSplitter;
class QToolButton;
class ThumbnailGrid;
class Thumbnails;

// "Pages - <document name>": a window of its own beside the main one, to
// choose pages by eye: every page as a thumbnail in a grid that reflows with
// the window's width, and the current page drawn large beside it (or
// alone). Its rows and ticks are the page list's (one PageListModel): a tick
// given in either shows in both at once. Resizable and maximisable; its
// size, place and thumbnail size are kept for the next start.
class PageViewer : public QWidget {
    Q_OBJECT

public:
    // rows are the page list's (the list gives the grid its keys and its
    // menu: PageList::attachView).
    explicit PageViewer(PageListModel* rows, QWidget* parent = nullptr);
    ~PageViewer() override;

    // The document shown: its path (the title names its file), password,
    // page count and labels.
    void setDocument(const QString& path, const QString& password, int pageCount,
                     const PageLabels& labels);

    // Makes page current (the list's current row moved), framing it in the
    // grid and drawing it large.
    void setCurrentPage(int page);
    int currentPage() const;

    // How long a thumbnail or the large page may take to draw.
    void setRenderTimeout(int milliseconds);

    ThumbnailGrid* grid() const { return m_grid; }
    LargePage* largePage() const { return m_large; }
    Thumbnails* thumbnails() const { return m_thumbnails; }
    QSlider* sizeSlider() const { return m_size; }
    QLabel* status() const { return m_status; }
    QAction* largePageAction() const { return m_showLarge; }

signals:
    // The user made page current here.
    void currentPageChanged(int page);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildToolBar(QWidget* bar);
    void buildZoomMenu();
    void updateStatus();
    void setThumbnailSide(int side);
    void applyColours();
    void saveSettings() const;
    void restoreSettings();

    PageListModel* m_rows;
    Thumbnails* m_thumbnails;
    ThumbnailGrid* m_grid;
    LargePage* m_large;
    QSplitter* m_splitter;
    QSlider* m_size;
    QToolButton* m_zoomButton;
    QMenu* m_zoomMenu;
    QAction* m_showLarge;
    QLabel* m_status;
    int m_pageCount = 0;
};
