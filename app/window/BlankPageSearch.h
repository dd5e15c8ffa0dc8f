#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class Inbox;
class PageDrawer;

// Looks for the blank pages of a document in the background (see BlankPage.h
// for what counts as blank): every page drawn by several helper programs at
// once (up to half the cores), in memory only, and judged on the drawing
// threads; the count goes up as pages are judged, and a search can be
// stopped. What was found is kept for the document, so that a second search
// of it answers at once. A page that cannot be drawn is not blank.
class BlankPageSearch : public QObject {
    Q_OBJECT

public:
    explicit BlankPageSearch(QObject* parent = nullptr);
    ~BlankPageSearch() override;

    // The document searched from now on; what was found of another goes.
    void setDocument(const QString& path, const QString& password, int pageCount);
    void clear();

    // Starts a search (or answers finished() at once when this document's
    // was done). Nothing when one is under way.
    void start();
    // Stops the search under way: cancelled() comes, finished() does not.
    void cancel();
    bool isRunning() const { return m_running; }

    // How long one page may take to draw.
    void setTimeout(int milliseconds);

signals:
    // judged of pageCount pages are judged so far.
    void progressed(int judged, int pageCount);
    // The search is done: the blank pages, ascending.
    void finished(const QList<int>& blankPages);
    void cancelled();

private:
    void judged(int generation, int page, bool blank);
    void askMore();

    std::unique_ptr<PageDrawer> m_drawer;
    Inbox* m_inbox;
    int m_generation = 0; // of the document and the search under way
    int m_pageCount = 0;
    int m_nextPage = 1;   // the next page to ask for
    int m_judged = 0;
    int m_inFlight = 0;
    bool m_running = false;
    bool m_done = false;  // this document's search ended, its blank pages found
    bool m_document = false;
    QList<int> m_blank;
};
