#pragma once

// What window tests wait for (header-only: the support library does not
// link the window).

#include "DocumentIntake.h"
#include "Inbox.h"
#include "PageList.h"
#include "PageListModel.h"
#include "PagePreview.h"
#include "RunHost.h"
#include "frmStep1.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMetaObject>
#include <QPixmap>
#include <QSemaphore>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <future>

// The rows of the page list as a test reads, ticks and chooses them.
inline int listedPages(const frmStep1& window) {
    return window.lvModel->rowCount();
}

// The cell of page's row in column (0: the number and box, 1: the name).
inline QModelIndex pageCell(const frmStep1& window, int page, int column = 0) {
    return window.lvModel->index(page - 1, column);
}

inline bool isTicked(const frmStep1& window, int page) {
    return pageCell(window, page).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// Ticks (or unticks) the row's box as a click on it does.
inline void setTicked(frmStep1& window, int page, bool ticked = true) {
    window.lvModel->setData(pageCell(window, page), ticked ? Qt::Checked : Qt::Unchecked,
                            Qt::CheckStateRole);
}

// The pages whose rows are ticked, in order.
inline QList<int> tickedPages(const frmStep1& window) {
    QList<int> pages;
    for (int page = 1; page <= listedPages(window); ++page)
        if (isTicked(window, page))
            pages << page;
    return pages;
}

// Makes the row of page the current one, as a click or an arrow key does.
inline void selectPage(frmStep1& window, int page) {
    window.lv->setCurrentIndex(pageCell(window, page));
}

// As selectPage, but telling nobody: no preview of its own starts.
inline void selectPageQuietly(frmStep1& window, int page) {
    const QSignalBlocker quiet(window.lv->selectionModel());
    selectPage(window, page);
}

// The page of the current row; 0 for none.
inline int currentPage(const frmStep1& window) {
    const QModelIndex current = window.lv->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

// Adds the row of page to the selection (or takes it out), leaving the
// current row.
inline void setSelected(frmStep1& window, int page, bool selected = true) {
    window.lv->selectionModel()->select(
        pageCell(window, page),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
            QItemSelectionModel::Rows);
}

// The pages whose rows are selected, in order.
inline QList<int> selectedPages(const frmStep1& window) {
    QList<int> pages;
    for (const QModelIndex& row : window.lv->selectionModel()->selectedRows())
        pages << row.row() + 1;
    std::sort(pages.begin(), pages.end());
    return pages;
}

// The row's rectangle in the list's viewport, across its columns, for clicks.
inline QRect pageRowRect(const frmStep1& window, int page) {
    return window.lv->visualRect(pageCell(window, page, 0))
        .united(window.lv->visualRect(pageCell(window, page, 1)));
}

// Scrolls the list to the row of page and answers its rectangle.
inline QRect showPageRow(frmStep1& window, int page) {
    window.lv->scrollTo(pageCell(window, page));
    return pageRowRect(window, page);
}

// Selects the row of page and waits until its picture is shown: a new
// pixmap and no status beside it. False if none came within a minute (a
// helper program starts and draws it, slowly in a sanitizer build).
inline bool showPreviewOf(frmStep1& window, int page) {
    const qint64 before = window.pdfPreview->pixmap().cacheKey();
    selectPage(window, page);
    return QTest::qWaitFor(
        [&] {
            const QPixmap shown = window.pdfPreview->pixmap();
            return !shown.isNull() && shown.cacheKey() != before &&
                   window.LblPreviewStatus->text().isEmpty();
        },
        60000);
}

// Waits until the document the window was given last is listed (or given
// up on): false if that takes more than timeout.
inline bool waitForIntake(const frmStep1& window, int timeout = 60000) {
    return QTest::qWaitFor([&] { return !window.intake().isBusy(); }, timeout);
}

// Waits until the run under way has ended and its message been answered.
inline bool waitForRun(const frmStep1& window, int timeout = 120000) {
    return QTest::qWaitFor([&] { return !window.runHost().isRunning(); }, timeout);
}

// Opens path as a start argument or a drop would, and waits for its rows.
inline bool openAndList(frmStep1& window, const QString& path) {
    window.openDocument(path);
    return waitForIntake(window);
}

// An inbox of the test's main thread (the window's), for work posted from
// the run's, a reading's or a drawing's thread: handed over under a lock
// ThreadSanitizer sees, where Qt's queued calls it cannot.
inline Inbox& mainThreadInbox() {
    static Inbox* const inbox = [] {
        auto* made = new Inbox;
        made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *inbox;
}

// Runs what on the main thread, later; from any thread.
inline void postToMainThread(std::function<void()> what) {
    mainThreadInbox().post(std::move(what));
}

// Runs what on the main thread and waits until it has; from another thread.
inline void runOnMainThread(const std::function<void()>& what) {
    std::promise<void> ran;
    std::future<void> done = ran.get_future();
    if (mainThreadInbox().post([&] {
            what();
            ran.set_value();
        }))
        done.wait();
}

// Acts on the window at the steps of a run: at each step the run reports
// (its start, then every page counted as written), the run's thread waits
// while act runs on the window's thread, so the run goes on only once act has
// done what a user would do at that moment.
inline void actDuringRun(frmStep1& window, std::function<void(const RunServices::Progress&)> act) {
    if (!act) {
        window.runHost().onRunThread = nullptr;
        return;
    }
    mainThreadInbox();
    window.runHost().onRunThread = [act](const RunServices::Progress& progress) {
        runOnMainThread([&] { act(progress); });
    };
}

// Waits until the preview draws nothing, neither the page asked for nor one
// ahead of it, over a few turns of the event loop (a drawing ahead starts
// from the loop once a picture is shown): false if that takes more than
// timeout.
inline bool previewSettled(const frmStep1& window, int timeout = 60000) {
    int quietChecks = 0;
    return QTest::qWaitFor(
        [&] {
            const bool quiet =
                window.preview().pageDrawing() == 0 && window.preview().pageDrawingAhead() == 0;
            quietChecks = quiet ? quietChecks + 1 : 0;
            return quietChecks >= 3;
        },
        timeout);
}

// Waits until the preview has no page in hand: the page asked for last is
// shown, or the status says why not. False if that takes more than timeout.
inline bool waitForPreview(const frmStep1& window, int timeout = 60000) {
    return QTest::qWaitFor([&] { return window.preview().pageDrawing() == 0; }, timeout);
}

// The check box of page's row in the list's viewport, for a click on it.
inline QRect tickBoxRect(const frmStep1& window, int page) {
    QStyleOptionViewItem option;
    option.initFrom(window.lv);
    option.rect = pageRowRect(window, page);
    option.rect.setWidth(window.lv->columnWidth(0));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay |
                      QStyleOptionViewItem::HasDecoration;
    option.decorationSize = window.lv->iconSize();
    option.text = pageCell(window, page).data().toString();
    return window.lv->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option,
                                              window.lv);
}
