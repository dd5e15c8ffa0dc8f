#pragma once

#include "Chapters.h"
#include "PageListModel.h"
#include "PdfEngine.h"

#include <QObject>
#include <QString>

#include <vector>

class BlankPageSearch;
class QAbstractItemView;
class QAction;
class QHelpEvent;
class QProgressDialog;
class QMenu;
class QPoint;
class QTreeView;
class WindowServices;

// The page list as a user of a long document works it: lv over the rows of
// PageListModel, a page column as wide as its largest number needs, Space on
// a selection of rows, the context menu that ticks many pages at once (all,
// none, inverted, the selected rows, a page-range text, chapters of the
// outline), and the rows' tooltips naming a page's label and chapter. It
// asks for a preview when the user moves to a row or clicks the current one,
// and for nothing when a click only ticks a box. Another view of the same
// rows (the page viewer's grid) gets the same keys and menu (attachView()).
class PageList : public QObject {
    Q_OBJECT

public:
    // lv is the window's list; dialogs open over dialogParent.
    PageList(QTreeView* lv, WindowServices& services, QWidget* dialogParent);

    PageListModel* model() const { return m_model; }
    QMenu* menu() const { return m_menu; }

    // The rows are being listed (true) or are the user's to tick (false).
    void setFilling(bool filling);

    // Gives view, another view of the model's rows, what the list has: Space
    // on its selection (or its current row) and the menu (the Menu key,
    // Shift+F10, a right click), whose "Tick Selected Rows" then ticks its
    // selection.
    void attachView(QAbstractItemView* view);

    // The document listed, whose blank pages "Tick Blank Pages" looks for.
    void setDocument(const QString& path, const QString& password, int pageCount);

    // The outline and page labels of the document listed now, which has
    // pageCount pages: what "Tick Chapters..." offers and the tooltips name.
    void setNavigation(const QList<plan::Chapter>& chapters, const PageLabels& labels,
                       int pageCount);
    // No document: no chapters, no labels, no blank pages known, and a search
    // for them stopped.
    void forgetNavigation();

    // Makes the page column as wide as a page number of as many digits as
    // largestPage has needs in the list's font (up to 7 digits); the name
    // column takes the rest.
    void fitPageColumn(int largestPage);

    // The page of the selected row: the current row when it is selected,
    // else the topmost selected row; 0 when no row is selected.
    int selectedPage() const;

    // The enabled state of the menu's entries, from the list's state.
    void updateActions();

    // The menu's entries.
    void tickAllPages();
    void untickAllPages();
    void invertTicks();
    void tickSelectedRows(); // ticks the selected rows, leaving the others
    void tickPages();        // asks for a page-range text and ticks those pages
    void tickChapters();     // asks for chapters of the outline and ticks their pages
    // Looks for the blank pages in the background, showing how far it got
    // (it can be stopped there), then ticks them (or unticks them), leaving
    // the other pages' ticks as they are.
    void tickBlankPages(bool tick = true);

    BlankPageSearch& blankPageSearch() const { return *m_blankSearch; }
    // "View Pages...", whose key works anywhere in the window it is added to.
    QAction* viewPagesAction() const { return actViewPages; }

signals:
    // The user moved to a row, or clicked the current one without ticking
    // its box: its picture is wanted.
    void previewWanted();
    // "View Pages...": the page viewer is wanted.
    void viewPagesWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupMenu();
    void setupPreviewSignals();
    // Space: the selected rows of view (or its current one) all ticked when
    // any of them is unticked, else all unticked.
    void spaceOn(QAbstractItemView* view);
    // The Menu key's menu at view's current row, for Shift+F10.
    void openMenuAtCurrentRow(QAbstractItemView* view);
    void popupMenu(QAbstractItemView* view, const QPoint& globalPos);
    // The view whose viewport or self watched is; null for none of them.
    QAbstractItemView* viewOf(QObject* watched) const;
    void blankPagesFound(const QList<int>& pages);
    // The tooltip of page's row: its label, where the document labels its
    // pages, and the innermost chapter it lies in; empty when it has neither.
    QString pageToolTip(int page) const;
    void showPageToolTip(QHelpEvent* help);
    bool usable() const { return !m_filling && m_model->rowCount() > 0; }

    QTreeView* lv;
    // lv's viewport, known by itself: the list is no scroll area any more
    // while its children, the viewport among them, go.
    QWidget* m_viewport;
    PageListModel* m_model;
    WindowServices& m_services;
    QWidget* m_dialogParent;
    QMenu* m_menu = nullptr;
    QAction* actTickAll = nullptr;
    QAction* actUntickAll = nullptr;
    QAction* actInvertTicks = nullptr;
    QAction* actTickSelected = nullptr;
    QAction* actTickPages = nullptr;
    QAction* actTickChapters = nullptr;
    QAction* actTickBlank = nullptr;
    QAction* actUntickBlank = nullptr;
    QAction* actViewPages = nullptr;
    // The views of the rows beside lv, and their viewports (known by
    // themselves: a view going has no viewport any more).
    QList<QAbstractItemView*> m_views;
    QList<QWidget*> m_viewports;
    QAbstractItemView* m_menuView = nullptr; // the view the menu was opened on
    BlankPageSearch* m_blankSearch = nullptr;
    QProgressDialog* m_blankProgress = nullptr; // while a search goes on
    bool m_tickBlank = true;                    // what the search's end does
    bool m_filling = false;
    QString m_lastPageRanges;        // the last text given to "Tick Pages..."
    QList<plan::Chapter> m_chapters; // the outline, its ends set for the page count
    QList<int> m_chaptersTicked;     // what the chapter dialog was left with
    PageLabels m_pageLabels;
    // The current row and its box when a mouse button went down on the list.
    int m_pressRow = -1;
    bool m_pressTicked = false;
    bool m_previewQueued = false; // a preview of a new current row is asked for already
};
