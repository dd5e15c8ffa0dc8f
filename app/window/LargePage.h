#pragma once

#include "PageDrawer.h"

#include <QHash>
#include <QImage>
#include <QScrollArea>

#include <memory>

class Inbox;
class QLabel;

// One page drawn large: at the view's size (fit page, fit width) or at a
// zoom of 50 to 400 %, scrolling when larger than the view, drawn for the
// screen's own pixels (sharp on a high-DPI screen) by a helper program of
// its own. The page asked for last is the one drawn; while it is drawn the
// picture there is shown stretched, and a page that fails says why.
class LargePage : public QScrollArea {
    Q_OBJECT

public:
    enum class Fit { Page, Width, Zoom };
    static constexpr int SmallestZoom = 50;
    static constexpr int LargestZoom = 400;

    explicit LargePage(QWidget* parent = nullptr);
    ~LargePage() override;

    void setDocument(const QString& path, const QString& password);
    void clear();

    // Shows page (1-based; 0 for none).
    void showPage(int page);
    int page() const { return m_page; }

    void setFit(Fit fit);
    Fit fit() const { return m_fit; }
    // A zoom in percent (clamped to 50-400), Fit::Zoom from then on.
    void setZoom(int percent);
    int zoom() const { return m_zoom; }
    // The next zoom step up (steps > 0) or down from the size shown now.
    void zoomBy(int steps);

    // How long one page may take to draw.
    void setTimeout(int milliseconds);

    // The picture shown, in device pixels, and the page it is of.
    QImage picture() const { return m_picture; }
    int picturePage() const { return m_picturePage; }

signals:
    // The picture of page is shown at the size asked for.
    void drawn(int page);
    void fitChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The size the page is shown at, in logical pixels.
    QSize shownSize() const;
    // The picture shown at shownSize(); a new one asked for when it is not
    // as sharp as the screen wants.
    void layOut();
    void request();
    void answered(quint64 ticket, int page, const PageDrawer::Request& asked,
                  const QImage& picture, const QString& failure);
    // Height over width of page: as drawn before, else a usual page's.
    double aspectOf(int page) const;

    std::unique_ptr<PageDrawer> m_drawer;
    Inbox* m_inbox; // where the drawing thread hands its answers over
    QLabel* m_canvas;
    QLabel* m_message;
    QHash<int, QSizeF> m_pagePoints; // page sizes in points, of pages drawn at a known resolution
    QHash<int, double> m_aspects;    // height over width, of pages drawn
    QImage m_picture;
    int m_picturePage = 0;
    int m_page = 0;
    quint64 m_ticket = 0; // of the drawing under way
    QSize m_asked;        // the device size it was asked at
    Fit m_fit = Fit::Page;
    int m_zoom = 100;
    bool m_document = false;
};
