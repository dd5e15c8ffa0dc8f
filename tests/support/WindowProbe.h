#pragma once

// What window tests wait for (header-only: the support library does not
// link the window).

#include "frmStep1.h"

#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QTreeWidget>

// The pages whose rows are ticked, in order.
inline QList<int> tickedPages(const QTreeWidget* list) {
    QList<int> pages;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
            pages << i + 1;
    return pages;
}

// The rows of the page list as a test reads and ticks them; new tests go
// through these rather than the list's own items.
inline int listedPages(const frmStep1& window) {
    return window.lv->topLevelItemCount();
}

inline bool isTicked(const frmStep1& window, int page) {
    const QTreeWidgetItem* row = window.lv->topLevelItem(page - 1);
    return row && row->checkState(0) == Qt::Checked;
}

inline void setTicked(frmStep1& window, int page, bool ticked = true) {
    window.lv->topLevelItem(page - 1)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

inline QList<int> tickedPages(const frmStep1& window) {
    return tickedPages(window.lv);
}

// Makes the row of page the current one, as a click or an arrow key does.
inline void selectPage(frmStep1& window, int page) {
    window.lv->setCurrentItem(window.lv->topLevelItem(page - 1));
}

// The row's rectangle in the list's viewport, for clicks.
inline QRect pageRowRect(const frmStep1& window, int page) {
    return window.lv->visualItemRect(window.lv->topLevelItem(page - 1));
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
